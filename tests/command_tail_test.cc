// The command tail: leading blanks gone, a-z upper-cased, cut at a CR.
#include "builder/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_util.h"

namespace vestrel {
namespace {

struct Row {
  std::string line;
  std::string tail;
};

TEST(CommandTail, FromTheCommandLine) {
  const std::vector<Row> rows = {
      {" *05 #02 /nr", "*05 #02 /NR"},
      {"  *05 #02 /nr  ", "*05 #02 /NR  "},
      {"*05", "*05"},
      {"", ""},
      {"    ", ""},
      {"\tabc", "\tABC"},
      {"/bd /Nr", "/BD /NR"},
      {"\x82"
       "abc\xe1",
       "\x82"
       "ABC\xe1"},
      {"*05 #02\r/nr", "*05 #02"},
      {"abc \r\n", "ABC "},
      {"\r*05", ""},
      {"a-z{}~", "A-Z{}~"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("\"" + testing::visible(row.line) + "\"");
    EXPECT_EQ(command_tail(row.line), row.tail);
  }
}

struct ArgsRow {
  std::vector<const char*> argv;
  std::string tail;
};

TEST(CommandTail, FromArgumentsJoinedByBlanks) {
  const std::vector<ArgsRow> rows = {
      {{"vestrel"}, ""},
      {{"vestrel", "*05", "#02", "/nr"}, "*05 #02 /NR"},
      {{"vestrel", "*05 #02"}, "*05 #02"},
      {{"vestrel", " *05", "x "}, "*05 X "},
      {{"vestrel", "", "*05"}, "*05"},
      {{"vestrel", "*05", ""}, "*05 "},
  };
  for (const auto& row : rows) {
    std::string shown;
    for (const char* a : row.argv) shown += std::string("[") + a + "]";
    SCOPED_TRACE(shown);
    EXPECT_EQ(command_tail(static_cast<int>(row.argv.size()), row.argv.data()), row.tail);
  }
}

}  // namespace
}  // namespace vestrel
