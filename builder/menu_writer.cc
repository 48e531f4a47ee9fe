// Composing door lines and laying the menus out in pages.
#include "builder/menu_writer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "builder/menu_templates.h"
#include "builder/rip_text.h"
#include "common/ansi_page_files.h"
#include "common/ansi_pages.h"
#include "common/display_codes.h"
#include "common/number_text.h"
#include "common/text_menu_layout.h"

namespace vestrel {

using namespace text_menu;

namespace {

using T = MenuTemplates;

// The RIP label's name is one column wider, and its time one blank further on.
constexpr std::size_t kRipNameWidth = 25;
constexpr std::string_view kRipGapBeforeTime = "   ";
constexpr std::string_view kTooManyUses = "Reset";
constexpr std::string_view kOffLineHotkey = "L";
constexpr std::string_view kRipCommandStart = "<>S";
constexpr std::string_view kRipCommandEnd = "^M";

// Writes into room made beforehand for the longest form of what it is
// given, so that no piece checks the room left.
struct Cursor {
  char* at;

  void put(std::string_view bytes) { at = std::copy(bytes.begin(), bytes.end(), at); }
  void put(char c) { *at++ = c; }
  // count blanks, count being at most kMost: the fixed kMost are written and
  // what follows writes over the rest.
  template <std::size_t kMost>
  void blanks(std::size_t count) {
    std::fill_n(at, kMost, ' ');
    at += count;
  }
  // Padded with blanks or cut to exactly width characters.
  void fitted(std::string_view text, std::size_t width) {
    // Blanks first across the whole width, a fixed size, then the text over them.
    std::fill_n(at, width, ' ');
    std::copy_n(text.data(), std::min(width, text.size()), at);
    at += width;
  }
  // A shorter date or time is written whole, moving what follows to the left.
  void stamp(std::string_view stamp) { put(stamp.substr(0, std::min(kStampWidth, stamp.size()))); }
};

// At least size bytes of room in storage, whose bytes are only ever written
// through a Cursor; reused from door to door, so it grows only for a longer
// graphics ability than any before.
char* room(Text& storage, std::size_t size) {
  if (storage.size() < size) storage.resize(size);
  return storage.data();
}

// The columns after the name up to the date, alike in both menus; the menus
// differ in the gap before the time that follows.
std::size_t longest_columns_before_time(const DoorRecord& door) {
  return kLastUserWidth + kTimesUsedWidth + kGap.size() + door.graphics.size() + kGap.size() + kStampWidth;
}

void put_columns_before_time(Cursor& out, const DoorRecord& door) {
  out.fitted(door.last_user, kLastUserWidth);
  DecimalDigits digits(door.times_used);
  std::string_view times_used = digits.text().size() > kTimesUsedWidth ? kTooManyUses : digits.text();
  out.blanks<kTimesUsedWidth>(kTimesUsedWidth - times_used.size());
  out.put(times_used);
  out.put(kGap);
  out.put(door.graphics);
  out.put(kGap);
  out.stamp(door.date);
}

// The RIP label before its escapes, and where its columns before the time
// lie in it for the text line to take.
struct RipLabel {
  std::string_view text;
  std::string_view columns_before_time;
};

RipLabel compose_rip_label(Text& storage, const DoorRecord& door) {
  char* start =
      room(storage, kRipNameWidth + longest_columns_before_time(door) + kRipGapBeforeTime.size() + kStampWidth);
  Cursor out{start};
  // Fitted first, so that the escapes take no column of the label.
  out.fitted(door.name, kRipNameWidth);
  char* columns = out.at;
  put_columns_before_time(out, door);
  char* columns_end = out.at;
  out.put(kRipGapBeforeTime);
  out.stamp(door.time);
  return {{start, out.at}, {columns, columns_end}};
}

// The button's line, ended by line_end (nothing or kLineEnd).
std::string_view compose_rip_door_line(Text& storage, int number, int row, std::string_view label, bool off_line,
                                       std::string_view line_end) {
  std::string_view button = T::rip_row_button(row);
  DecimalDigits digits(number);
  std::string_view hotkey = off_line ? kOffLineHotkey : digits.text();
  char* start = room(storage, button.size() + 2 * label.size() + kRipLabelSlack + kRipCommandStart.size() +
                                  hotkey.size() + kRipCommandEnd.size() + line_end.size());
  Cursor out{start};
  out.put(button);
  out.at = write_rip_button_label(label, out.at);
  out.put(kRipCommandStart);
  out.put(hotkey);
  out.put(kRipCommandEnd);
  out.put(line_end);
  return {start, out.at};
}

std::string_view compose_text_door_line(Text& storage, int number, int row, const DoorRecord& door,
                                        std::string_view columns_before_time, std::string_view line_end) {
  DecimalDigits digits(number);
  std::string_view colour = row_colour(row);
  char* start =
      room(storage, kBoxEdge.size() + kNumberWidth + colour.size() + digits.text().size() + 1 + kNameWidth +
                        columns_before_time.size() + kGap.size() + kStampWidth + kBoxEdge.size() + line_end.size());
  Cursor out{start};
  out.put(kBoxEdge);
  // The colour code goes between the aligning blanks and the digits.
  out.blanks<kNumberWidth>(kNumberWidth - std::min(kNumberWidth, digits.text().size()));
  out.put(colour);
  out.put(digits.text());
  out.put(' ');
  out.fitted(door.name, kNameWidth);
  out.put(columns_before_time);
  out.put(kGap);
  out.stamp(door.time);
  out.put(kBoxEdge);
  out.put(line_end);
  return {start, out.at};
}

// Template lines, each with its line end, joined when compiled: a run of
// them goes to its file in one piece.
template <const std::string_view&... kLines>
constexpr auto kJoinedLines = [] {
  std::array<char, ((kLines.size() + kLineEnd.size()) + ...)> bytes{};
  auto at = bytes.begin();
  for (std::string_view line : {kLines...}) {
    at = std::copy(line.begin(), line.end(), at);
    at = std::copy(kLineEnd.begin(), kLineEnd.end(), at);
  }
  return bytes;
}();

template <const std::string_view&... kLines>
constexpr std::string_view lines() {
  return {kJoinedLines<kLines...>.data(), kJoinedLines<kLines...>.size()};
}

// The two open menu files, and the text menu kept for its ANSI pages when
// the node asks for them. Each run of lines goes to its file in one piece,
// in the order the lines are written.
class Menus {
 public:
  Menus(Channels& channels, const NodeConfig& config)
      : channels_(channels), clear_screen_(config.clear_screen_on()), ansi_path_(config.ansi_menu_path),
        rip_channel_(open_menu(channels, config.rip_menu_path)), rip_(channels.writer(rip_channel_)),
        text_channel_(open_menu(channels, config.text_menu_path)), text_(channels.writer(text_channel_)) {}

