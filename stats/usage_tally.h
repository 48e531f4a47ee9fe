// What the bulletins count: plays of each door and by each caller, the
// doors nobody played, and plays by hour and by day of the week, over a
// period of the usage log (or, without a log, the door list's own counts).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/door_list.h"
#include "common/text.h"
#include "common/usage_log.h"
#include "stats/period.h"

namespace vestrel {

// A door or a caller in a top list. Entries with as many plays share a rank
// (1, 2, 2, 4); among them, doors stand in the list's order and callers by
// name.
struct Ranked {
  Text name;
  long plays = 0;
  int rank = 0;
};

struct UnplayedDoor {
  int number = 0;
  Text name;
  bool off_line = false;
};

struct UsageTally {
  // False when the counts are the door list's: all time, and no callers, hours or days.
  bool from_log = true;
  long plays = 0;                   // in the period
  std::vector<Ranked> top_doors;    // at most the top N asked for
  std::vector<Ranked> top_callers;  // likewise
  std::vector<UnplayedDoor> unplayed;
  std::array<long, 24> hours{};    // plays that began in each hour of the day
  std::array<long, 7> weekdays{};  // Monday first
  long passed_over = 0;            // lines of the log that were no whole record
  Text log_path;                   // the log counted, or looked for, as named
};

// Counts records one at a time, keeping only one entry a door and a caller,
// so that a log of any length is read in little memory.
class UsageCounter {
 public:
  explicit UsageCounter(DayRange period) : period_(period) {}

  void add(const UsageRecord& record);

  // The tally, with the list's doors that no record of the period names as
  // the unplayed ones, and the tops cut to top entries.
  UsageTally finish(const DoorList& list, std::size_t top) const;

 private:
  struct Entry {
    Text name;  // as last written: a caller's spelling may change
    long plays = 0;
    long first_seen = 0;  // the order doors first came, for a list without them
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Counts = std::unordered_map<Text, Entry, Hash, std::equal_to<>>;

  static Entry& entry(Counts& counts, std::string_view key, long order);

  DayRange period_;
  Counts doors_;    // by name as the list has it
  Counts callers_;  // by name in capitals: hosts differ in how they spell one
  Text key_;
  long plays_ = 0;
  std::array<long, 24> hours_{};
  std::array<long, 7> weekdays_{};
};

// Every whole record of the log in the period.
UsageTally tally_usage_log(ReadableFile& log, DayRange period, const DoorList& list, std::size_t top);

// The door list's running counts, for a board without a log yet.
UsageTally tally_door_list(const DoorList& list, std::size_t top);

}  // namespace vestrel
