// The usage log as vlstats reads it: every line that ends is a record or
// passed over and counted, the header aside, and a last line without its
// line end is counted too; each record is well formed and its line is what
// the writer writes for it; reading in small pieces changes nothing; and
// vlstats's tally counts every record once.
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/usage_log.h"
#include "stats/period.h"
#include "stats/usage_tally.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

// A record with its own copies of the texts, which the reader's views are not.
struct Kept {
  ClockReading when;
  std::string node, door_name, caller, graphics;
  int door = 0;
  bool operator==(const Kept& other) const {
    return when.year == other.when.year && when.month == other.when.month && when.day == other.when.day &&
           when.hour == other.when.hour && when.minute == other.when.minute && when.second == other.when.second &&
           node == other.node && door_name == other.door_name && caller == other.caller && graphics == other.graphics &&
           door == other.door;
  }
};

Kept kept(const UsageRecord& record) {
  return {record.when,
          std::string(record.node),
          std::string(record.door_name),
          std::string(record.caller),
          std::string(record.graphics),
          record.door};
}

bool has_control_byte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  }
  return false;
}

// What the line of a record holds, from the format's wording.
void check_record(std::string_view line, const UsageRecord& record) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  FUZZ_CHECK(fields.size() == 6);
  const ClockReading& t = record.when;
  char time[32];
  std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  FUZZ_CHECK(fields[0] == time);
  FUZZ_CHECK(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.hour <= 23 && t.minute <= 59 && t.second <= 59);
  // The day is one of its month's: the next month starts after it.
  long next_month = t.month == 12 ? day_number(t.year + 1, 1, 1) : day_number(t.year, t.month + 1, 1);
  FUZZ_CHECK(day_number(t.year, t.month, t.day) < next_month);
  FUZZ_CHECK(!fields[1].empty() && fields[1] == record.node);
  FUZZ_CHECK(record.door >= 1 && record.door <= 100 && fields[2] == std::to_string(record.door));
  FUZZ_CHECK(fields[3] == record.door_name && fields[4] == record.caller && fields[5] == record.graphics);
  FUZZ_CHECK(!has_control_byte(record.door_name) && !has_control_byte(record.caller));
  bool known = false;
  for (std::string_view word : kGraphicsWords) known = known || word == record.graphics;
  FUZZ_CHECK(known);
  // The writer writes the line back as it stands.
  FUZZ_CHECK(usage_log_line(record) == std::string(line) + "\r\n");
}

struct Reading {
  std::vector<Kept> records;
  long passed_over = 0;
};

Reading read_in_pieces(std::string_view log, std::size_t piece) {
  fuzz::MemoryFileSystem memory;
  memory.files["VESTREL.LOG"] = std::string(log);
  memory.read_piece = piece;
  std::unique_ptr<ReadableFile> file = memory.open_read("VESTREL.LOG");
  UsageLogReader reader(*file);
  Reading reading;
  while (std::optional<UsageRecord> record = reader.next()) reading.records.push_back(kept(*record));
  reading.passed_over = reader.passed_over();
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A line past the longest a record can be is passed over unread; no input
  // comes near that length.
  if (size > 60000) return 0;
  std::string_view log = fuzz::as_text(data, size);
  std::string_view header = kUsageLogHeader.substr(0, kUsageLogHeader.size() - 2);

  // Line by line: LF ends a line, a CR before it is no part of it.
  Reading expected;
  std::vector<UsageRecord> records;
  for (std::size_t start = 0; start < log.size();) {
    std::size_t lf = log.find('\n', start);
    if (lf == std::string_view::npos) {
      ++expected.passed_over;  // cut short
      break;
    }
    std::string_view line = log.substr(start, lf - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = lf + 1;
    if (std::optional<UsageRecord> record = read_usage_line(line)) {
      check_record(line, *record);
      expected.records.push_back(kept(*record));
      records.push_back(*record);
    } else if (line != header) {
      ++expected.passed_over;
    }
  }

  for (std::size_t piece : {std::size_t(4096), size % 13 + 1}) {
    Reading got = read_in_pieces(log, piece);
    FUZZ_CHECK(got.records == expected.records);
    FUZZ_CHECK(got.passed_over == expected.passed_over);
  }

  // vlstats's count over every day: each record once, by door, caller, hour and weekday.
  fuzz::MemoryFileSystem memory;
  memory.files["VESTREL.LOG"] = std::string(log);
  std::unique_ptr<ReadableFile> file = memory.open_read("VESTREL.LOG");
  DoorList list;
  UsageTally tally = tally_usage_log(*file, DayRange{LONG_MIN, LONG_MAX}, list, SIZE_MAX);
  auto plays = static_cast<long>(records.size());
  FUZZ_CHECK(tally.plays == plays);
  FUZZ_CHECK(tally.passed_over == expected.passed_over);
  std::array<long, 24> hours{};
  std::array<long, 7> weekdays{};
  for (const UsageRecord& record : records) {
    ++hours[static_cast<std::size_t>(record.when.hour)];
    ++weekdays[static_cast<std::size_t>(weekday_of(day_number(record.when.year, record.when.month, record.when.day)))];
  }
  FUZZ_CHECK(tally.hours == hours);
  FUZZ_CHECK(tally.weekdays == weekdays);
  for (const std::vector<Ranked>* top : {&tally.top_doors, &tally.top_callers}) {
    long sum = 0;
    for (std::size_t i = 0; i < top->size(); ++i) {
      const Ranked& entry = (*top)[i];
      FUZZ_CHECK(entry.plays >= 1);
      sum += entry.plays;
      // Best first; as many plays as the one before share its rank.
      const Ranked* before = i > 0 ? &(*top)[i - 1] : nullptr;
      if (before) FUZZ_CHECK(entry.plays <= before->plays);
      FUZZ_CHECK(entry.rank == (before && before->plays == entry.plays ? before->rank : static_cast<int>(i + 1)));
    }
    FUZZ_CHECK(sum == plays);
  }
  return 0;
}
