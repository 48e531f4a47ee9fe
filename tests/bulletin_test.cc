// The text bulletin read back through the display-code reader: the text
// menu's box on every page, the rows as worked out by hand, and names that
// stay text whatever they hold.
#include "stats/bulletin.h"

#include <gtest/gtest.h>

#include "common/display_codes.h"
#include "common/text_menu_layout.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

// The text each line shows, and the codes it holds, line by line.
struct ShownLine {
  std::string text;
  std::vector<std::string> codes;  // colours and screen controls, as written
};

std::vector<ShownLine> shown_lines(std::string_view bulletin) {
  MenuReading reading = read_display_codes(bulletin);
  EXPECT_FALSE(reading.problem) << reading.problem->reason;
  std::vector<ShownLine> lines(1);
  for (const Piece& piece : reading.pieces) {
    if (piece.kind == PieceKind::kLineEnd) lines.emplace_back();
    else if (piece.kind == PieceKind::kText) lines.back().text += piece.bytes;
    else lines.back().codes.emplace_back(piece.bytes);
  }
  EXPECT_TRUE(lines.back().text.empty() && lines.back().codes.empty()) << "no line end at the end";
  lines.pop_back();
  return lines;
}

const std::string kBar(1, '\xDB');
std::string bar(int blocks) {
  std::string out;
  for (int i = 0; i < blocks; ++i) out += kBar;
  return out;
}

UsageTally small_tally() {
  UsageTally tally;
  tally.plays = 7;
  tally.top_doors = {{"Trade Wars", 3, 1}, {"LORD", 2, 2}, {"Chess", 1, 3}, {"Gone Door", 1, 3}};
  tally.top_callers = {{"Ann", 7, 1}};
  tally.unplayed = {{4, "Usurper", true}, {5, "Empty", false}, {6, "Six", false}};
  tally.hours[13] = 2;
  tally.hours[20] = 5;
  tally.weekdays[0] = 4;
  tally.weekdays[6] = 3;
  return tally;
}

TEST(TextBulletin, EveryPageIsTheTextMenusBox) {
  Text bulletin = text_bulletin(small_tally(), BulletinHeading{10, "December 2026", true});
  std::vector<ShownLine> lines = shown_lines(bulletin);
  int pages = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + testing::visible(lines[i].text));
    const ShownLine& line = lines[i];
    if (line.codes == std::vector<std::string>{"@0B@", "@CLS@"}) {
      // A page: clear, no pause, the box's top, three heading lines, the separator.
      ++pages;
      ASSERT_LT(i + 6, lines.size());
      EXPECT_EQ(lines[i + 1].codes, std::vector<std::string>{"@NOPAUSE@"});
      EXPECT_EQ(lines[i + 2].text, " \xDA" + std::string(73, '\xC4') + "\xBF");
      EXPECT_EQ(lines[i + 3].codes, (std::vector<std::string>{"@0B@", "@0C@", "@0B@"}));
      EXPECT_EQ(lines[i + 6].text, " \xC3" + std::string(73, '\xC4') + "\xB4");
      // Every page but the last ends in a pause after the box's bottom.
      if (pages > 1) {
        EXPECT_EQ(lines[i - 1].codes, std::vector<std::string>{"@PAUSE@"});
        EXPECT_EQ(lines[i - 2].text, " \xC0" + std::string(73, '\xC4') + "\xD9");
      }
      continue;
    }
    if (line.text.empty()) continue;
    EXPECT_EQ(line.text.size(), 76u);
    EXPECT_EQ(line.text[0], ' ');
  }
  // Doors, callers, unplayed doors, hours, days.
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(lines.back().text, " \xC0" + std::string(73, '\xC4') + "\xD9");
  EXPECT_TRUE(bulletin.ends_with("\xD9\r\n"));
}

