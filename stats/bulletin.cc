// Laying the tally out as pages of the text menu's box.
#include "stats/bulletin.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/host_codes.h"
#include "common/text_menu_layout.h"

namespace vestrel {

namespace {

using namespace text_menu;

constexpr char kBarByte = '\xDB';  // a full block
constexpr std::size_t kNameColumn = 24;
// Rank, name, plays, share, bar: "   1  Name...   1234  45.0%  ####".
constexpr std::size_t kRankWidth = 4;
constexpr std::size_t kPlaysWidth = 8;
constexpr std::size_t kShareWidth = 7;
// Bars stop a blank short of the box's edge.
constexpr std::size_t kTopBarWidth = kBoxInterior - kRankWidth - 2 - kNameColumn - kPlaysWidth - kShareWidth - 3;
// Two cells side by side, a blank between.
constexpr std::size_t kCellWidth = (kBoxInterior - 1) / 2;
constexpr std::size_t kHourLabelWidth = 6;  // " 13:00"
constexpr std::size_t kHourBarWidth = kCellWidth - kHourLabelWidth - kPlaysWidth - 2;
constexpr std::size_t kDayNameWidth = 11;  // " Wednesday" and a blank
constexpr std::size_t kDayBarWidth = kBoxInterior - kDayNameWidth - kPlaysWidth - 3;

constexpr std::string_view kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

Text padded(std::string_view text, std::size_t width) {
  Text column(text.substr(0, width));
  column.resize(width, ' ');
  return column;
}

Text right_aligned(std::string_view text, std::size_t width) {
  if (text.size() >= width) return Text(text);
  return Text(width - text.size(), ' ') + Text(text);
}

Text centred(std::string_view text, std::size_t width) {
  Text cut(text.substr(0, width));
  return padded(Text((width - cut.size()) / 2, ' ') + cut, width);
}

Text number(long value, std::size_t width) { return right_aligned(std::to_string(value), width); }

// Blocks in proportion to the largest value; one at least for any play.
Text bar(long value, long largest, std::size_t width) {
  if (value <= 0 || largest <= 0) return Text();
  auto blocks = static_cast<std::size_t>(
      (static_cast<double>(value) * static_cast<double>(width)) / static_cast<double>(largest) + 0.5);
  return Text(std::clamp<std::size_t>(blocks, 1, width), kBarByte);
}

Text share(long value, long total) {
  if (total <= 0) return Text(kShareWidth, ' ');
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", 100.0 * static_cast<double>(value) / static_cast<double>(total));
  return right_aligned(text, kShareWidth);
}

// One part of the bulletin: a title over its rows, as many pages as they take.
struct Part {
  std::string title;
  std::string subtitle;
  std::string columns;  // the header over the rows
  std::vector<Text> rows;
};

class Pages {
 public:
  explicit Pages(bool clear_screen) : clear_screen_(clear_screen) {}

  void add(const Part& part) {
    for (std::size_t start = 0; start == 0 || start < part.rows.size(); start += kBulletinRowsPerPage) {
      open_page(part);
      std::size_t end = std::min(part.rows.size(), start + kBulletinRowsPerPage);
      for (std::size_t i = start; i < end; ++i) {
        boxed(row_colour(static_cast<int>(i - start + 1)), part.rows[i]);
      }
      line(kBoxBottom);
    }
  }

  std::vector<Text> pages() && { return std::move(pages_); }

 private:
  void line(std::string_view bytes) {
    pages_.back() += bytes;
    pages_.back() += kLineEnd;
  }
  void boxed(std::string_view colour, std::string_view interior) {
    Text& text = pages_.back();
    text += kBoxEdge;
    text += colour;
    text += padded(interior, kBoxInterior);
    text += kBoxClose;
    text += kLineEnd;
  }
  void open_page(const Part& part) {
    pages_.emplace_back();
    if (clear_screen_) line(kClearScreenLine);
    line(kNoPauseLine);
    line(kBoxTop);
    boxed(kTitleColour, centred(part.title, kBoxInterior));
    boxed(kLegendColour, centred(part.subtitle, kBoxInterior));
    boxed(kLegendColour, part.columns);
    line(kBoxSeparator);
  }

