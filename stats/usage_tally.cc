// Counting plays from the usage log or from the door list.
#include "stats/usage_tally.h"

#include <algorithm>

namespace vestrel {

namespace {

// Ranks of a list sorted best first, where equal plays share one.
void rank(std::vector<Ranked>& ranked) {
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    bool tied = i > 0 && ranked[i].plays == ranked[i - 1].plays;
    ranked[i].rank = tied ? ranked[i - 1].rank : static_cast<int>(i + 1);
  }
}

void cut_to(std::vector<Ranked>& ranked, std::size_t top) {
  if (ranked.size() > top) ranked.resize(top);
}

}  // namespace

UsageCounter::Entry& UsageCounter::entry(Counts& counts, std::string_view key, long order) {
  auto found = counts.find(key);
  if (found == counts.end()) found = counts.emplace(Text(key), Entry{Text(), 0, order}).first;
  return found->second;
}

void UsageCounter::add(const UsageRecord& record) {
  const ClockReading& when = record.when;
  long day = day_number(when.year, when.month, when.day);
  if (!period_.holds(day)) return;
  ++plays_;
  ++hours_[static_cast<std::size_t>(when.hour)];
  ++weekdays_[static_cast<std::size_t>(weekday_of(day))];

  Entry& door = entry(doors_, record.door_name, static_cast<long>(doors_.size()));
  if (door.plays++ == 0) door.name = Text(record.door_name);

  key_.assign(record.caller);
  for (char& c : key_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  Entry& caller = entry(callers_, key_, 0);
  ++caller.plays;
  if (caller.name != record.caller) caller.name.assign(record.caller);
}

UsageTally UsageCounter::finish(const DoorList& list, std::size_t top) const {
  UsageTally tally;
  tally.plays = plays_;
  tally.hours = hours_;
  tally.weekdays = weekdays_;

  // Doors by plays, then as the list orders them, then those gone from it
  // in the order they first came.
  std::unordered_map<std::string_view, int> list_order;
  for (int number = list.count; number >= 1; --number) list_order[list.door(number).name] = number;
  struct Door {
    const Entry* entry;
    long order;
  };
  std::vector<Door> doors;
  for (const auto& [name, entry] : doors_) {
    auto in_list = list_order.find(name);
    doors.push_back({&entry, in_list != list_order.end() ? in_list->second : kDoorCapacity + 1 + entry.first_seen});
  }
  std::sort(doors.begin(), doors.end(), [](const Door& a, const Door& b) {
    return a.entry->plays != b.entry->plays ? a.entry->plays > b.entry->plays : a.order < b.order;
  });
  for (const Door& door : doors) tally.top_doors.push_back({door.entry->name, door.entry->plays, 0});
  rank(tally.top_doors);
  cut_to(tally.top_doors, top);

  for (const auto& [key, entry] : callers_) tally.top_callers.push_back({entry.name, entry.plays, 0});
  std::sort(tally.top_callers.begin(), tally.top_callers.end(), [](const Ranked& a, const Ranked& b) {
    if (a.plays != b.plays) return a.plays > b.plays;
    int order = compare(upper_case(a.name), upper_case(b.name));
    return order != 0 ? order < 0 : a.name < b.name;
  });
  rank(tally.top_callers);
  cut_to(tally.top_callers, top);

  for (int number = 1; number <= list.count; ++number) {
    const DoorRecord& door = list.door(number);
    if (!doors_.contains(door.name)) tally.unplayed.push_back({number, door.name, door.off_line()});
  }
  return tally;
}

UsageTally tally_usage_log(ReadableFile& log, DayRange period, const DoorList& list, std::size_t top) {
  UsageCounter counter(period);
  UsageLogReader reader(log);
  while (std::optional<UsageRecord> record = reader.next()) counter.add(*record);
  UsageTally tally = counter.finish(list, top);
  tally.passed_over = reader.passed_over();
  return tally;
}

UsageTally tally_door_list(const DoorList& list, std::size_t top) {
  UsageTally tally;
  tally.from_log = false;
  for (int number = 1; number <= list.count; ++number) {
    const DoorRecord& door = list.door(number);
    if (door.times_used > 0) {
      tally.top_doors.push_back({door.name, door.times_used, 0});
      tally.plays += door.times_used;
    } else {
      tally.unplayed.push_back({number, door.name, door.off_line()});
    }
  }
  std::stable_sort(tally.top_doors.begin(), tally.top_doors.end(),
                   [](const Ranked& a, const Ranked& b) { return a.plays > b.plays; });
  rank(tally.top_doors);
  cut_to(tally.top_doors, top);
  return tally;
}

}  // namespace vestrel
