// Adding a failure's or a warning's line to vestrel.err without ever failing the run.
#include "builder/failure_file.h"

#include <memory>
#include <new>

#include "common/door_list.h"
#include "common/host_codes.h"
#include "common/number_text.h"
#include "common/whole_file.h"

namespace vestrel {

namespace {

constexpr std::string_view kWarningWord = " warning";

// The whole file; empty when there is none yet.
Text whole_file(FileSystem& files, std::string_view path) {
  try {
    return read_whole_file(files, path);
  } catch (const Failure& failure) {
    if (failure.code() == FailureCode::kFileNotFound) return {};
    throw;
  }
}

// The lines of before and then lines, the oldest dropped whole until it fits.
Text with_lines_added(Text bytes, const std::vector<Text>& lines) {
  // A file the sysop edited may lack its last line end: the new line stands alone.
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  for (const Text& line : lines) bytes.append(line).append("\r\n");
  if (bytes.size() > kFailureFileLimit) {
    std::size_t cut = bytes.size() - kFailureFileLimit;
    bytes.erase(0, bytes.find('\n', cut - 1) + 1);
  }
  return bytes;
}

// The date and time, the word, the node and the tail, then the text.
Text report_line(const ClockReading& reading, std::string_view word, const CommandArgs& args, std::string_view text) {
  std::string_view tail = args.tail;
  tail = tail.substr(0, tail.find_last_not_of(' ') + 1);
  Text line = stamp_text(reading) + Text(word) + " node " + trimmed_number_text(args.node) + " tail \"" + Text(tail) +
              "\": " + Text(text);
  // Whatever the tail or a path holds, the line stays one line.
  for (char& c : line) {
    if (is_control_byte(c)) c = kNeutralByte;
  }
  if (line.size() > kFailureLineLimit) line.resize(kFailureLineLimit);
  return line;
}

// The path of name in the directory of path, as path writes it.
Text beside(std::string_view path, std::string_view name) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) return Text(name);
  return Text(path.substr(0, cut + 1)) + Text(name);
}

}  // namespace

Text failure_line(const ClockReading& reading, const CommandArgs& args, const Failure& failure) {
  return report_line(reading, "", args, failure.describe());
}

Text warning_line(const ClockReading& reading, const CommandArgs& args, std::string_view warning) {
  return report_line(reading, kWarningWord, args, warning);
}

bool is_warning_line(std::string_view line) {
  return line.size() > kStampTextLength && line.substr(kStampTextLength).starts_with(Text(kWarningWord) + " node ");
}

Text failure_file_path(std::string_view work_directory) {
  if (work_directory.empty()) return Text(kFailureFileName);
  return path_in(work_directory, kFailureFileName);
}

bool add_failure_lines(FileSystem& files, std::string_view path, const std::vector<Text>& lines) {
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
    Text bytes = with_lines_added(whole_file(files, path), lines);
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

bool add_failure_line(FileSystem& files, std::string_view path, std::string_view line) {
  return add_failure_lines(files, path, {Text(line)});
}

bool record_failure(FileSystem& files, std::string_view work_directory, std::string_view node_file,
                    const std::vector<Text>& lines) {
  // A work directory that is not there is the very failure a sysop must find.
  if (!work_directory.empty() && add_failure_lines(files, failure_file_path(work_directory), lines)) return true;
  // Looked at only now that something has gone wrong.
  try {
    if (!files.modified_at(node_file)) return false;
  } catch (const Failure&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return add_failure_lines(files, beside(node_file, kFailureFileName), lines);
}

}  // namespace vestrel
