// Composing door lines and laying the menus out in pages.
#include "builder/menu_writer.h"

#include <algorithm>
#include <initializer_list>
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

// Padded with blanks or cut to exactly width characters.
void append_fitted(Text& out, std::string_view text, std::size_t width) {
  text = text.substr(0, std::min(width, text.size()));
  out += text;
  out.append(width - text.size(), ' ');
}

void append_times_used(Text& out, Integer times_used) {
  DecimalDigits digits(times_used);
  std::string_view shown = digits.text().size() > kTimesUsedWidth ? kTooManyUses : digits.text();
  out.append(kTimesUsedWidth - shown.size(), ' ');
  out += shown;
}

// A shorter date or time is written whole, moving what follows to the left.
void append_stamp(Text& out, std::string_view stamp) { out += stamp.substr(0, std::min(kStampWidth, stamp.size())); }

// The columns after the name up to the date, alike in both menus; the menus
// differ in the gap before the time that follows.
void append_columns_before_time(Text& out, const DoorRecord& door) {
  append_fitted(out, door.last_user, kLastUserWidth);
  append_times_used(out, door.times_used);
  out += kGap;
  out += door.graphics;
  out += kGap;
  append_stamp(out, door.date);
}

// label is room for the button's label before its escapes.
void append_rip_door_line(Text& out, Text& label, int number, int row, const DoorRecord& door,
                          std::string_view columns_before_time) {
  // Fitted first, so that the escapes take no column of the label.
  label.clear();
  append_fitted(label, door.name, kRipNameWidth);
  label += columns_before_time;
  label += kRipGapBeforeTime;
  append_stamp(label, door.time);
  out += T::rip_row_button(row);
  append_rip_button_label(out, label);
  out += "<>S";
  out += door.off_line() ? kOffLineHotkey : DecimalDigits(number).text();
  out += "^M";
}

void append_text_door_line(Text& out, int number, int row, const DoorRecord& door,
                           std::string_view columns_before_time) {
  DecimalDigits digits(number);
  out += kBoxEdge;
  // The colour code goes between the aligning blanks and the digits.
  out.append(kNumberWidth - std::min(kNumberWidth, digits.text().size()), ' ');
  out += row_colour(row);
  out += digits.text();
  out += ' ';
  append_fitted(out, door.name, kNameWidth);
  out += columns_before_time;
  out += kGap;
  append_stamp(out, door.time);
  out += kBoxEdge;
}

// The two open menu files, and the text menu kept for its ANSI pages when
// the node asks for them. Each run of lines goes to its file in one piece,
// in the order the lines are written.
class Menus {
 public:
  Menus(Channels& channels, const NodeConfig& config)
      : channels_(channels), clear_screen_(config.clear_screen_on()), ansi_path_(config.ansi_menu_path) {
    rip_ = channels_.lowest_free();
    channels_.open(config.rip_menu_path, OpenMode::kWriting, rip_);
    text_ = channels_.lowest_free();
    channels_.open(config.text_menu_path, OpenMode::kWriting, text_);
  }

  void rip(std::initializer_list<std::string_view> lines) { send(rip_, append_lines(lines)); }
  void text(std::initializer_list<std::string_view> lines) { send(text_, append_lines(lines)); }

  void door(int number, int row, const DoorRecord& door) {
    columns_.clear();
    append_columns_before_time(columns_, door);
    lines_.clear();
    append_rip_door_line(lines_, label_, number, row, door, columns_);
    lines_ += kLineEnd;
    send(rip_, lines_);
    lines_.clear();
    append_text_door_line(lines_, number, row, door, columns_);
    lines_ += kLineEnd;
    send(text_, lines_);
  }

  void page_header() {
    if (clear_screen_) {
      rip({T::ClearScreenLine});
      text({T::ClearScreenLine});
    }
    rip({T::NoPauseLine, T::RipHeader1, T::RipHeader2, T::RipHeader3, T::RipHeader4, T::RipHeader5, T::RipButtonStyle});
    text({T::NoPauseLine, T::TextBoxTop, T::TextTitle, T::TextLegendN, T::TextLegendA, T::TextColumnHeader,
          T::TextBoxSeparator});
  }

  // A page of ten doors; only a page that more doors follow offers Next Page.
  void full_page_footer(bool more_follow) {
    rip({more_follow ? T::RipExitMore : T::RipExitLast, T::RipReList});
    if (more_follow) rip({T::RipNextPage});
    rip({T::RipTimeLeft, T::RipSceneEnd, T::PauseLine});
    text({T::TextBoxBottom, T::TextTimeLeft, T::PauseLine});
  }

  // A last page of one to nine doors, without a pause.
  void short_page_footer() {
    rip({T::RipButtonStyle, T::RipTimeLeft, T::RipExitLast, T::RipReList});
    text({T::TextBoxBottom, T::TextTimeLeft});
  }

  // All written out before any takes its old file's place: a disk that
  // fills up leaves the old menus, never a new one beside an old one.
  void close() {
    channels_.flush(rip_);
    channels_.flush(text_);
    std::optional<AnsiPageFiles> pages;
    if (!ansi_path_.empty())
      pages.emplace(channels_, ansi_path_, ansi_pages(read_display_codes(text_menu_).pieces, {}));
    channels_.close(rip_);
    channels_.close(text_);
    if (pages) pages->close();
  }

 private:
  const Text& append_lines(std::initializer_list<std::string_view> lines) {
    lines_.clear();
    for (std::string_view line : lines) {
      lines_ += line;
      lines_ += kLineEnd;
    }
    return lines_;
  }

  void send(Real channel, std::string_view lines) {
    channels_.write_text(channel, lines);
    if (channel == text_ && !ansi_path_.empty()) text_menu_ += lines;
  }

  Channels& channels_;
  bool clear_screen_;
  std::string_view ansi_path_;
  std::string text_menu_;
  Text lines_;  // the lines on their way, room reused from one run to the next
  Text label_;  // a RIP button's label before its escapes
  Text columns_;
  Real rip_ = 0;
  Real text_ = 0;
};

}  // namespace

Text rip_door_line(int number, int row, const DoorRecord& door) {
  Text columns;
  append_columns_before_time(columns, door);
  Text line;
  Text label;
  append_rip_door_line(line, label, number, row, door, columns);
  return line;
}

Text text_door_line(int number, int row, const DoorRecord& door) {
  Text columns;
  append_columns_before_time(columns, door);
  Text line;
  append_text_door_line(line, number, row, door, columns);
  return line;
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
  menus.rip({T::RipSceneEnd});
  menus.close();
}

}  // namespace vestrel