// The interior of each row line of the page whose title holds title.
std::vector<std::string> rows_of(std::string_view bulletin, std::string_view title) {
  std::vector<ShownLine> lines = shown_lines(bulletin);
  std::vector<std::string> rows;
  bool in_part = false, past_separator = false;
  for (const ShownLine& line : lines) {
    if (line.text.find(title) != std::string::npos) in_part = true;
    if (!in_part) continue;
    if (line.text.starts_with(" \xC3")) {
      past_separator = true;
      continue;
    }
    if (line.text.starts_with(" \xC0")) break;
    if (past_separator) rows.push_back(line.text.substr(2, 73));
  }
  return rows;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(TextBulletin, RowsAsWorkedOutByHand) {
  Text bulletin = text_bulletin(small_tally(), BulletinHeading{10, "December 2026", false});
  std::vector<std::string> doors = rows_of(bulletin, "Top 10 Doors");
  ASSERT_EQ(doors.size(), 4u);
  // Rank, name in 24 columns, plays, share of all plays, 25 blocks for the most.
  EXPECT_EQ(trimmed(doors[0]), "   1  Trade Wars                     3  42.9%  " + bar(25));
  EXPECT_EQ(trimmed(doors[1]), "   2  LORD                           2  28.6%  " + bar(17));
  EXPECT_EQ(trimmed(doors[2]), "   3  Chess                          1  14.3%  " + bar(8));
  EXPECT_EQ(trimmed(doors[3]), "   3  Gone Door                      1  14.3%  " + bar(8));

  std::vector<std::string> unplayed = rows_of(bulletin, "Doors Nobody Played");
  // Down the left column first.
  ASSERT_EQ(unplayed.size(), 2u);
  EXPECT_EQ(trimmed(unplayed[0]), "   4 Usurper                  (off)     6 Six");
  EXPECT_EQ(trimmed(unplayed[1]), "   5 Empty");

  std::vector<std::string> hours = rows_of(bulletin, "Busiest Hours");
  ASSERT_EQ(hours.size(), 12u);
  EXPECT_EQ(trimmed(hours[1]), " 01:00       0                        13:00       2 " + bar(8));
  EXPECT_EQ(trimmed(hours[8]), " 08:00       0                        20:00       5 " + bar(20));

  std::vector<std::string> days = rows_of(bulletin, "Busiest Days of the Week");
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(trimmed(days[0]), " Monday           4  " + bar(51));
  EXPECT_EQ(trimmed(days[6]), " Sunday           3  " + bar(38));
  EXPECT_EQ(trimmed(days[3]), " Thursday         0");
}

TEST(TextBulletin, ALongPartGoesOnOverPages) {
  UsageTally tally = small_tally();
  tally.top_doors.clear();
  for (int i = 1; i <= 25; ++i) tally.top_doors.push_back({"Door " + std::to_string(i), 30 - i, i});
  Text bulletin = text_bulletin(tally, BulletinHeading{25, "All time", false});
  std::vector<ShownLine> lines = shown_lines(bulletin);
  int titles = 0;
  for (const ShownLine& line : lines) titles += line.text.find("Top 25 Doors") != std::string::npos;
  EXPECT_EQ(titles, 3);  // 12, 12 and 1 rows
  EXPECT_EQ(rows_of(bulletin, "Top 25 Doors").size(), kBulletinRowsPerPage);
}

// The most pages a bulletin can take, so that a run removes the file of
// every page a longer run before could have left: the largest top of doors
// (gone from the list since) and of callers, and a full list unplayed.
TEST(TextBulletin, TheLargestBulletinTakesTheMostPages) {
  UsageTally tally = small_tally();
  tally.top_doors.clear();
  tally.top_callers.clear();
  tally.unplayed.clear();
  for (int i = 1; i <= 100; ++i) {
    tally.top_doors.push_back({"Gone " + std::to_string(i), 1, 1});
    tally.top_callers.push_back({"Caller " + std::to_string(i), 1, 1});
    tally.unplayed.push_back({i, "Door " + std::to_string(i), false});
  }
  std::vector<Text> pages = text_bulletin_pages(tally, BulletinHeading{100, "All time", false});
  EXPECT_EQ(pages.size(), static_cast<std::size_t>(kMostBulletinPages));
  // Joined, each page after the first follows a pause line.
  EXPECT_EQ(
      text_bulletin(pages), pages[0] + "@PAUSE@\r\n" + pages[1] + [&] {
        Text rest;
        for (std::size_t i = 2; i < pages.size(); ++i) rest += "@PAUSE@\r\n" + pages[i];
        return rest;
      }());
}

TEST(TextBulletin, WithoutALogOnlyDoorsFromTheListsCounts) {
  UsageTally tally = small_tally();
  tally.from_log = false;
  tally.top_callers.clear();
  Text bulletin = text_bulletin(tally, BulletinHeading{10, "ignored", false});
  EXPECT_NE(bulletin.find("All time, from the door list's counts"), std::string::npos);
  EXPECT_EQ(bulletin.find("ignored"), std::string::npos);
  EXPECT_EQ(bulletin.find("Callers"), std::string::npos);
  EXPECT_EQ(bulletin.find("Busiest"), std::string::npos);
  EXPECT_NE(bulletin.find("Doors Nobody Played"), std::string::npos);
}

TEST(TextBulletin, EmptyPartsSaySo) {
  UsageTally tally;
  DoorList none;
  Text bulletin = text_bulletin(tally, BulletinHeading{10, "Today, 2026-12-13", false});
  EXPECT_EQ(trimmed(rows_of(bulletin, "Top 10 Doors").at(0)), "Nobody played a door in this period.");
  EXPECT_EQ(trimmed(rows_of(bulletin, "Doors Nobody Played").at(0)), "Every door was played.");
}

// Names that would be codes, controls or markup anywhere come out as text
// with those bytes as '?': the bulletin holds the same codes as one of
// plain names.
TEST(TextBulletin, NamesAreOnlyText) {
  const std::string hostile[] = {"@0F@Bright",
                                 "@CLS@",
                                 "@PAUSE@x",
                                 "@EXEC:evil@",
                                 "\x1b[2J\x1b]0;t\x07",
                                 "Tab\there",
                                 "a@b",
                                 "<b>&amp;",
                                 "\x7f\x01\r\n",
                                 "|04Pipe|UN",
                                 "%UN%TL",
                                 "100% Fun",
                                 "\x01"
                                 "CAnsi"};
  UsageTally bad = small_tally();
  UsageTally plain = small_tally();
  bad.top_doors.clear();
  plain.top_doors.clear();
  bad.top_callers.clear();
  plain.top_callers.clear();
  bad.unplayed.clear();
  plain.unplayed.clear();
  int number = 0;
  for (const std::string& name : hostile) {
    bad.top_doors.push_back({name, 1, 1});
    bad.top_callers.push_back({name, 1, 1});
    bad.unplayed.push_back({++number, name, false});
    std::string same_length(name.size(), 'x');
    plain.top_doors.push_back({same_length, 1, 1});
    plain.top_callers.push_back({same_length, 1, 1});
    plain.unplayed.push_back({number, same_length, false});
  }
  BulletinHeading heading{10, "All time", false};
  Text bulletin = text_bulletin(bad, heading);
  std::vector<ShownLine> bad_lines = shown_lines(bulletin);
  std::vector<ShownLine> plain_lines = shown_lines(text_bulletin(plain, heading));
  ASSERT_EQ(bad_lines.size(), plain_lines.size());
  for (std::size_t i = 0; i < bad_lines.size(); ++i) {
    EXPECT_EQ(bad_lines[i].codes, plain_lines[i].codes) << testing::visible(bad_lines[i].text);
    EXPECT_EQ(bad_lines[i].text.size(), plain_lines[i].text.size());
  }
  for (char c : bulletin) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 32 || c == '\r' || c == '\n') << static_cast<int>(byte);
    EXPECT_NE(byte, 127);
  }
  EXPECT_NE(bulletin.find("?0F?Bright"), std::string::npos);
  EXPECT_NE(bulletin.find("?EXEC:evil?"), std::string::npos);
  EXPECT_NE(bulletin.find("Tab?here"), std::string::npos);
  EXPECT_NE(bulletin.find("?04Pipe?UN"), std::string::npos);
  EXPECT_NE(bulletin.find("?UN?TL"), std::string::npos);
  EXPECT_NE(bulletin.find("100% Fun"), std::string::npos);
  EXPECT_EQ(bulletin.find("%UN"), std::string::npos);
  EXPECT_EQ(bulletin.find('|'), std::string::npos);
}

}  // namespace
}  // namespace vestrel
