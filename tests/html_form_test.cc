// The web page: only its own markup, one <pre> a page, the text as the
// screen shows it.
#include "common/html_form.h"

#include <regex>
#include <set>

#include "common/ansi_form.h"
#include "common/cp437.h"
#include "tests/ansi_screen.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

std::vector<std::string> tags_of(const std::string& html) {
  std::vector<std::string> tags;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    std::size_t end = html.find_first_of(" >", at);
    tags.push_back(html.substr(at + 1, end - at - 1));
  }
  return tags;
}

// The text of each <pre>, markup taken out and entities read.
std::vector<std::string> page_texts(const std::string& html) {
  std::vector<std::string> pages;
  for (std::size_t at = html.find("<pre>"); at != std::string::npos; at = html.find("<pre>", at + 1)) {
    std::size_t end = html.find("</pre>", at);
    std::string inner = html.substr(at + 5, end - at - 5);
    inner = std::regex_replace(inner, std::regex("<[^>]*>"), "");
    for (auto [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
      inner = std::regex_replace(inner, std::regex(entity), character);
    }
    pages.push_back(inner);
  }
  return pages;
}

std::string door_line(std::string name, std::string user) {
  name.resize(24, ' ');
  user.resize(20, ' ');
  return "@0B@ \xB3  @0F@1 " + name + user + "   12  NA   12-05  22:17@0B@ \xB3\r\n";
}

// Names that would be markup, references, scripts or display codes, in a
// door line, in the caller's values and in the title: all of it text.
TEST(HtmlForm, NothingFromTheMenuIsMarkup) {
  std::string menu = door_line("<script>x()</script>", "&amp;\"'<b>@CLS@\x01\x1b") + "@FIRST@ @LEFT@ <i>x</i> &lt;\r\n";
  ShowRules rules;
  rules.fill = true;
  rules.caller = CallerValues{"</pre><script>", "<!--"};
  std::string html = html_form(read_display_codes(menu).pieces, rules, "C:\\<img src=x>&.BBS");

  const std::set<std::string> ours{"!DOCTYPE", "html", "/html", "head", "/head", "meta", "title", "/title", "style",
                                   "/style",   "body", "/body", "h2",   "/h2",   "pre",  "/pre",  "span",   "/span"};
  for (const std::string& tag : tags_of(html)) EXPECT_TRUE(ours.count(tag)) << "<" << tag;
  for (const char* outside : {"url(", "@import", "<script", "<!--"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(html.find("<title>C:\\&lt;img src=x&gt;&amp;.BBS</title>"), std::string::npos);
  std::vector<std::string> pages = page_texts(html);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("<script>x()</script>"), std::string::npos) << pages[0];
  // Control bytes show as the PC's glyphs for them.
  EXPECT_NE(pages[0].find("&amp;\"'<b>@CLS@\u263A\u2190"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("</pre><script> <!-- <i>x</i> &lt;"), std::string::npos) << pages[0];
}

// One <pre> a page, each holding what the screen shows on that page.
TEST(HtmlForm, PagesHoldWhatTheScreenShows) {
  struct Case {
    const char* menu;
    std::size_t pages;
  };
  for (Case c : {Case{"clear_screen.bbs", 2}, Case{"eleven.bbs", 2}, Case{"hundred.bbs", 10}, Case{"empty.bbs", 1}}) {
    SCOPED_TRACE(c.menu);
    std::string menu = testing::fixture(std::string("menus/") + c.menu);
    std::vector<Piece> pieces = read_display_codes(menu).pieces;
    std::vector<std::string> pages = page_texts(html_form(pieces, ShowRules{}, c.menu));
    ASSERT_EQ(pages.size(), c.pages);
    // The ANSI form, played with a clear screen at each page's end, gives the same pages.
    ShowRules rules;
    std::string split;
    for (const Piece& piece : pieces) {
      if (piece.kind == PieceKind::kPause) {
        split += "@CLS@";
      } else {
        split += piece.bytes;
      }
    }
    testing::PlayedScreen screen = testing::play_ansi(ansi_form(read_display_codes(split).pieces, rules));
    std::vector<std::string> screens;
    for (const testing::ScreenPage& page : screen.pages) {
      std::string text;
      for (std::size_t r = 0; r < page.rows.size(); ++r) {
        std::string row = page.text(r);
        if (r + 1 == page.rows.size() && row.empty()) break;
        text += cp437_to_utf8(row) + "\n";
      }
      if (text.find_first_not_of(" \n") != std::string::npos) screens.push_back(text);
    }
    ASSERT_EQ(screens.size(), c.pages);
    for (std::size_t p = 0; p < c.pages; ++p) {
      std::string shown = std::regex_replace(pages[p], std::regex(" +\n"), "\n");
      EXPECT_EQ(shown, screens[p]) << "page " << p + 1;
    }
  }
}

TEST(HtmlForm, ColoursAsClassesOfThePalette) {
  std::string html =
      html_form(read_display_codes("@0C@red@1E@yellow on blue@F1@blinking@07@").pieces, ShowRules{}, "t");
  EXPECT_NE(html.find("<span class=\"f12 b0\">red</span><span class=\"f14 b1\">yellow on blue</span>"
                      "<span class=\"f1 b7\">blinking</span>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find(".f12{color:#ff5555}"), std::string::npos);
  EXPECT_NE(html.find(".b1{background:#0000aa}"), std::string::npos);
  EXPECT_NE(html.find(".f6{color:#aa5500}"), std::string::npos);
}

}  // namespace
}  // namespace vestrel
