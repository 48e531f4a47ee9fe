// Reading and writing the door list, field for field alike in every program.
#include "common/door_list.h"

#include <algorithm>
#include <exception>

#include "common/byte_scan.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace vestrel {

Text door_list_path(std::string_view work_directory) { return path_in(work_directory, kDoorListName); }

void read_door_record(ByteSource& data, DoorRecord& record) {
  read_text_field(data, record.name);
  read_text_field(data, record.last_user);
  record.times_used = read_number_field(data);
  read_three_char_field(data, record.graphics);
  read_text_field(data, record.date);
  read_text_field(data, record.time);
}

namespace {

// The doors of the file into list. With cut given, data that ends inside a
// door ends the read there and is told in *cut instead of failing it.
void read_doors(Channels& channels, std::string_view dos_path, const std::function<void(int)>& before_door,
                DoorList& list, std::optional<Failure>* cut) {
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kReading, channel);
  // A failure of before_door is the caller's own, not the file's: it leaves
  // the read unnamed and is raised again after it.
  std::exception_ptr callers_failure;
  bool ended_inside_door = false;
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
          ended_inside_door = failure.code() == FailureCode::kInputPastEnd;
          throw;
        }
        list.count = number;
      }
    });
    if (callers_failure) std::rethrow_exception(callers_failure);
  } catch (Failure& failure) {
    channels.close(channel);
    if (cut == nullptr || !ended_inside_door) throw;
    // The door cut short leaves its slot as unused as those after it: an
    // added door must not take its graphics.
    list.door(list.count + 1) = DoorRecord{};
    *cut = failure;
    return;
  } catch (...) {
    channels.close(channel);
    throw;
  }
  channels.close(channel);
}

}  // namespace

DoorList read_door_list(Channels& channels, std::string_view dos_path, const std::function<void(int)>& before_door) {
  DoorList list;
  read_doors(channels, dos_path, before_door, list, nullptr);
  return list;
}

WholeDoors read_whole_doors(Channels& channels, std::string_view dos_path,
                            const std::function<void(int)>& before_door) {
  WholeDoors read;
  read_doors(channels, dos_path, before_door, read.list, &read.cut);
  return read;
}

namespace {

// Room past a door's lines that the search of the last value may read.
constexpr std::size_t kSearchSlack = byte_scan::kBlockSize - 1;

// The value's line at out as it must stand, its bytes looked at where they
// were copied to, in room with kSearchSlack bytes after them.
char* write_value_line(std::string_view value, char* out) {
  char* end = std::copy(value.begin(), value.end(), out);
  const char* at = out;
  // The reader drops blanks and NULs before a leading double quote.
  while (at != end && (*at == ' ' || *at == '\0')) ++at;
  bool leading_quote = at != end && *at == '"';
  // The bytes that end a value on reading wherever they stand.
  if (!leading_quote && !any_of_in_room<',', '\r', '\n'>(out, value.size())) return end;
  *out++ = '"';
  out = std::replace_copy(value.begin(), value.end(), out, '"', '\'');
  *out++ = '"';
  return out;
}

// What a door's six lines can take at most.
std::size_t longest_lines(const DoorRecord& door) {
  constexpr std::size_t kQuotesAndLineEnd = 2 + kLineEnd.size();
  return door.name.size() + door.last_user.size() + door.graphics.size() + door.date.size() + door.time.size() +
         5 * kQuotesAndLineEnd + kLongestPrintedInteger + kLineEnd.size();
}

char* write_line_end(char* out) { return std::copy(kLineEnd.begin(), kLineEnd.end(), out); }

}  // namespace

Text door_list_line(std::string_view value) {
  Text line(value.size() + 2 + kSearchSlack, '\0');
  line.resize(static_cast<std::size_t>(write_value_line(value, line.data()) - line.data()));
  return line;
}

void write_door_list(Channels& channels, std::string_view dos_path, const DoorList& list) {
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kWriting, channel);
  Channels::Writer writer = channels.writer(channel);
  // A door's lines are composed in room reused from door to door.
  Text room;
  for (int i = 1; i <= list.count; ++i) {
    const DoorRecord& door = list.door(i);
    room.resize(std::max(room.size(), longest_lines(door) + kSearchSlack));
    char* out = room.data();
    out = write_line_end(write_value_line(door.name, out));
    out = write_line_end(write_value_line(door.last_user, out));
    out = write_line_end(write_printed_number(door.times_used, out));
    out = write_line_end(write_value_line(door.graphics, out));
    out = write_line_end(write_value_line(door.date, out));
    out = write_line_end(write_value_line(door.time, out));
    writer.write({room.data(), out});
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
