// Stamping the door a caller is about to use.
#include "builder/usage_recording.h"

#include <cmath>
#include <cstdint>

#include "common/host_codes.h"
#include "common/number_text.h"

namespace vestrel {

namespace {

// With '|', '@' and the control bytes, the bytes of a RIPscrip command and
// the list's field separators.
constexpr std::string_view kCommandAndSeparatorBytes = "!\",<>\\^";
constexpr std::size_t kStampLength = 5;  // "MM-DD" and "HH:MM"

// vestrel.dat keeps a name as vestrel has always stamped it: a code's opener
// dropped, a '%' kept. A form made for a host shows it through name_as_text,
// which puts '?' for each opener so that a column keeps its width.
bool dropped_from_names(char c) {
  return opens_host_code_alone(c) || kCommandAndSeparatorBytes.find(c) != std::string_view::npos;
}

}  // namespace

Text last_user_from(std::string_view caller_name) {
  Text name;
  for (char c : caller_name) {
    if (!dropped_from_names(c)) name += c;
  }
  // Only the sysop takes a door off line: a caller named after the marker
  // keeps the words without its asterisks.
  for (std::size_t at = name.find(kOffLineMarker); at != Text::npos; at = name.find(kOffLineMarker)) {
    name.replace(at, kOffLineMarker.size(), "OFF LINE");
  }
  return left_part(name, kLastUserLength);
}

bool names_a_caller(std::string_view caller_name) {
  return last_user_from(caller_name).find_first_not_of(' ') != Text::npos;
}

void stamp(DoorRecord& door, std::string_view caller_name, const ClockReading& reading) {
  door.last_user = last_user_from(caller_name);
  // 32767 wraps to -32768; a busy door is no failure.
  door.times_used = static_cast<Integer>(static_cast<std::uint16_t>(door.times_used + 1));
  door.date = left_part(date_text(reading), kStampLength);
  door.time = left_part(time_text(reading), kStampLength);
}

RecordedUsage record_usage(Runtime& runtime, std::string_view list_path, Real door_number,
                           std::string_view caller_name) {
  // Read straight into its place: a list is 101 records to make and move.
  RecordedUsage usage{.list = read_door_list(runtime.channels, list_path), .stamped_door = 0, .when = {}};
  DoorList& list = usage.list;
  runtime.console.write(".");
  bool caller_named = names_a_caller(caller_name);
  for (int i = 1; i <= list.count; ++i) {
    DoorRecord& door = list.door(i);
    if (static_cast<Real>(i) == door_number && !door.off_line() && caller_named) {
      usage.when = rounded_to_second(runtime.clock.now());
      stamp(door, caller_name, usage.when);
      usage.stamped_door = i;
    }
  }

  write_door_list(runtime.channels, list_path, list);
  runtime.console.write(".");
  return usage;
}

Text door_number_warning(std::string_view tail, Real door_number, const DoorList& list, std::string_view list_path) {
  if (door_number >= 1 && door_number <= static_cast<Real>(list.count) && door_number == std::floor(door_number)) {
    return {};
  }
  const Text what = "see the *nn in the host's command for this door";
  if (tail.find('*') == std::string_view::npos)
    return "the tail names no door (no *nn), so this run stamps none: " + what;
  return "door " + trimmed_number_text(door_number) + " is not in the door list (" +
         trimmed_number_text(static_cast<Integer>(list.count)) + (list.count == 1 ? " door" : " doors") + " in " +
         Text(list_path) + "), so this run stamps none: " + what + ", or the list with vledit";
}

}  // namespace vestrel
