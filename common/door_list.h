// The door list vestrel.dat: six lines a door, read into a table of 100 doors.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "common/channels.h"
#include "common/failure.h"
#include "common/file_system.h"
#include "common/text.h"

namespace vestrel {

inline constexpr int kDoorCapacity = 100;
inline constexpr std::string_view kOffLineMarker = "** OFF LINE **";
inline constexpr std::string_view kDoorListName = "vestrel.dat";
inline constexpr std::string_view kDoorListLockName = "vestrel.lck";
inline constexpr std::chrono::milliseconds kDoorListLockTimeout = kFileWait;

// GraphicsAbility: up to three of N, A and R, padded with blanks.
inline constexpr std::string_view kUnsetGraphicsBytes("\0\0\0", 3);
inline const Text kUnsetGraphics(kUnsetGraphicsBytes);

struct DoorRecord {
  Text name;
  Text last_user;
  Integer times_used = 0;
  Text graphics{kUnsetGraphicsBytes};  // always three bytes; made in place, not copied
  Text date;
  Text time;

  bool off_line() const { return last_user.find(kOffLineMarker) != Text::npos; }
  bool operator==(const DoorRecord&) const = default;
};

// Slots 1 to 100; slot 0 exists and never holds a door.
struct DoorList {
  std::array<DoorRecord, kDoorCapacity + 1> slots;
  int count = 0;

  DoorRecord& door(int number) { return slots.at(static_cast<std::size_t>(number)); }
  const DoorRecord& door(int number) const { return slots.at(static_cast<std::size_t>(number)); }
};

// vestrel.dat in the work directory, separated as the directory is (path_in).
Text door_list_path(std::string_view work_directory);

// The six fields of one door, from the data's current position, into
// record (in place: the list's strings are not moved twice).
void read_door_record(ByteSource& data, DoorRecord& record);

// The whole list. A list of more than 100 doors is failure 9, the file
// left as it is. before_door, when given, is told each door's number
// before the door is read (the editor shows a dot for it).
DoorList read_door_list(Channels& channels, std::string_view dos_path,
                        const std::function<void(int)>& before_door = {});

// A list whose data ends inside a door, as one cut short by an editor, a
// copy or a disk: the doors before that door, each read whole, and the
// failure read_door_list meets in it.
struct WholeDoors {
  DoorList list;
  std::optional<Failure> cut;  // in door list.count + 1; none for a whole list
};

// As read_door_list, except that data ending inside a door ends the read
// there instead of failing it. Any other failure (a value out of range,
// more than 100 doors) is raised as by read_door_list: leaving out a door
// before the last would renumber the doors after it.
WholeDoors read_whole_doors(Channels& channels, std::string_view dos_path,
                            const std::function<void(int)>& before_door = {});

// One value line as it must stand in the file to read back as the same
// text: as it is, or between double quotes when a comma, a line end or a
// leading double quote would change it on reading (a double quote inside
// then becomes an apostrophe).
Text door_list_line(std::string_view value);

// Replaces the file with doors 1 to count.
void write_door_list(Channels& channels, std::string_view dos_path, const DoorList& list);

// The lock beside the list, held while a program reads or rewrites it.
std::unique_ptr<FileLock> lock_door_list(FileSystem& file_system, std::string_view dos_path);

}  // namespace vestrel
