// Messages of the numbered failures and the failure report.
#include "common/failure.h"

#include <ostream>

namespace vestrel {

// Gives each numbered failure its fixed message; the switch names every enumerator, so the
// fallback after it is reached only for a code cast from a number outside the list.
std::string_view failure_message(FailureCode code) {
  switch (code) {
    case FailureCode::kIllegalFunctionCall: return "Illegal function call";
    case FailureCode::kOverflow: return "Overflow";
    case FailureCode::kSubscriptOutOfRange: return "Subscript out of range";
    case FailureCode::kTypeMismatch: return "Type mismatch";
    case FailureCode::kOutOfStringSpace: return "Out of string space";
    case FailureCode::kBadFileNameOrNumber: return "Bad file name or number";
    case FailureCode::kFileNotFound: return "File not found";
    case FailureCode::kBadFileMode: return "Bad file mode";
    case FailureCode::kFileAlreadyOpen: return "File already open";
    case FailureCode::kDeviceIoError: return "Device I/O error";
    case FailureCode::kDiskFull: return "Disk full";
    case FailureCode::kInputPastEnd: return "Input past end of file";
    case FailureCode::kTooManyFiles: return "Too many files";
    case FailureCode::kPermissionDenied: return "Permission denied";
    case FailureCode::kPathFileAccessError: return "Path/File access error";
    case FailureCode::kPathNotFound: return "Path not found";
  }
  return "Unknown failure";
}

Failure::Failure(FailureCode code, std::string file) : code_(code), file_(std::move(file)) {}

// An empty file means none is set yet, so the first file given sticks and a handler further out
// that adds its own leaves the innermost one.
Failure& Failure::in_file(std::string_view file) {
  if (file_.empty()) file_ = file;
  return *this;
}

// Door 0 means unset: the first nonzero door given sticks, and passing 0 changes nothing.
Failure& Failure::at_door(int door) {
  if (door_ == 0) door_ = door;
  return *this;
}

// Code 62 with file vestrel.dat and door 3 gives "Input past end of file (error 62), file
// vestrel.dat, door 3"; an empty file or door 0 leaves its part out.
std::string Failure::describe() const {
  std::string text(message());
  text += " (error " + std::to_string(number()) + ")";
  if (!file_.empty()) text += ", file " + file_;
  if (door_ != 0) text += ", door " + std::to_string(door_);
  return text;
}

// The text is rebuilt into the mutable member on each call, so the pointer holds until the next
// call or the Failure's end.
const char* Failure::what() const noexcept {
  what_ = describe();
  return what_.c_str();
}

void report_failure(std::string_view program, const Failure& failure, std::ostream& err) {
  err << program << ": " << failure.describe() << '\n';
}

}  // namespace vestrel
