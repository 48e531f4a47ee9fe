// Adding a failure's line to vestrel.err without ever failing the run.
#include "builder/failure_file.h"

#include <cstdio>
#include <memory>
#include <new>

#include "common/door_list.h"
#include "common/number_text.h"

namespace vestrel {

namespace {

// The whole file; empty when there is none yet.
Text whole_file(FileSystem& files, std::string_view path) {
  std::unique_ptr<ReadableFile> file;
  try {
    file = files.open_read(path);
  } catch (const Failure& failure) {
    if (failure.code() == FailureCode::kFileNotFound) return {};
    throw;
  }
  Text bytes;
  char block[4096];
  while (std::size_t got = file->read(block, sizeof block)) bytes.append(block, got);
  return bytes;
}

// The lines of before and then line, the oldest dropped whole until it fits.
Text with_line_added(Text bytes, std::string_view line) {
  // A file the sysop edited may lack its last line end: the new line stands alone.
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  bytes += line;
  bytes += "\r\n";
  if (bytes.size() > kFailureFileLimit) {
    std::size_t cut = bytes.size() - kFailureFileLimit;
    bytes.erase(0, bytes.find('\n', cut - 1) + 1);
  }
  return bytes;
}

}  // namespace

Text failure_line(const ClockReading& reading, const CommandArgs& args, const Failure& failure) {
  ClockReading at = rounded_to_second(reading);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", at.year, at.month, at.day, at.hour, at.minute,
                at.second);
  std::string_view tail = args.tail;
  tail = tail.substr(0, tail.find_last_not_of(' ') + 1);
  Text line =
      Text(stamp) + " node " + trimmed_number_text(args.node) + " tail \"" + Text(tail) + "\": " + failure.describe();
  // Whatever the tail or a path holds, the line stays one line.
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  if (line.size() > kFailureLineLimit) line.resize(kFailureLineLimit);
  return line;
}

Text failure_file_path(std::string_view work_directory) {
  if (work_directory.empty()) return Text(kFailureFileName);
  return join(work_directory, "\\" + Text(kFailureFileName));
}

bool add_failure_line(FileSystem& files, std::string_view path, std::string_view line) {
  // The board's lock keeps nodes that fail at once from dropping each
  // other's lines. A node stuck holding it must not silence the failure
  // that its lock caused elsewhere: after a short wait, the line goes in anyway.
  std::unique_ptr<FileLock> lock;
  try {
    lock = files.lock_beside(path, kDoorListLockName, kFailureFileLockWait);
  } catch (const Failure&) {
  } catch (const std::bad_alloc&) {
  }
  std::unique_ptr<WritableFile> file;
  try {
    Text bytes = with_line_added(whole_file(files, path), line);
    file = files.open_replace(path);
    file->write(bytes.data(), bytes.size());
    file->commit();
    files.make_durable();
    return true;
  } catch (const Failure&) {
  } catch (const std::bad_alloc&) {
  }
  if (file) file->abandon();
  return false;
}

void record_failure(FileSystem& files, std::string_view work_directory, std::string_view line) {
  if (add_failure_line(files, failure_file_path(work_directory), line)) return;
  // A work directory that is not there is the very failure a sysop must find.
  if (!work_directory.empty()) add_failure_line(files, failure_file_path(""), line);
}

}  // namespace vestrel
