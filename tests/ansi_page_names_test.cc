// The ANSI pages' files: each page's name beside the first, and a first
// name that a later page would bear refused.
#include "common/ansi_page_names.h"

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

struct NameCase {
  const char* first;
  int page;
  const char* name;
};

TEST(AnsiPageNames, PageNames) {
  const NameCase cases[] = {
      {"C:\\NODE1\\VESTREL.ANS", 1, "C:\\NODE1\\VESTREL.ANS"},
      {"C:\\NODE1\\VESTREL.ANS", 2, "C:\\NODE1\\VESTREL2.ANS"},
      {"C:\\NODE1\\VESTREL.ANS", 9, "C:\\NODE1\\VESTREL9.ANS"},
      {"C:\\NODE1\\VESTREL.ANS", 10, "C:\\NODE1\\VESTRE10.ANS"},
      {"MENU.ANS", 2, "MENU2.ANS"},
      {"MENU.ANS", 10, "MENU10.ANS"},
      {"menu", 3, "menu3"},                          // no extension
      {"C:\\NODE.1\\MENU", 2, "C:\\NODE.1\\MENU2"},  // the dot of a directory is no extension's
      {"C:MENU.ANS", 4, "C:MENU4.ANS"},
      {"/srv/bbs/node1/vestrel.ans", 2, "/srv/bbs/node1/vestrel2.ans"},
      {"LONGMENUNAME.ANS", 2, "LONGMEN2.ANS"},
      {"LONGMENUNAME.ANS", 10, "LONGME10.ANS"},
      {"VESTREL1.ANS", 10, "VESTRE10.ANS"},
      {"MENU.TXT.ANS", 2, "MENU.TX2.ANS"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " page " + std::to_string(c.page));
    EXPECT_EQ(ansi_page_name(c.first, c.page), c.name);
  }
}

TEST(AnsiPageNames, NameThatALaterPageWouldBearIsRefused) {
  for (const char* first : {"VESTREL2.ANS", "C:\\NODE1\\ABCDEFG9.ANS", "ABCDEF10.ANS", "abcdefg5"}) {
    SCOPED_TRACE(first);
    try {
      check_ansi_page_names(first);
      FAIL() << "accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number(), 52);
      EXPECT_EQ(failure.file(), first);
    }
  }
  for (const char* first : {"VESTREL.ANS", "VESTREL1.ANS", "ABCDEFG0.ANS", "ABCDEF11.ANS", "MENU2.ANS", "VESTREL22"}) {
    SCOPED_TRACE(first);
    EXPECT_NO_THROW(check_ansi_page_names(first));
  }
  // Only the pages a menu has count: two pages leave page 9's name free.
  EXPECT_NO_THROW(check_ansi_page_names("ABCDEFG9.ANS", 2));
  EXPECT_THROW(check_ansi_page_names("ABCDEFG2.ANS", 2), Failure);
}

}  // namespace
}  // namespace vestrel
