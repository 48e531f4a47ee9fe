// Writing and reading the usage log's lines, and appending one under the lock.
#include "common/usage_log.h"

#include <algorithm>
#include <array>

#include "common/calendar.h"
#include "common/failure.h"
#include "common/host_codes.h"

namespace vestrel {

namespace {

constexpr char kTab = '\t';
constexpr std::size_t kFields = 6;
constexpr std::size_t kLongestNode = 8;
// Past this a line is no record however it goes on, and is not kept whole.
constexpr std::size_t kLongestLine = 2 * kMaxTextLength + 256;
constexpr std::size_t kBlockSize = 64 * 1024;

void append_field(Text& line, std::string_view text) {
  for (char c : text) line += is_control_byte(c) ? ' ' : c;
}

bool has_control_byte(std::string_view text) { return std::any_of(text.begin(), text.end(), is_control_byte); }

// The number of count digits at text[at], or -1 when they are not all digits.
int digits_at(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<ClockReading> read_time(std::string_view text) {
  if (text.size() != kStampTextLength || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  ClockReading when;
  when.year = digits_at(text, 0, 4);
  when.month = digits_at(text, 5, 2);
  when.day = digits_at(text, 8, 2);
  when.hour = digits_at(text, 11, 2);
  when.minute = digits_at(text, 14, 2);
  when.second = digits_at(text, 17, 2);
  if (when.year < 0 || when.month < 1 || when.month > 12 || when.day < 1 ||
      when.day > days_in_month(when.year, when.month) || when.hour < 0 || when.hour > 23 || when.minute < 0 ||
      when.minute > 59 || when.second < 0 || when.second > 59) {
    return std::nullopt;
  }
  return when;
}

// As trimmed number text writes a node number.
bool is_node(std::string_view text) {
  return !text.empty() && text.size() <= kLongestNode &&
         text.find_first_not_of("0123456789.-") == std::string_view::npos;
}

// 1 to 100 without leading zeros, as the writer puts it; else 0.
int read_door(std::string_view text) {
  if (text.empty() || text.size() > 3 || text[0] == '0') return 0;
  int door = digits_at(text, 0, text.size());
  return door >= 1 && door <= 100 ? door : 0;
}

bool is_graphics_word(std::string_view text) {
  return std::find(std::begin(kGraphicsWords), std::end(kGraphicsWords), text) != std::end(kGraphicsWords);
}

}  // namespace

Text usage_log_path(std::string_view work_directory) { return path_in(work_directory, kUsageLogName); }

Text usage_log_line(const UsageRecord& record) {
  Text line = stamp_text(record.when);
  line += kTab;
  append_field(line, record.node);
  line += kTab;
  line += std::to_string(record.door);
  line += kTab;
  append_field(line, record.door_name);
  line += kTab;
  append_field(line, record.caller);
  line += kTab;
  append_field(line, record.graphics);
  line += "\r\n";
  return line;
}

std::optional<UsageRecord> read_usage_line(std::string_view line) {
  std::array<std::string_view, kFields> fields;
  std::size_t count = 0;
  for (std::size_t start = 0;; ++count) {
    std::size_t tab = line.find(kTab, start);
    if (count == kFields) return std::nullopt;
    fields[count] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count + 1 != kFields) return std::nullopt;

  UsageRecord record;
  std::optional<ClockReading> when = read_time(fields[0]);
  if (!when) return std::nullopt;
  record.when = *when;
  record.node = fields[1];
  record.door = read_door(fields[2]);
  record.door_name = fields[3];
  record.caller = fields[4];
  record.graphics = fields[5];
  if (!is_node(record.node) || record.door == 0 || has_control_byte(record.door_name) ||
      has_control_byte(record.caller) || !is_graphics_word(record.graphics)) {
    return std::nullopt;
  }
  return record;
}

bool append_usage_record(FileSystem& files, std::string_view log_path, const UsageRecord& record) {
  try {
    std::unique_ptr<WritableFile> log = files.open_append_existing(log_path);
    if (!log) return false;
    Text bytes;
    std::optional<char> before = log->byte_before();
    if (!before) bytes += kUsageLogHeader;
    else if (*before != '\n') bytes += kCutShortMark;
    bytes += usage_log_line(record);
    // One write: a run killed at any moment leaves all of it or none.
    log->write(bytes.data(), bytes.size());
    log->commit();
    return true;
  } catch (Failure& failure) {
    failure.in_file(log_path);
    throw;
  }
}

UsageLogReader::UsageLogReader(ReadableFile& file) : file_(file) {}

bool UsageLogReader::fill() {
  if (at_end_) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  std::size_t had = buffer_.size();
  buffer_.resize(had + kBlockSize);
  std::size_t got = file_.read(buffer_.data() + had, kBlockSize);
  buffer_.resize(had + got);
  if (got == 0) at_end_ = true;
  return got > 0;
}

std::optional<std::string_view> UsageLogReader::next_line() {
  std::size_t searched = start_;
  for (;;) {
    std::size_t lf = buffer_.find('\n', searched);
    if (lf != std::string::npos) {
      std::string_view line(buffer_.data() + start_, lf - start_);
      start_ = lf + 1;
      if (line.ends_with('\r')) line.remove_suffix(1);
      // Passed over however the blocks fell, as one found before its end is.
      if (line.size() > kLongestLine) {
        ++passed_over_;
        searched = start_;
        continue;
      }
      return line;
    }
    if (buffer_.size() - start_ > kLongestLine) {
      // No record is this long: pass over it to its line end without keeping it.
      ++passed_over_;
      do {
        start_ = buffer_.size();
        if (!fill()) return std::nullopt;
        lf = buffer_.find('\n');
      } while (lf == std::string::npos);
      start_ = lf + 1;
      searched = start_;
      continue;
    }
    searched = buffer_.size();
    std::size_t offset = searched - start_;
    if (!fill()) {
      if (start_ < buffer_.size()) ++passed_over_;  // cut short at the end
      start_ = buffer_.size();
      return std::nullopt;
    }
    searched = start_ + offset;
  }
}

std::optional<UsageRecord> UsageLogReader::next() {
  while (std::optional<std::string_view> line = next_line()) {
    if (std::optional<UsageRecord> record = read_usage_line(*line)) return record;
    std::string_view header = kUsageLogHeader.substr(0, kUsageLogHeader.size() - 2);
    if (*line != header) ++passed_over_;
  }
  return std::nullopt;
}

}  // namespace vestrel
