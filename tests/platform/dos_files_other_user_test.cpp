// The save on the real file system where the user may write the order file
// but not its folder, where the file is another user's with an ACL, and where
// it has other hard links: the order is saved wherever a plain rewrite would
// save it, and the file keeps what it was. The user is "nobody", switched to
// in a child process; the tests need root for that (CI runs them as root).

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos_files_temp_directory.h"
#include "platform/linux/linux_dos_file_system.h"
#include "platform/linux/rescue_copy.h"
#include "platform/program_end.h"

namespace lw::platform {
namespace {

namespace fs = std::filesystem;
using testing::kImage;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Runs `work` as nobody:nogroup with no other groups, in a child process;
// returns what it returned.
std::string AsNobody(const std::function<std::string()>& work) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return "no pipe";
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string result = "could not become nobody";
    if (::setgroups(0, nullptr) == 0 && ::setresgid(kNogroup, kNogroup, kNogroup) == 0 &&
        ::setresuid(kNobody, kNobody, kNobody) == 0) {
      result = work();
    }
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return result;
}

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

// An access ACL in the kernel's form: owner rw, nobody rw, group r, mask rw, others none.
std::string AclGivingNobodyReadWrite() {
  struct Entry {
    std::uint16_t tag, permissions;
    std::uint32_t id;
  };
  const std::vector<Entry> entries = {{0x01, 6, 0xFFFFFFFF},
                                      {0x02, 6, kNobody},
                                      {0x04, 4, 0xFFFFFFFF},
                                      {0x10, 6, 0xFFFFFFFF},
                                      {0x20, 0, 0xFFFFFFFF}};
  std::string acl(4, '\0');
  acl[0] = 2;  // the format's version
  for (const Entry& entry : entries) {
    acl.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  }
  return acl;
}

std::string AclOf(const fs::path& path) {
  std::string acl(256, '\0');
  const ssize_t size = ::getxattr(path.c_str(), kAccessAcl, acl.data(), acl.size());
  acl.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
  return acl;
}

class OtherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "acting as another user needs root (CI runs the tests as root)";
    }
    // Others may enter the test's folder; only root may write it.
    fs::permissions(directory.path(), fs::perms(0755));
    // Nobody's own state folder, for the copies of the orders it replaces.
    fs::permissions(state.path(), fs::perms(0755));
    ASSERT_EQ(::chown(state.path().c_str(), kNobody, kNogroup), 0);
  }
  std::string Save(const std::string& folder, const std::string& name) {
    return testing::FailureText([&] {
      SystemFileCalls calls;
      LinuxDosFileSystem(folder, calls, {state.string(), state.string(), ""})
          .ReplaceFile(name, kImage);
    });
  }
  fs::path OrderFile() const { return directory.path() / "-503ACME.LWR"; }
  testing::TempDirectory directory;
  testing::TempDirectory state;
};

TEST_F(OtherUserTest, WritableFileInAFolderTheUserMayNotWriteIsSaved) {
  directory.Write("-503ACME.LWR", "the earlier save");
  ASSERT_EQ(::chown(OrderFile().c_str(), kNobody, kNogroup), 0);
  const ino_t inode = StatusOf(OrderFile()).st_ino;
  EXPECT_EQ(AsNobody([&] { return Save(directory.string(), "-503Acme.lwr"); }), "no failure");
  EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", kImage}}));
  EXPECT_EQ(StatusOf(OrderFile()).st_ino, inode);
  EXPECT_EQ(StatusOf(OrderFile()).st_uid, kNobody);
}

TEST_F(OtherUserTest, FolderTheUserMayNotWriteWithoutTheFileFailsAndTheOrderIsKept) {
  EXPECT_EQ(AsNobody([&] { return Save(directory.string(), "NEW.LWR"); }),
            "Path/File access error");
  EXPECT_TRUE(directory.Contents().empty());
  // The rescue: a state folder the user may not write either, then the temporary folder.
  testing::TempDirectory rootsState;
  testing::TempDirectory temporary;
  fs::permissions(rootsState.path(), fs::perms(0755));
  fs::permissions(temporary.path(), fs::perms(01777));
  const std::string place = AsNobody([&] {
    SystemFileCalls calls;
    const RescueCopy copy =
        KeepRescueCopy(calls, {rootsState.string(), temporary.string(), ""}, "NEW.LWR", kImage);
    return copy.kept ? copy.place : "not kept: " + copy.reason;
  });
  EXPECT_EQ(fs::path(place).parent_path(), temporary.path()) << place;
  EXPECT_EQ(temporary.Read(fs::path(place).filename()), kImage);
  EXPECT_EQ(StatusOf(place).st_uid, kNobody);
  EXPECT_TRUE(rootsState.Contents().empty());
}

// Root's file with an ACL that lets nobody write it, in a sticky folder that
// anyone may write: nobody can make a new file there but can neither rename
// it over root's file nor give it root's owner, so the file is rewritten in
// place and keeps its owner, group, mode and ACL.
TEST_F(OtherUserTest, AnotherUsersFileWithAnAclKeepsThemAll) {
  fs::permissions(directory.path(), fs::perms(01777));
  directory.Write("-503ACME.LWR", "the earlier save");
  const std::string acl = AclGivingNobodyReadWrite();
  if (::setxattr(OrderFile().c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system here keeps no ACLs";
  }
  const struct stat before = StatusOf(OrderFile());
  EXPECT_EQ(AsNobody([&] { return Save(directory.string(), "-503Acme.lwr"); }), "no failure");
  const struct stat after = StatusOf(OrderFile());
  EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", kImage}}));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(after.st_gid, 0u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(AclOf(OrderFile()), acl);
}

// Where the new file can be given all of them (root may), it takes the old
// one's place with the old owner, group, mode and ACL.
TEST_F(OtherUserTest, ReplacementKeepsOwnerGroupModeAndAcl) {
  directory.Write("-503ACME.LWR", "the earlier save");
  ASSERT_EQ(::chown(OrderFile().c_str(), kNobody, kNogroup), 0);
  const std::string acl = AclGivingNobodyReadWrite();
  if (::setxattr(OrderFile().c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system here keeps no ACLs";
  }
  const struct stat before = StatusOf(OrderFile());
  EXPECT_EQ(Save(directory.string(), "-503Acme.lwr"), "no failure");
  const struct stat after = StatusOf(OrderFile());
  EXPECT_EQ(directory.Read("-503ACME.LWR"), kImage);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file, renamed into place
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNogroup);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(AclOf(OrderFile()), acl);
}

TEST_F(OtherUserTest, HardLinkedOrderFileIsRewrittenThroughEveryLink) {
  directory.Write("-503ACME.LWR", "the earlier save");
  fs::create_hard_link(OrderFile(), directory.path() / "ORDERS-ANN.TXT");
  EXPECT_EQ(Save(directory.string(), "-503Acme.lwr"), "no failure");
  EXPECT_EQ(directory.Contents(), (std::map<std::string, std::string>{{"-503ACME.LWR", kImage},
                                                                      {"ORDERS-ANN.TXT", kImage}}));
  EXPECT_EQ(StatusOf(OrderFile()).st_nlink, 2u);
}

}  // namespace
}  // namespace lw::platform
