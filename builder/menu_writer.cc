// Composing door lines and laying the menus out in pages.
#include "builder/menu_writer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "builder/menu_templates.h"
#include "builder/rip_text.h"
#include "common/ansi_page_files.h"
#include "common/ansi_pages.h"
#include "common/display_codes.h"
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
Text fitted(std::string_view text, std::size_t width) {
  Text column(text.substr(0, width));
  column.resize(width, ' ');
  return column;
}

Text times_used_column(Integer times_used) {
  Text digits = std::to_string(times_used);
  if (digits.size() > kTimesUsedWidth) digits = kTooManyUses;
  return blanks(static_cast<long>(kTimesUsedWidth - digits.size())) + digits;
}

// A shorter date or time is written whole, moving what follows to the left.
Text stamp_column(std::string_view stamp) { return Text(stamp.substr(0, kStampWidth)); }

// The columns after the name, alike in both menus but for the gap before the time.
Text usage_columns(const DoorRecord& door, std::string_view gap_before_time) {
  return fitted(door.last_user, kLastUserWidth) + times_used_column(door.times_used) + Text(kGap) + door.graphics +
         Text(kGap) + stamp_column(door.date) + Text(gap_before_time) + stamp_column(door.time);
}

// The two open menu files, and the text menu kept for its ANSI pages when
// the node asks for them.
class Menus {
 public:
  Menus(Channels& channels, const NodeConfig& config)
      : channels_(channels), clear_screen_(config.clear_screen_on()), ansi_path_(config.ansi_menu_path) {
    rip_ = channels_.lowest_free();
    channels_.open(config.rip_menu_path, OpenMode::kWriting, rip_);
    text_ = channels_.lowest_free();
    channels_.open(config.text_menu_path, OpenMode::kWriting, text_);
  }

  void rip(std::string_view line) { channels_.write_line(rip_, line); }
  void text(std::string_view line) {
    channels_.write_line(text_, line);
    if (!ansi_path_.empty()) {
      text_menu_ += line;
      text_menu_ += "\r\n";
    }
  }

  void page_header() {
    if (clear_screen_) {
      rip(T::ClearScreenLine);
      text(T::ClearScreenLine);
    }
    for (std::string_view line : {T::NoPauseLine, T::RipHeader1, T::RipHeader2, T::RipHeader3, T::RipHeader4,
                                  T::RipHeader5, T::RipButtonStyle}) {
      rip(line);
    }
    for (std::string_view line : {T::NoPauseLine, T::TextBoxTop, T::TextTitle, T::TextLegendN, T::TextLegendA,
                                  T::TextColumnHeader, T::TextBoxSeparator}) {
      text(line);
    }
  }

  // A page of ten doors; only a page that more doors follow offers Next Page.
  void full_page_footer(bool more_follow) {
    rip(more_follow ? T::RipExitMore : T::RipExitLast);
    rip(T::RipReList);
    if (more_follow) rip(T::RipNextPage);
    for (std::string_view line : {T::RipTimeLeft, T::RipSceneEnd, T::PauseLine}) rip(line);
    for (std::string_view line : {T::TextBoxBottom, T::TextTimeLeft, T::PauseLine}) text(line);
  }

  // A last page of one to nine doors, without a pause.
  void short_page_footer() {
    for (std::string_view line : {T::RipButtonStyle, T::RipTimeLeft, T::RipExitLast, T::RipReList}) rip(line);
    for (std::string_view line : {T::TextBoxBottom, T::TextTimeLeft}) text(line);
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
  Channels& channels_;
  bool clear_screen_;
  std::string_view ansi_path_;
  std::string text_menu_;
  Real rip_ = 0;
  Real text_ = 0;
};

}  // namespace

Text rip_door_line(int number, int row, const DoorRecord& door) {
  Text hotkey = door.off_line() ? Text(kOffLineHotkey) : std::to_string(number);
  // Fitted first, so that the escapes take no column of the label.
  Text label = fitted(door.name, kRipNameWidth) + usage_columns(door, kRipGapBeforeTime);
  return Text(T::rip_row_button(row)) + rip_button_label(label) + "<>S" + hotkey + "^M";
}

Text text_door_line(int number, int row, const DoorRecord& door) {
  Text digits = std::to_string(number);
  // The colour code goes between the aligning blanks and the digits.
  Text aligning = blanks(static_cast<long>(kNumberWidth - std::min(kNumberWidth, digits.size())));
  Text name = fitted(door.name, kRipNameWidth).substr(0, kNameWidth);
  return Text(kBoxEdge) + aligning + Text(row_colour(row)) + digits + " " + name + usage_columns(door, kGap) +
         Text(kBoxEdge);
}

void write_menus(Channels& channels, Console& console, const NodeConfig& config, const DoorList& list) {
  Menus menus(channels, config);
  menus.page_header();
  int row = 0;
  for (int i = 1; i <= list.count; ++i) {
    ++row;
    menus.rip(rip_door_line(i, row, list.door(i)));
    menus.text(text_door_line(i, row, list.door(i)));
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
  menus.rip(T::RipSceneEnd);
  menus.close();
}

}  // namespace vestrel
