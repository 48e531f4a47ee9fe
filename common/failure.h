// The runtime's numbered failures and the one exception that carries them.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

namespace vestrel {

enum class FailureCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,  // a door list beyond the table's 100 doors
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

std::string_view failure_message(FailureCode code);

// Thrown by the runtime, caught once in each program's main. The file and
// the door say where it happened; they are filled in as it passes upward.
class Failure : public std::exception {
 public:
  explicit Failure(FailureCode code, std::string file = {});

  FailureCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  std::string_view message() const { return failure_message(code_); }
  const std::string& file() const { return file_; }
  int door() const { return door_; }

  // Only the innermost location counts: a file or door already set stays.
  Failure& in_file(std::string_view file);
  Failure& at_door(int door);

  // "Input past end of file (error 62), file vestrel.dat, door 3"
  std::string describe() const;
  const char* what() const noexcept override;

 private:
  FailureCode code_;
  std::string file_;
  int door_ = 0;
  mutable std::string what_;
};

// Ctrl-C, or the end of input, at a console prompt: the program ends with
// "*Break*" and exit status 0. Not a failure.
struct Break {};

// The failure report of the interactive programs, on their error stream:
// "vledit: Input past end of file (error 62), file vestrel.dat, door 3".
void report_failure(std::string_view program, const Failure& failure, std::ostream& err);

}  // namespace vestrel