  void rip(std::string_view lines) { rip_.write(lines); }
  void text(std::string_view lines) {
    text_.write(lines);
    if (!ansi_path_.empty()) text_menu_ += lines;
  }

  void door(int number, int row, const DoorRecord& door) {
    RipLabel label = compose_rip_label(label_, door);
    rip(compose_rip_door_line(line_, number, row, label.text, door.off_line(), kLineEnd));
    text(compose_text_door_line(line_, number, row, door, label.columns_before_time, kLineEnd));
  }

  void page_header() {
    if (clear_screen_) {
      rip(lines<T::ClearScreenLine>());
      text(lines<T::ClearScreenLine>());
    }
    rip(lines<T::NoPauseLine, T::RipHeader1, T::RipHeader2, T::RipHeader3, T::RipHeader4, T::RipHeader5,
              T::RipButtonStyle>());
    text(lines<T::NoPauseLine, T::TextBoxTop, T::TextTitle, T::TextLegendN, T::TextLegendA, T::TextColumnHeader,
               T::TextBoxSeparator>());
  }

  // A page of ten doors; only a page that more doors follow offers Next Page.
  void full_page_footer(bool more_follow) {
    if (more_follow) {
      rip(lines<T::RipExitMore, T::RipReList, T::RipNextPage, T::RipTimeLeft, T::RipSceneEnd, T::PauseLine>());
    } else {
      rip(lines<T::RipExitLast, T::RipReList, T::RipTimeLeft, T::RipSceneEnd, T::PauseLine>());
    }
    text(lines<T::TextBoxBottom, T::TextTimeLeft, T::PauseLine>());
  }

  // A last page of one to nine doors, without a pause.
  void short_page_footer() {
    rip(lines<T::RipButtonStyle, T::RipTimeLeft, T::RipExitLast, T::RipReList>());
    text(lines<T::TextBoxBottom, T::TextTimeLeft>());
  }

  // All written out before any takes its old file's place: a disk that
  // fills up leaves the old menus, never a new one beside an old one.
  void close() {
    channels_.flush(rip_channel_);
    channels_.flush(text_channel_);
    std::optional<AnsiPageFiles> pages;
    if (!ansi_path_.empty())
      pages.emplace(channels_, ansi_path_, ansi_pages(read_display_codes(text_menu_).pieces, {}));
    channels_.close(rip_channel_);
    channels_.close(text_channel_);
    if (pages) pages->close();
  }

 private:
  static Real open_menu(Channels& channels, std::string_view path) {
    Real channel = channels.lowest_free();
    channels.open(path, OpenMode::kWriting, channel);
    return channel;
  }

  Channels& channels_;
  bool clear_screen_;
  std::string_view ansi_path_;
  std::string text_menu_;
  Text line_;   // room for a door's line, reused from door to door
  Text label_;  // room for a RIP button's label before its escapes
  Real rip_channel_;
  Channels::Writer rip_;
  Real text_channel_;
  Channels::Writer text_;
};

}  // namespace

Text rip_door_line(int number, int row, const DoorRecord& door) {
  Text label_room;
  Text line_room;
  return Text(
      compose_rip_door_line(line_room, number, row, compose_rip_label(label_room, door).text, door.off_line(), {}));
}

Text text_door_line(int number, int row, const DoorRecord& door) {
  Text label_room;
  Text line_room;
  RipLabel label = compose_rip_label(label_room, door);
  return Text(compose_text_door_line(line_room, number, row, door, label.columns_before_time, {}));
}

void write_menus(Channels& channels, Console& console, const NodeConfig& config, const DoorList& list) {
  Menus menus(channels, config);
  menus.page_header();
  int row = 0;
  for (int i = 1; i <= list.count; ++i) {
    ++row;
    menus.door(i, row, list.door(i));
    console.write(".");
    if (i % kDoorsPerPage == 0) {
      bool more_follow = i < list.count;
      menus.full_page_footer(more_follow);
      if (more_follow) menus.page_header();
      row = 0;
    }
  }
  if (row > 0) menus.short_page_footer();
  // Written in every case, also after a full last page's own scene end.
  menus.rip(lines<T::RipSceneEnd>());
  menus.close();
}

}  // namespace vestrel