  bool clear_screen_;
  std::vector<Text> pages_;
};

Part top_part(const std::string& title, const std::string& subtitle, std::string_view what,
              const std::vector<Ranked>& top, long total, std::string_view none) {
  Part part{title,
            subtitle,
            right_aligned("#", kRankWidth) + "  " + padded(what, kNameColumn) + right_aligned("Plays", kPlaysWidth) +
                right_aligned("Share", kShareWidth),
            {}};
  long largest = top.empty() ? 0 : top.front().plays;
  for (const Ranked& entry : top) {
    part.rows.push_back(number(entry.rank, kRankWidth) + "  " + padded(name_as_text(entry.name), kNameColumn) +
                        number(entry.plays, kPlaysWidth) + share(entry.plays, total) + "  " +
                        bar(entry.plays, largest, kTopBarWidth));
  }
  if (top.empty()) part.rows.emplace_back(none);
  return part;
}

Part unplayed_part(const UsageTally& tally, const std::string& subtitle) {
  Part part{"Doors Nobody Played", subtitle, "", {}};
  const std::vector<UnplayedDoor>& doors = tally.unplayed;
  // Down the left column, then the right, page by page.
  Text cell_header = right_aligned("#", 4) + " " + padded("Door", kCellWidth - 5);
  part.columns = cell_header + " " + cell_header;
  auto cell = [](const UnplayedDoor& door) {
    return padded(
        number(door.number, 4) + " " + padded(name_as_text(door.name), kNameColumn) + (door.off_line ? " (off)" : ""),
        kCellWidth);
  };
  for (std::size_t page = 0; page * 2 * kBulletinRowsPerPage < doors.size(); ++page) {
    std::size_t first = page * 2 * kBulletinRowsPerPage;
    std::size_t on_page = std::min(doors.size() - first, 2 * kBulletinRowsPerPage);
    std::size_t left = (on_page + 1) / 2;
    for (std::size_t row = 0; row < left; ++row) {
      Text line = cell(doors[first + row]);
      if (left + row < on_page) line += " " + cell(doors[first + left + row]);
      part.rows.push_back(line);
    }
  }
  if (doors.empty()) part.rows.emplace_back(tally.from_log ? "Every door was played." : "Every door has been played.");
  return part;
}

Part hours_part(const UsageTally& tally, const std::string& subtitle) {
  Part part{"Busiest Hours", subtitle, "", {}};
  Text cell_header = padded(" Hour", kHourLabelWidth) + right_aligned("Plays", kPlaysWidth);
  part.columns = padded(cell_header, kCellWidth) + " " + cell_header;
  long largest = *std::max_element(tally.hours.begin(), tally.hours.end());
  auto cell = [&](std::size_t hour) {
    char label[8];
    std::snprintf(label, sizeof label, " %02zu:00", hour);
    return padded(
        Text(label) + number(tally.hours[hour], kPlaysWidth) + " " + bar(tally.hours[hour], largest, kHourBarWidth),
        kCellWidth);
  };
  for (std::size_t hour = 0; hour < 12; ++hour) part.rows.push_back(cell(hour) + " " + cell(hour + 12));
  return part;
}

Part days_part(const UsageTally& tally, const std::string& subtitle) {
  Part part{
      "Busiest Days of the Week", subtitle, padded(" Day", kDayNameWidth) + right_aligned("Plays", kPlaysWidth), {}};
  long largest = *std::max_element(tally.weekdays.begin(), tally.weekdays.end());
  for (std::size_t day = 0; day < 7; ++day) {
    part.rows.push_back(padded(" " + std::string(kDayNames[day]), kDayNameWidth) +
                        number(tally.weekdays[day], kPlaysWidth) + "  " +
                        bar(tally.weekdays[day], largest, kDayBarWidth));
  }
  return part;
}

}  // namespace

std::vector<Text> text_bulletin_pages(const UsageTally& tally, const BulletinHeading& heading) {
  std::string top = "Top " + std::to_string(heading.top);
  std::string subtitle = tally.from_log ? heading.period : "All time, from the door list's counts";
  Pages pages(heading.clear_screen);
  pages.add(top_part(top + " Doors", subtitle, "Door", tally.top_doors, tally.plays,
                     tally.from_log ? "Nobody played a door in this period." : "No door has been played yet."));
  if (tally.from_log) {
    pages.add(top_part(top + " Callers", subtitle, "Caller", tally.top_callers, tally.plays,
                       "Nobody played a door in this period."));
  }
  pages.add(unplayed_part(tally, subtitle));
  if (tally.from_log) {
    pages.add(hours_part(tally, subtitle));
    pages.add(days_part(tally, subtitle));
  }
  return std::move(pages).pages();
}

Text text_bulletin(const std::vector<Text>& pages) {
  Text text;
  for (const Text& page : pages) {
    if (!text.empty()) {
      text += kPauseLine;
      text += kLineEnd;
    }
    text += page;
  }
  return text;
}

Text text_bulletin(const UsageTally& tally, const BulletinHeading& heading) {
  return text_bulletin(text_bulletin_pages(tally, heading));
}

}  // namespace vestrel
