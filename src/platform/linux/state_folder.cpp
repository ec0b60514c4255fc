/*
 * Opens the program's folder, and a subfolder of it when asked, one level at a time, each looked
 * up in the descriptor of the folder above it. OpenStateFolder first makes what is missing of the
 * base directory and opens it, then hands that descriptor to OpenOwnFolder, whose result serves in
 * turn as the parent of the subfolder. A failure comes back as text in `problem`, beside the path
 * reached so far.
 */
#include "platform/linux/state_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lw::platform {
namespace {

constexpr std::string_view kProgramFolder = "ledgerwright";

std::string Describe(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// The part of `path` that must exist already: the home directory when
// `path` lies below it, else the folder that holds `path`.
std::string MustExist(const std::string& path, const std::string& home) {
  // The slash keeps "/home/anna" from passing as a folder below "/home/ann"; the root has its
  // slash already.
  const std::string homePrefix = home == "/" ? home : home + "/";
  if (!home.empty() && (path == home || path.starts_with(homePrefix))) {
    return home;
  }
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Makes the folders of `path` below `existing` that are missing, with mode
// 0700; returns 0 or the error.
int MakeMissingBelow(FileCalls& calls, const std::string& path, const std::string& existing) {
  // Nothing to make when the base is the home directory itself.
  if (path.size() <= existing.size()) {
    return 0;
  }
  // Starts past the slash that follows `existing`: for "/home/ann" and "/home/ann/.local/state" it
  // makes "/home/ann/.local", then, with no slash left, the whole path.
  for (std::size_t slash = path.find('/', existing.size() + 1);;
       slash = path.find('/', slash + 1)) {
    const std::string upTo = path.substr(0, slash);
    if (calls.MakeDirectoryAt(AT_FDCWD, upTo.c_str(), 0700) < 0 && errno != EEXIST) {
      return errno;
    }
    if (slash == std::string::npos) {
      return 0;
    }
  }
}

// Opens the folder `name` in `parent`, making it where it is missing.
// Returns why it is not used, or nothing and the folder in `into`.
std::string OpenOwnFolder(FileCalls& calls,
                          int parent,
                          const std::string& name,
                          const std::string& path,
                          std::optional<FileDescriptor>& into) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;
  int fd = calls.OpenAt(parent, name.c_str(), kFlags, 0);
  // Another process may make the folder between the two calls, so EEXIST is no failure; the second
  // open keeps the same flags and still refuses a link.
  if (fd < 0 && errno == ENOENT) {
    if (calls.MakeDirectoryAt(parent, name.c_str(), 0700) < 0 && errno != EEXIST) {
      return Describe(path, errno);
    }
    fd = calls.OpenAt(parent, name.c_str(), kFlags, 0);
  }
  if (fd < 0) {
    const int error = errno;
    struct stat status {};
    // ENOTDIR comes for a plain file as well as for a link, so the entry itself is looked at to
    // give the right reason.
    if ((error == ELOOP || error == ENOTDIR) &&
        calls.StatusAt(parent, name.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      return path + ": a symbolic link, not a folder of its own";
    }
    return Describe(path, error);
  }
  FileDescriptor folder(calls, fd);
  struct stat status {};
  // Asked of the open descriptor, not of the name, so the folder checked is the one used even if
  // the name changes hands meanwhile.
  if (calls.FileStatus(fd, &status) < 0) {
    return Describe(path, errno);
  }
  if (status.st_uid != ::geteuid()) {
    return path + ": another user's folder";
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return path + ": others may write in it";
  }
  into.emplace(std::move(folder));
  return {};
}

}  // namespace

OpenedFolder OpenStateFolder(FileCalls& calls,
                             const StatePlace& place,
                             std::string_view subfolder) {
  OpenedFolder opened;
  if (place.baseDirectory.empty()) {
    opened.problem = "no home directory";
    return opened;
  }
  const std::string base = WithoutTrailingSlashes(place.baseDirectory);
  opened.path =
      base == "/" ? "/" + std::string(kProgramFolder) : base + "/" + std::string(kProgramFolder);
  if (const int error = MakeMissingBelow(calls, base, MustExist(base, place.homeDirectory));
      error != 0) {
    opened.problem = Describe(opened.path, error);
    return opened;
  }
  const FileDescriptor baseFolder(calls,
                                  calls.OpenAt(AT_FDCWD, base.c_str(), O_RDONLY | O_DIRECTORY, 0));
  if (baseFolder.get() < 0) {
    opened.problem = Describe(opened.path, errno);
    return opened;
  }
  std::optional<FileDescriptor> program;
  opened.problem = OpenOwnFolder(calls, baseFolder.get(), std::string(kProgramFolder), opened.path,
                                 subfolder.empty() ? opened.folder : program);
  // `program` stays empty both after a failure and when no subfolder was asked for; in the second
  // case the result is already in `opened.folder`.
  if (!program) {
    return opened;
  }
  opened.path += "/";
  opened.path += subfolder;
  opened.problem =
      OpenOwnFolder(calls, program->get(), std::string(subfolder), opened.path, opened.folder);
  return opened;
}

}  // namespace lw::platform
