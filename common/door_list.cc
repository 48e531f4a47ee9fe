// Reading and writing the door list, field for field alike in every program.
#include "common/door_list.h"

#include "common/failure.h"

namespace vestrel {

Text door_list_path(std::string_view work_directory) { return join(work_directory, "\\" + Text(kDoorListName)); }

DoorRecord read_door_record(Channels& channels, Real channel) {
  DoorRecord record;
  record.name = channels.read_text_field(channel);
  record.last_user = channels.read_text_field(channel);
  record.times_used = channels.read_number_field(channel);
  record.graphics = channels.read_three_char_field(channel);
  record.date = channels.read_text_field(channel);
  record.time = channels.read_text_field(channel);
  return record;
}

DoorList read_door_list(Channels& channels, std::string_view dos_path, const std::function<void(int)>& before_door) {
  DoorList list;
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kReading, channel);
  try {
    while (!channels.at_end(channel)) {
      int number = list.count + 1;
      if (number > kDoorCapacity) {
        throw Failure(FailureCode::kSubscriptOutOfRange, std::string(dos_path)).at_door(number);
      }
      if (before_door) before_door(number);
      try {
        list.door(number) = read_door_record(channels, channel);
      } catch (Failure& failure) {
        failure.at_door(number);
        throw;
      }
      list.count = number;
    }
  } catch (...) {
    channels.close(channel);
    throw;
  }
  channels.close(channel);
  return list;
}

Text door_list_line(std::string_view value) {
  std::size_t first = value.find_first_not_of(std::string_view(" \0", 2));
  bool leading_quote = first != std::string_view::npos && value[first] == '"';
  if (!leading_quote && value.find_first_of(",\r\n") == std::string_view::npos) return Text(value);
  Text quoted = "\"";
  for (char c : value) quoted += c == '"' ? '\'' : c;
  quoted += '"';
  return quoted;
}

void write_door_list(Channels& channels, std::string_view dos_path, const DoorList& list) {
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kWriting, channel);
  for (int i = 1; i <= list.count; ++i) {
    const DoorRecord& door = list.door(i);
    channels.write_line(channel, door_list_line(door.name));
    channels.write_line(channel, door_list_line(door.last_user));
    channels.write_number_line(channel, door.times_used);
    channels.write_line(channel, door_list_line(door.graphics));
    channels.write_line(channel, door_list_line(door.date));
    channels.write_line(channel, door_list_line(door.time));
  }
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
