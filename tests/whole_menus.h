// Reading a node's two menus back: both whole, laid out page by page for the
// number of doors, and what each door line shows, column by column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "builder/menu_templates.h"

namespace vestrel::testing {

// One door as both menus show it; the columns keep their padding.
struct MenuDoor {
  std::string name;        // 25 columns, as a RIP terminal shows it
  std::string last_user;   // 20 columns
  std::string times_used;  // 5 columns: right-aligned digits or "Reset"
  std::string graphics;    // 3 columns
  std::string date;        // 5 columns
  std::string time;        // 5 columns
  std::string hotkey;      // the door number, or "L" when off line
};

struct MenuReading {
  std::string fault;  // empty when both menus are whole
  std::vector<MenuDoor> doors;
};

namespace menu_detail {

// The lines of a file that ends with CR LF, or a fault.
inline bool split_lines(std::string_view bytes, std::vector<std::string_view>& lines, std::string& fault) {
  while (!bytes.empty()) {
    std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) {
      fault = "a last line without CR LF";
      return false;
    }
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return true;
}

// One entry of the layout: a fixed line, or door number's line in row.
struct Slot {
  std::string_view fixed;
  int number = 0;
  int row = 0;
};

// The layout of ten doors a page, for both files side by side.
inline void layout(int doors, bool clear_screen, std::vector<Slot>& rip, std::vector<Slot>& text) {
  using T = MenuTemplates;
  auto header = [&] {
    if (clear_screen) {
      rip.push_back({T::ClearScreenLine});
      text.push_back({T::ClearScreenLine});
    }
    for (auto line : {T::NoPauseLine, T::RipHeader1, T::RipHeader2, T::RipHeader3, T::RipHeader4, T::RipHeader5,
                      T::RipButtonStyle}) {
      rip.push_back({line});
    }
    for (auto line : {T::NoPauseLine, T::TextBoxTop, T::TextTitle, T::TextLegendN, T::TextLegendA, T::TextColumnHeader,
                      T::TextBoxSeparator}) {
      text.push_back({line});
    }
  };
  header();
  int row = 0;
  for (int number = 1; number <= doors; ++number) {
    ++row;
    rip.push_back({{}, number, row});
    text.push_back({{}, number, row});
    if (row == 10) {
      bool more = number < doors;
      rip.push_back({more ? T::RipExitMore : T::RipExitLast});
      rip.push_back({T::RipReList});
      if (more) rip.push_back({T::RipNextPage});
      for (auto line : {T::RipTimeLeft, T::RipSceneEnd, T::PauseLine}) rip.push_back({line});
      for (auto line : {T::TextBoxBottom, T::TextTimeLeft, T::PauseLine}) text.push_back({line});
      if (more) header();
      row = 0;
    }
  }
  if (row > 0) {
    for (auto line : {T::RipButtonStyle, T::RipTimeLeft, T::RipExitLast, T::RipReList}) rip.push_back({line});
    for (auto line : {T::TextBoxBottom, T::TextTimeLeft}) text.push_back({line});
  }
  rip.push_back({T::RipSceneEnd});
}

// Takes exactly expected from the front of line.
inline bool take(std::string_view& line, std::string_view expected) {
  if (line.substr(0, expected.size()) != expected) return false;
  line.remove_prefix(expected.size());
  return true;
}

inline bool take_column(std::string_view& line, std::size_t width, std::string& column) {
  if (line.size() < width) return false;
  column = std::string(line.substr(0, width));
  line.remove_prefix(width);
  return true;
}

inline bool times_column_reads(std::string_view column) {
  if (column == "Reset") return true;
  std::size_t first = column.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::string_view digits = column.substr(first);
  if (digits.front() == '-') digits.remove_prefix(1);
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// What a RIP terminal shows of a button's text up to its "<>": the label,
// with "\|", "\!" and "\\" shown as the character after the backslash.
// line is left at the "<>".
inline std::string shown_label(std::string_view& line) {
  std::string shown;
  while (!line.empty() && !line.starts_with("<>")) {
    if (line.front() == '\\' && line.size() > 1 && std::string_view("|!\\").find(line[1]) != std::string_view::npos) {
      line.remove_prefix(1);
    }
    shown += line.front();
    line.remove_prefix(1);
  }
  return shown;
}

// The RIP door line: button of the row, label of 70 columns, host command.
inline bool read_rip_door(std::string_view line, int row, MenuDoor& door) {
  if (!take(line, MenuTemplates::rip_row_button(row))) return false;
  std::string shown = shown_label(line);
  std::string_view label = shown;
  bool read = take_column(label, 25, door.name) && take_column(label, 20, door.last_user) &&
              take_column(label, 5, door.times_used) && take(label, "  ") && take_column(label, 3, door.graphics) &&
              take(label, "  ") && take_column(label, 5, door.date) && take(label, "   ") &&
              take_column(label, 5, door.time) && label.empty() && take(line, "<>S") && line.ends_with("^M");
  if (!read) return false;
  door.hotkey = std::string(line.substr(0, line.size() - 2));
  return times_column_reads(door.times_used);
}

// A "<>" that the text menu shows reads "<\xAF" on a RIP button.
inline std::string as_rip_shows(std::string_view text) {
  std::string shown(text);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (shown[i] == '>' && shown[i - 1] == '<') shown[i] = '\xAF';
  }
  return shown;
}

// The text door line must show what the RIP door line shows.
inline bool text_door_agrees(std::string_view line, int number, int row, const MenuDoor& door) {
  std::string digits = std::to_string(number);
  std::string aligned =
      std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + (row % 2 ? "@0F@" : "@0A@") + digits;
  std::string expected = std::string(MenuTemplates::TextBoxEdge) + aligned + " " + door.name.substr(0, 24) +
                         door.last_user + door.times_used + "  " + door.graphics + "  " + door.date + "  " + door.time +
                         std::string(MenuTemplates::TextBoxEdge);
  return as_rip_shows(line) == expected;
}

}  // namespace menu_detail

// Both menus of one run, read back for a list of door_count doors.
inline MenuReading read_whole_menus(std::string_view rip, std::string_view text, int door_count, bool clear_screen) {
  using namespace menu_detail;
  MenuReading reading;
  std::vector<std::string_view> rip_lines, text_lines;
  if (!split_lines(rip, rip_lines, reading.fault)) {
    reading.fault = "RIP menu: " + reading.fault;
    return reading;
  }
  if (!split_lines(text, text_lines, reading.fault)) {
    reading.fault = "text menu: " + reading.fault;
    return reading;
  }
  std::vector<Slot> rip_layout, text_layout;
  layout(door_count, clear_screen, rip_layout, text_layout);
  if (rip_lines.size() != rip_layout.size()) {
    reading.fault =
        "RIP menu of " + std::to_string(rip_lines.size()) + " lines, not " + std::to_string(rip_layout.size());
    return reading;
  }
  if (text_lines.size() != text_layout.size()) {
    reading.fault =
        "text menu of " + std::to_string(text_lines.size()) + " lines, not " + std::to_string(text_layout.size());
    return reading;
  }
  for (std::size_t i = 0; i < rip_layout.size(); ++i) {
    const Slot& slot = rip_layout[i];
    if (slot.number == 0) {
      if (rip_lines[i] != slot.fixed) {
        reading.fault = "RIP menu line " + std::to_string(i + 1) + " is not the fixed line of the layout";
        return reading;
      }
      continue;
    }
    MenuDoor door;
    if (!read_rip_door(rip_lines[i], slot.row, door)) {
      reading.fault = "RIP menu line " + std::to_string(i + 1) + " is not door " + std::to_string(slot.number);
      return reading;
    }
    reading.doors.push_back(door);
  }
  for (std::size_t i = 0; i < text_layout.size(); ++i) {
    const Slot& slot = text_layout[i];
    bool agrees = slot.number == 0 ? text_lines[i] == slot.fixed
                                   : text_door_agrees(text_lines[i], slot.number, slot.row,
                                                      reading.doors[static_cast<std::size_t>(slot.number - 1)]);
    if (!agrees) {
      reading.fault = "text menu line " + std::to_string(i + 1) + " does not agree with the layout and the RIP menu";
      return reading;
    }
  }
  return reading;
}

}  // namespace vestrel::testing
