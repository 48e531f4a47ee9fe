// Reading and writing the door list, field for field alike in every program.
#include "common/door_list.h"

#include <algorithm>
#include <exception>

#include "common/failure.h"
#include "common/number_text.h"

namespace vestrel {

Text door_list_path(std::string_view work_directory) { return join(work_directory, "\\" + Text(kDoorListName)); }

void read_door_record(ByteSource& data, DoorRecord& record) {
  read_text_field(data, record.name);
  read_text_field(data, record.last_user);
  record.times_used = read_number_field(data);
  read_three_char_field(data, record.graphics);
  read_text_field(data, record.date);
  read_text_field(data, record.time);
}

DoorList read_door_list(Channels& channels, std::string_view dos_path, const std::function<void(int)>& before_door) {
  DoorList list;
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kReading, channel);
  // A failure of before_door is the caller's own, not the file's: it leaves
  // the read unnamed and is raised again after it.
  std::exception_ptr callers_failure;
  try {
    channels.read_with(channel, [&](ByteSource& data) {
      while (!at_data_end(data)) {
        int number = list.count + 1;
        if (number > kDoorCapacity) {
          throw Failure(FailureCode::kSubscriptOutOfRange, std::string(dos_path)).at_door(number);
        }
        if (before_door) {
          try {
            before_door(number);
          } catch (...) {
            callers_failure = std::current_exception();
            return;
          }
        }
        try {
          read_door_record(data, list.door(number));
        } catch (Failure& failure) {
          failure.at_door(number);
          throw;
        }
        list.count = number;
      }
    });
    if (callers_failure) std::rethrow_exception(callers_failure);
  } catch (...) {
    channels.close(channel);
    throw;
  }
  channels.close(channel);
  return list;
}

void append_door_list_line(Text& out, std::string_view value) {
  // The reader drops blanks and NULs before a leading double quote.
  std::size_t first = 0;
  while (first < value.size() && (value[first] == ' ' || value[first] == '\0')) ++first;
  bool leading_quote = first < value.size() && value[first] == '"';
  bool ends_early = std::any_of(value.begin(), value.end(), [](char c) { return c == ',' || c == '\r' || c == '\n'; });
  if (!leading_quote && !ends_early) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) out += c == '"' ? '\'' : c;
  out += '"';
}

Text door_list_line(std::string_view value) {
  Text line;
  append_door_list_line(line, value);
  return line;
}

void write_door_list(Channels& channels, std::string_view dos_path, const DoorList& list) {
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kWriting, channel);
  // Composed whole, then handed over in one piece: the list is in memory already.
  Text lines;
  for (int i = 1; i <= list.count; ++i) {
    const DoorRecord& door = list.door(i);
    for (std::string_view value : {std::string_view(door.name), std::string_view(door.last_user)}) {
      append_door_list_line(lines, value);
      lines += kLineEnd;
    }
    append_printed_number(lines, door.times_used);
    lines += kLineEnd;
    for (std::string_view value :
         {std::string_view(door.graphics), std::string_view(door.date), std::string_view(door.time)}) {
      append_door_list_line(lines, value);
      lines += kLineEnd;
    }
  }
  channels.write_text(channel, lines);
  channels.close(channel);
}

std::unique_ptr<FileLock> lock_door_list(FileSystem& file_system, std::string_view dos_path) {
  try {
    return file_system.lock_beside(dos_path, kDoorListLockName, kDoorListLockTimeout);
  } catch (Failure& failure) {
    failure.in_file(dos_path);  // a path that cannot be resolved names no lock file
    throw;
  }
}

}  // namespace vestrel
