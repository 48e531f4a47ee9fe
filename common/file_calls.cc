// The platform's file calls with the runtime's failures.
#include "common/file_calls.h"

#include "common/failure.h"

namespace vestrel {

// A file that is not there is not found when opened, but its path is not
// when one is made, and a file that goes while its bytes move is the disk's fault.
FailureCode failure_for(CallError error, CallUse use) {
  // kNoFile depends on the use: failure 53 on open, 76 on create, and 57 while bytes move.
  switch (error) {
    case CallError::kNoFile:
      if (use == CallUse::kOpen) return FailureCode::kFileNotFound;
      return use == CallUse::kCreate ? FailureCode::kPathNotFound : FailureCode::kDeviceIoError;
    case CallError::kNoPath: return FailureCode::kPathNotFound;
    case CallError::kHeld:
    case CallError::kDenied: return FailureCode::kPermissionDenied;
    case CallError::kBadName: return FailureCode::kPathFileAccessError;
    case CallError::kTooManyFiles: return FailureCode::kTooManyFiles;
    case CallError::kDiskFull: return FailureCode::kDiskFull;
    case CallError::kDevice: return FailureCode::kDeviceIoError;
    // These fall to the default after the switch: 57 for a transfer, 75 for anything else.
    case CallError::kNone:
    case CallError::kExists:
    case CallError::kOther: break;
  }
  return use == CallUse::kTransfer ? FailureCode::kDeviceIoError : FailureCode::kPathFileAccessError;
}

// write_some_at may take only part of the bytes, so the offset and the pointer move on together
// until all are written; a call that takes zero bytes throws failure 61. A size of zero writes
// nothing.
void write_all_at(PlatformFile& file, std::uint64_t offset, const char* bytes, std::size_t size) {
  while (size > 0) {
    std::size_t done = file.write_some_at(offset, bytes, size);
    if (done == 0) throw Failure(FailureCode::kDiskFull);
    bytes += done;
    size -= done;
    offset += done;
  }
}

// An empty dir gives the bare name, and a separator is added only when dir does not already end in
// one: "data" and "x.dat" with '/' give "data/x.dat".
std::string join_path(const PlatformFiles& calls, const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == calls.separator()) return dir + std::string(name);
  return dir + calls.separator() + std::string(name);
}

// Only the two expected outcomes come back as nullptr; any other error throws, mapped as an open
// when reading and as a create otherwise.
std::unique_ptr<PlatformFile> open_file(PlatformFiles& calls, const std::string& path, OpenFor how,
                                        const PathStatus& like) {
  Opened opened = calls.open(path, how, like);
  if (opened.error == CallError::kNone) return std::move(opened.file);
  if (how == OpenFor::kUpdateExisting && opened.error == CallError::kNoFile) return nullptr;
  if (how == OpenFor::kNew && opened.error == CallError::kExists) return nullptr;
  throw Failure(failure_for(opened.error, how == OpenFor::kReading ? CallUse::kOpen : CallUse::kCreate));
}

// Nothing at the path, or no path, comes back in the status for the caller to test; only other
// errors throw.
PathStatus look_at(PlatformFiles& calls, const std::string& path, bool follow) {
  PathStatus status = calls.status(path, follow);
  if (status.error != CallError::kNone && status.error != CallError::kNoFile && status.error != CallError::kNoPath) {
    throw Failure(failure_for(status.error, CallUse::kOpen));
  }
  return status;
}

// A held target gives false, so the caller can try again through while_held; other errors throw as
// transfer failures.
bool move_file(PlatformFiles& calls, const std::string& from, const std::string& to) {
  CallError error = calls.move_over(from, to);
  if (error == CallError::kHeld) return false;
  if (error != CallError::kNone) throw Failure(failure_for(error, CallUse::kTransfer));
  return true;
}

// A file already gone counts as removed, so removing it twice does no harm.
bool remove_file(PlatformFiles& calls, const std::string& path) {
  CallError error = calls.remove(path);
  if (error == CallError::kHeld) return false;
  if (error != CallError::kNone && error != CallError::kNoFile) throw Failure(failure_for(error, CallUse::kCreate));
  return true;
}

}  // namespace vestrel
