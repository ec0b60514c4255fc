#pragma once
// The files the command-line modes make (a workbook, a PDF): each is
// written whole under a temporary name and put in its place only once it is
// complete and on the disc, so that no failure and no kill leaves part of it
// under its name, and a file already there is replaced only whole. "-" is
// standard output, refused when that is a terminal. Failures come back in
// the system's own words ("No such file or directory").

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace lw::platform {

// Why the output cannot be made: the system's reason, or a refusal of what
// the command asked for (`refused`: a file to a terminal, a name that is a
// directory or a device).
struct OutputProblem {
  std::string reason;
  bool refused = false;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;  // without Commit(), nothing is left behind
  // The temporary file's path, for a writer that opens the file by name.
  virtual std::string WritingPath() const = 0;
  // Appends `bytes`; the reason it could not, or nothing.
  virtual std::string Write(std::string_view bytes) = 0;
  // Puts the whole file on the disc and in its place, or copies it to
  // standard output; the reason it could not, or nothing.
  virtual std::string Commit() = 0;
};

class OutputFiles {
 public:
  virtual ~OutputFiles() = default;
  // Prepares the file `path` ("-": standard output). `byName`: the writer
  // opens the file itself by WritingPath() (a library that takes a file
  // name); else it writes through Write().
  virtual std::variant<std::unique_ptr<OutputFile>, OutputProblem> Open(std::string_view path,
                                                                        bool byName) = 0;
};

}  // namespace lw::platform
