// Reading the door list of the earlier form, and telling it from the current
// form by what stands on the line after times used: a date such as 03-04 in
// the earlier form, a GraphicsAbility of at most three characters in the current one.
#include "converter/legacy_door_list.h"

#include <optional>

#include "common/failure.h"

namespace vestrel {

namespace {

enum class FourthLine {
  kEmpty,     // fits either form
  kGraphics,  // only N, A, R and blanks: never a date
  kShort,     // at most three characters: a GraphicsAbility typed in the editor, or an odd date
  kLong,      // longer than three characters: never a GraphicsAbility
};

FourthLine classify(std::string_view value) {
  constexpr std::size_t kGraphicsWidth = 3;
  if (value.empty()) return FourthLine::kEmpty;
  if (value.size() > kGraphicsWidth) return FourthLine::kLong;
  if (value.find_first_not_of("NAR ") == std::string_view::npos) return FourthLine::kGraphics;
  return FourthLine::kShort;
}

// The whole file read as doors of one number of lines.
struct Reading {
  int doors = 0;                   // doors read whole
  std::optional<Failure> failure;  // what stopped the reading before the end of the file
  bool graphics_on_fourth = false;
  bool long_fourth = false;
};

// The first five lines of a door are read alike in both forms; a six-line
// door has one more. Doors up to the table's capacity go into kept.
Reading read_as(Channels& channels, std::string_view dos_path, int lines_per_door, DoorList* kept) {
  Reading reading;
  Real channel = channels.lowest_free();
  channels.open(dos_path, OpenMode::kReading, channel);
  try {
    while (!channels.at_end(channel)) {
      int number = reading.doors + 1;
      try {
        DoorRecord record = read_legacy_door_record(channels, channel);
        for (int line = kLegacyLinesPerDoor; line < lines_per_door; ++line) channels.read_text_field(channel);
        FourthLine fourth = classify(record.date);
        reading.graphics_on_fourth |= fourth == FourthLine::kGraphics;
        reading.long_fourth |= fourth == FourthLine::kLong;
        if (kept && number <= kDoorCapacity) {
          kept->door(number) = record;
          kept->count = number;
        }
      } catch (Failure& failure) {
        failure.at_door(number);
        throw;
      }
      reading.doors = number;
    }
  } catch (const Failure& failure) {
    reading.failure = failure;
  }
  channels.close(channel);
  return reading;
}

}  // namespace

DoorRecord read_legacy_door_record(Channels& channels, Real channel) {
  DoorRecord record;
  record.name = channels.read_text_field(channel);
  record.last_user = channels.read_text_field(channel);
  record.times_used = channels.read_number_field(channel);
  record.date = channels.read_text_field(channel);
  record.time = channels.read_text_field(channel);
  return record;
}

LegacyDoorList read_legacy_door_list(Channels& channels, std::string_view dos_path) {
  LegacyDoorList legacy;
  Reading earlier = read_as(channels, dos_path, kLegacyLinesPerDoor, &legacy.list);
  Reading current = read_as(channels, dos_path, kCurrentLinesPerDoor, nullptr);
  legacy.doors = earlier.doors;

  bool earlier_fits = !earlier.failure && !earlier.graphics_on_fourth;
  bool current_fits = !current.failure && !current.long_fourth;
  if (current_fits && !earlier_fits) {
    legacy.form = ListForm::kCurrent;
  } else if (earlier.failure) {
    throw *earlier.failure;
  } else if (earlier.doors == 0) {
    legacy.form = ListForm::kEarlier;  // an empty list reads the same either way
  } else if (current_fits || !earlier_fits) {
    legacy.form = ListForm::kUndecided;
  } else {
    legacy.form = ListForm::kEarlier;
  }
  return legacy;
}

}  // namespace vestrel
