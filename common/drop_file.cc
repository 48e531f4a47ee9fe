// Reading the drop file: which of the two kinds, its lines, the caller's values.
#include "common/drop_file.h"

#include <optional>

#include "common/failure.h"
#include "common/field_reader.h"

namespace vestrel {

namespace {

constexpr std::string_view kDoorSysName = "DOOR.SYS";
constexpr std::string_view kDoor32SysName = "DOOR32.SYS";
constexpr int kNul = 0;

// Where the last part of a DOS or POSIX path begins.
std::size_t last_part_start(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The other kind's file in the same directory, spelled in lower case when
// the named one is.
Text other_kind_path(std::string_view named_path) {
  std::size_t start = last_part_start(named_path);
  std::string_view part = named_path.substr(start);
  Text other(drop_file_kind(named_path) == DropFileKind::kDoor32Sys ? kDoorSysName : kDoor32SysName);
  if (part.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos &&
      part.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos) {
    for (char& c : other) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return Text(named_path.substr(0, start)) + other;
}

}  // namespace

const DropFileLayout& layout_of(DropFileKind kind) {
  return kind == DropFileKind::kDoor32Sys ? kDoor32SysLayout : kDoorSysLayout;
}

DropFileKind drop_file_kind(std::string_view path) {
  return upper_case(path.substr(last_part_start(path))) == kDoor32SysName ? DropFileKind::kDoor32Sys
                                                                          : DropFileKind::kDoorSys;
}

Text drop_file_to_read(FileSystem& files, std::string_view named_path) {
  Text named = upper_case(named_path.substr(last_part_start(named_path)));
  if (named != kDoorSysName && named != kDoor32SysName) return Text(named_path);
  Text other = other_kind_path(named_path);
  std::optional<FileTime> named_time, other_time;
  try {
    named_time = files.modified_at(named_path);
    other_time = files.modified_at(other);
  } catch (const Failure&) {
    // Opening the named file reports what is wrong with its directory.
    return Text(named_path);
  }
  if (other_time && (!named_time || *other_time > *named_time + kDropFileTimeMargin)) return other;
  return Text(named_path);
}

const Text& DropFile::line(int number) const {
  static const Text kNoLine;
  if (number < 1 || number > count()) return kNoLine;
  return lines[static_cast<std::size_t>(number - 1)];
}

std::string_view DropFile::graphics_mode() const {
  Text value = upper_case(line(layout().graphics));
  std::size_t first = value.find_first_not_of(' ');
  value = first == Text::npos ? Text() : value.substr(first, value.find_last_not_of(' ') - first + 1);
  if (kind == DropFileKind::kDoor32Sys) {
    if (value == "0") return "ASCII";
    if (value == "1") return "ANSI";
    if (value == "2") return "AVATAR";
    if (value == "3") return "RIP";
    if (value == "4") return "MAX";
    return {};
  }
  if (value == "GR") return "ANSI";
  if (value == "NG" || value == "7E") return "ASCII";
  if (value == "RIP") return "RIP";
  return {};
}

DropFile parse_drop_file(DropFileKind kind, std::string_view data) {
  DropFile drop;
  drop.kind = kind;
  bool lf_alone = first_line_ends_in_lf(data);
  if (lf_alone) drop.line_end = "\n";
  TextSource source(data);
  for (;;) {
    // NUL bytes are no data: a file that ends in them ends where they begin.
    while (source.peek() == kNul) source.advance();
    if (source.peek() < 0) break;
    FieldEnd how;
    drop.lines.push_back(lf_alone ? read_lf_line(source, &how) : read_whole_line(source, &how));
    drop.last_line_ended = how == FieldEnd::kLineEnd;
  }
  return drop;
}

DropFile read_drop_file(Channels& channels, std::string_view path, const std::function<void()>& on_line) {
  Real channel = channels.lowest_free();
  channels.open(path, OpenMode::kReading, channel);
  Text data = channels.read_data(channel);
  DropFile drop;
  try {
    drop = parse_drop_file(drop_file_kind(path), data);
  } catch (Failure& failure) {
    failure.in_file(Text(path));
    throw;
  }
  drop.past_data = channels.bytes_past_data(channel);
  drop.written = channels.written_at(channel);
  channels.close(channel);
  if (on_line) {
    for (int i = 0; i < drop.count(); ++i) on_line();
  }
  return drop;
}

}  // namespace vestrel
