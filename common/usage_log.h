// The usage log vestrel.log: one line for each door a caller starts, kept by
// every node in the shared work directory and read back by vlstats.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/file_system.h"
#include "common/text.h"

namespace vestrel {

inline constexpr std::string_view kUsageLogName = "vestrel.log";

// The first line of a log that held nothing, naming the columns for a spreadsheet.
inline constexpr std::string_view kUsageLogHeader = "Time\tNode\tDoor\tDoor name\tCaller\tGraphics\r\n";

// Ends a line that an earlier append left without its line end (a crash, a
// full disk), so that it can never read as a record nor run into the next.
inline constexpr std::string_view kCutShortMark = " (cut short)\r\n";

// One door started: when (to the second), on which node, which door, who.
// The texts are views: of the caller's strings when writing, of the reader's
// line when reading.
struct UsageRecord {
  ClockReading when;
  std::string_view node;  // the node number as vestrel read it: "1", "12"
  int door = 0;           // 1 to 100
  std::string_view door_name;
  std::string_view caller;
  std::string_view graphics;  // a word of kGraphicsWords
};

// The drop file's graphics modes as the log names them; "" when unknown.
inline constexpr std::string_view kGraphicsWords[] = {"", "ASCII", "ANSI", "AVATAR", "RIP", "MAX"};

// vestrel.log in the work directory, separated as the directory is (path_in).
Text usage_log_path(std::string_view work_directory);

// The record's line, CR LF included: the fields separated by tabs, the time
// as "YYYY-MM-DD HH:MM:SS". A tab or another control byte in a name is
// written as a blank, so a name stays one field of one line.
Text usage_log_line(const UsageRecord& record);

// The record a line holds (its line end taken off), or nothing when the
// line is no whole record: six fields, each well formed.
std::optional<UsageRecord> read_usage_line(std::string_view line);

// Appends the record when the log is there: false, and nothing written, when
// it is not (the log is off). One write, made durable before it returns; a
// log that held nothing gets the header first, and one whose last line was
// cut short gets it closed first. The caller holds the door list's lock.
bool append_usage_record(FileSystem& files, std::string_view log_path, const UsageRecord& record);

// Reads a log from start to end in blocks, a record at a time; lines that are
// no whole record (the header, a line cut short, one too long to be a
// record) are passed over and counted.
class UsageLogReader {
 public:
  explicit UsageLogReader(ReadableFile& file);

  // The next whole record, its views valid until the next call; nothing at the end.
  std::optional<UsageRecord> next();
  long passed_over() const { return passed_over_; }

 private:
  // The next line without its line end; nothing at the end of the file. A
  // last line without a line end was cut short and is no line.
  std::optional<std::string_view> next_line();
  bool fill();

  ReadableFile& file_;
  std::string buffer_;
  std::size_t start_ = 0;  // of the unread bytes in buffer_
  bool at_end_ = false;
  long passed_over_ = 0;
};

}  // namespace vestrel
