// The door list file: six lines a door, the normalisations of a rewrite,
// the quoting of values that would not read back, and the list's limits.
#include "common/door_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::string_literals;
using testing::read_file;
using testing::TempDir;
using testing::visible;
using testing::write_file;

DoorRecord door(Text name, Text last_user, Integer times_used, Text graphics, Text date, Text time) {
  return DoorRecord{std::move(name),     std::move(last_user), times_used,
                    std::move(graphics), std::move(date),      std::move(time)};
}

// The six lines of one door as the plain form writes them.
std::string six_lines(const std::string& name, const std::string& user, const std::string& times,
                      const std::string& graphics, const std::string& date, const std::string& time) {
  return name + "\r\n" + user + "\r\n" + times + "\r\n" + graphics + "\r\n" + date + "\r\n" + time + "\r\n";
}

class DoorListTest : public ::testing::Test {
 protected:
  std::string list_path() const { return dir / "vestrel.dat"; }

  DoorList read_bytes(const std::string& bytes) {
    write_file(list_path(), bytes);
    return read_door_list(channels, list_path());
  }

  std::string write_list(const DoorList& list) {
    write_door_list(channels, list_path(), list);
    return read_file(list_path());
  }

  // The failure of reading these bytes; the file must stay as it was.
  Failure read_failure(const std::string& bytes) {
    write_file(list_path(), bytes);
    std::optional<Failure> failure = testing::failure_of([&] { read_door_list(channels, list_path()); });
    channels.abandon_all();
    EXPECT_TRUE(failure.has_value()) << "no failure";
    EXPECT_BYTES_EQ(bytes, read_file(list_path()));
    return failure.value_or(Failure(FailureCode::kIllegalFunctionCall));
  }

  TempDir dir;
  Channels channels{system_file_system()};
};

TEST_F(DoorListTest, WriterBytesForASmallList) {
  DoorList list;
  list.count = 3;
  list.door(1) = door("Chess", "NoBody", 0, "NAR", "00-00", "00:00");
  list.door(2) = door("Trade Wars 2002", "JOHN SMITH", 123, "A  ", "03-03", "10:42");
  list.door(3) = door("LORD", "** OFF LINE **", -5, "   ", "12-31", "23:59");
  EXPECT_BYTES_EQ(testing::fixture("door_list_three.dat"), write_list(list));
  EXPECT_BYTES_EQ(six_lines("Chess", "NoBody", " 0 ", "NAR", "00-00", "00:00") +
                      six_lines("Trade Wars 2002", "JOHN SMITH", " 123 ", "A  ", "03-03", "10:42") +
                      six_lines("LORD", "** OFF LINE **", "-5 ", "   ", "12-31", "23:59"),
                  read_file(list_path()));
}

TEST_F(DoorListTest, ReadsTheWrittenList) {
  write_file(list_path(), testing::fixture("door_list_three.dat"));
  DoorList list = read_door_list(channels, list_path());
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.door(1), door("Chess", "NoBody", 0, "NAR", "00-00", "00:00"));
  EXPECT_EQ(list.door(2), door("Trade Wars 2002", "JOHN SMITH", 123, "A  ", "03-03", "10:42"));
  EXPECT_EQ(list.door(3), door("LORD", "** OFF LINE **", -5, "   ", "12-31", "23:59"));
  EXPECT_TRUE(list.door(3).off_line());
  EXPECT_FALSE(list.door(2).off_line());
  EXPECT_EQ(channels.lowest_free(), 1.0f);  // closed after reading
}

TEST_F(DoorListTest, OneRecord) {
  DoorList list = read_bytes(six_lines("Chess", "NoBody", " 7 ", "N", "01-02", "03:04"));
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.door(1), door("Chess", "NoBody", 7, "N  ", "01-02", "03:04"));
}

TEST_F(DoorListTest, EmptyFileHasNoDoors) {
  DoorList list = read_bytes("");
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(write_list(list), "");
}

TEST_F(DoorListTest, MissingFileIsFailure53) {
  auto failure = testing::failure_of([&] { read_door_list(channels, list_path()); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 53);
  EXPECT_EQ(failure->file(), list_path());
}

std::string many_doors(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += six_lines("Door " + std::to_string(i), "User " + std::to_string(i), " " + std::to_string(i) + " ", "NAR",
                       "01-01", "12:00");
  }
  return bytes;
}

TEST_F(DoorListTest, AHundredDoorsFillTheList) {
  std::string bytes = many_doors(100);
  DoorList list = read_bytes(bytes);
  ASSERT_EQ(list.count, 100);
  EXPECT_EQ(list.door(1).name, "Door 1");
  EXPECT_EQ(list.door(100), door("Door 100", "User 100", 100, "NAR", "01-01", "12:00"));
  EXPECT_EQ(list.door(0), DoorRecord{});  // slot 0 is never used
  EXPECT_BYTES_EQ(bytes, write_list(list));
}

TEST_F(DoorListTest, FieldsAcrossTheEdgeOfAReadBlock) {
  // A first door of just under one block, so that each shift puts the edge
  // in another place of the second door: inside a value, between CR and LF,
  // inside the number, right after a line end.
  const std::string second = six_lines("Legend of the Red Dragon", "Dana Ortiz", " 137 ", "NA ", "02-08", "05:13");
  for (std::size_t shift = 0; shift <= 52; ++shift) {
    SCOPED_TRACE("the second door starts " + std::to_string(shift) + " bytes before the edge");
    std::string first = six_lines(std::string(kReadBlockSize - shift - 29, 'x'), "U", " 1 ", "NAR", "01-01", "12:00");
    ASSERT_EQ(first.size() + shift, kReadBlockSize);
    DoorList list = read_bytes(first + second);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.door(1).name.size(), kReadBlockSize - shift - 29);
    EXPECT_EQ(list.door(2), door("Legend of the Red Dragon", "Dana Ortiz", 137, "NA ", "02-08", "05:13"));
  }
}

TEST_F(DoorListTest, AFailureOfTheCallersOwnIsNotTheFiles) {
  write_file(list_path(), many_doors(3));
  std::vector<int> told;
  auto failure = testing::failure_of([&] {
    read_door_list(channels, list_path(), [&](int number) {
      told.push_back(number);
      if (number == 2) throw Failure(FailureCode::kDeviceIoError);
    });
  });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), 57);
  EXPECT_EQ(failure->file(), "");
  EXPECT_EQ(failure->door(), 0);
  EXPECT_EQ(told, (std::vector<int>{1, 2}));
  EXPECT_EQ(channels.lowest_free(), 1.0f);  // the list's channel is closed
}

TEST_F(DoorListTest, MoreThanAHundredDoorsIsRefused) {
  Failure failure = read_failure(many_doors(101));
  EXPECT_EQ(failure.number(), 9);
  EXPECT_EQ(failure.door(), 101);
  EXPECT_EQ(failure.file(), list_path());
  EXPECT_EQ(channels.lowest_free(), 1.0f);
}

TEST_F(DoorListTest, AFinalEmptyLineFailsOnTheExtraRecordsSecondField) {
  Failure failure = read_failure(many_doors(2) + "\r\n");
  EXPECT_EQ(failure.number(), 62);
  EXPECT_EQ(failure.door(), 3);
  EXPECT_EQ(failure.file(), list_path());
  EXPECT_EQ(failure.describe(), "Input past end of file (error 62), file " + list_path() + ", door 3");
}

TEST_F(DoorListTest, AFileEndingInsideARecordFails) {
  for (int lines = 1; lines <= 5; ++lines) {
    SCOPED_TRACE(lines);
    std::string record = many_doors(1);
    std::string cut = record;
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = cut.find("\r\n", at) + 2;
    Failure failure = read_failure(record + cut.substr(0, at));
    EXPECT_EQ(failure.number(), 62);
    EXPECT_EQ(failure.door(), 2);
  }
}

// Where the n-th line (from 0) of bytes begins.
std::size_t line_start(const std::string& bytes, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = bytes.find("\r\n", at) + 2;
  return at;
}

// The fixture's three doors cut at every byte of the last: where the data
// ends before a byte of door 3's time line, door 3 is left out and the
// strict reader's failure told; a cut inside the time line keeps the door
// with the time as far as it goes, as the strict reader reads it.
TEST_F(DoorListTest, WholeDoorsOfAListCutAtEveryByteOfItsLastDoor) {
  const std::string full = testing::fixture("door_list_three.dat");
  const std::size_t last_door = line_start(full, 12);
  const std::size_t time_line = line_start(full, 17);
  const DoorList uncut = read_bytes(full);
  for (std::size_t cut = last_door; cut <= full.size(); ++cut) {
    const std::string bytes = full.substr(0, cut);
    SCOPED_TRACE(visible(bytes.substr(last_door)));
    write_file(list_path(), bytes);
    WholeDoors read = read_whole_doors(channels, list_path());
    std::optional<Failure> strict = testing::failure_of([&] { read_door_list(channels, list_path()); });
    channels.abandon_all();
    EXPECT_EQ(channels.lowest_free(), 1.0f);
    EXPECT_EQ(read.list.door(1), uncut.door(1));
    EXPECT_EQ(read.list.door(2), uncut.door(2));
    if (cut > last_door && cut <= time_line) {
      EXPECT_EQ(read.list.count, 2);
      ASSERT_TRUE(read.cut.has_value());
      EXPECT_EQ(read.cut->describe(), "Input past end of file (error 62), file " + list_path() + ", door 3");
      ASSERT_TRUE(strict.has_value());
      EXPECT_EQ(strict->describe(), read.cut->describe());
      // Nothing of the cut door stays to be taken by a door added in its slot.
      EXPECT_EQ(read.list.door(3), DoorRecord{});
    } else {
      EXPECT_FALSE(read.cut.has_value());
      EXPECT_FALSE(strict.has_value());
      EXPECT_EQ(read.list.count, cut == last_door ? 2 : 3);
      if (cut > time_line) {
        DoorRecord expected = uncut.door(3);
        expected.time = full.substr(time_line, std::min(cut, full.size() - 2) - time_line);
        EXPECT_EQ(read.list.door(3), expected);
      }
    }
    EXPECT_BYTES_EQ(bytes, read_file(list_path()));
  }
}

// Only the last door can be cut short; any other fault leaves no door out,
// since the doors after one left out would change their numbers.
TEST_F(DoorListTest, WholeDoorsRaiseEveryOtherFailure) {
  struct Row {
    const char* name;
    std::string bytes;
    int number;
    int door;
  };
  const Row rows[] = {
      {"TimesUsedOutOfRange", many_doors(1) + six_lines("A", "B", " 32768 ", "N", "01-01", "00:00") + many_doors(1), 6,
       2},
      {"OutOfRangeInTheCutDoor", many_doors(2) + "A\r\nB\r\n 32768 \r\n", 6, 3},
      {"MoreThanAHundredDoors", many_doors(101), 9, 101},
      {"MoreThanAHundredTheLastCut", many_doors(100) + "A\r\n", 9, 101},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    write_file(list_path(), row.bytes);
    std::optional<Failure> failure = testing::failure_of([&] { read_whole_doors(channels, list_path()); });
    channels.abandon_all();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), row.number);
    EXPECT_EQ(failure->door(), row.door);
    EXPECT_EQ(failure->file(), list_path());
    EXPECT_EQ(channels.lowest_free(), 1.0f);
  }
}

TEST_F(DoorListTest, TimesUsedRange) {
  EXPECT_EQ(read_bytes(six_lines("A", "B", " 32767 ", "N", "01-01", "00:00")).door(1).times_used, 32767);
  EXPECT_EQ(read_bytes(six_lines("A", "B", "-32768 ", "N", "01-01", "00:00")).door(1).times_used, -32768);
  EXPECT_EQ(read_bytes(six_lines("A", "B", "", "N", "01-01", "00:00")).door(1).times_used, 0);
  EXPECT_EQ(read_bytes(six_lines("A", "B", "12", "N", "01-01", "00:00")).door(1).times_used, 12);
  Failure failure = read_failure(many_doors(1) + six_lines("A", "B", " 32768 ", "N", "01-01", "00:00"));
  EXPECT_EQ(failure.number(), 6);
  EXPECT_EQ(failure.message(), "Overflow");
  EXPECT_EQ(failure.door(), 2);
}

struct NormalRow {
  const char* name;
  std::string line;  // the name line as it stands in the file
  std::string name_read;
};

TEST_F(DoorListTest, NamesLoseOuterBlanks) {
  const std::vector<NormalRow> rows = {
      {"outer blanks", "  Chess  Club  ", "Chess  Club"},
      {"leading tab", "\tChess", "Chess"},
      {"no blanks", "Chess", "Chess"},
      {"only blanks", "   ", ""},
      {"a NUL inside", "Ch\0ess"s, "Chess"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DoorList list = read_bytes(six_lines(row.line, "NoBody", " 0 ", "N", "01-01", "00:00"));
    EXPECT_EQ(list.door(1).name, row.name_read);
    // A rewrite writes the normalised form, which reads back unchanged.
    EXPECT_BYTES_EQ(six_lines(row.name_read, "NoBody", " 0 ", "N  ", "01-01", "00:00"), write_list(list));
  }
}

TEST_F(DoorListTest, GraphicsAbilityIsFittedToThree) {
  const std::vector<NormalRow> rows = {
      {"blank A blank", " A ", "A  "},  {"NAR", "NAR", "NAR"},          {"three blanks", "   ", "   "},
      {"three NULs", "\0\0\0"s, "   "}, {"too long", "NARX", "NAR"},    {"empty", "", "   "},
      {"two letters", "AR", "AR "},     {"blank inside", "N R", "N R"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DoorList list = read_bytes(six_lines("Chess", "NoBody", " 0 ", row.line, "01-01", "00:00"));
    EXPECT_EQ(visible(list.door(1).graphics), visible(row.name_read));
    EXPECT_BYTES_EQ(six_lines("Chess", "NoBody", " 0 ", row.name_read, "01-01", "00:00"), write_list(list));
  }
}

TEST_F(DoorListTest, OffLineMarkerAnywhereInTheLastUser) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {"** OFF LINE **", true},
      {"Down: ** OFF LINE ** till May", true},
      {"xx** OFF LINE **", true},
      {"** off line **", false},
      {"** OFF LINE *", false},
      {"NoBody", false},
      {"", false},
  };
  for (const auto& [user, off] : rows) {
    SCOPED_TRACE(user);
    DoorList list = read_bytes(six_lines("Chess", user, " 0 ", "N", "01-01", "00:00"));
    EXPECT_EQ(list.door(1).off_line(), off);
  }
}

struct QuoteRow {
  const char* name;
  std::string value;
  std::string line;       // as written
  std::string read_back;  // as read from that line
};

TEST(DoorListLine, OrdinaryValuesAsTheyStandOthersQuoted) {
  const std::vector<QuoteRow> rows = {
      {"a word", "Chess", "Chess", "Chess"},
      {"empty", "", "", ""},
      {"quotes inside", "The \"Pit\"", "The \"Pit\"", "The \"Pit\""},
      {"quote at the end", "Pit\"", "Pit\"", "Pit\""},
      {"apostrophe", "Joe's Bar", "Joe's Bar", "Joe's Bar"},
      {"outer blanks, normalised on reading", "  Chess  ", "  Chess  ", "Chess"},
      {"three blanks", "   ", "   ", ""},
      {"above 127", "Caf\x82", "Caf\x82", "Caf\x82"},
      {"a comma", "Smith, John", "\"Smith, John\"", "Smith, John"},
      {"a comma last", "Smith,", "\"Smith,\"", "Smith,"},
      {"a leading quote", "\"Pit\" Fight", "\"'Pit' Fight\"", "'Pit' Fight"},
      {"a quote after leading blanks", "  \"Pit", "\"  'Pit\"", "  'Pit"},
      {"a quote after a NUL", "\0\"Pit"s, "\"\0'Pit\""s, "'Pit"},
      {"a CR LF", "two\r\nlines", "\"two\r\nlines\"", "two\r\nlines"},
      {"a lone LF", "a\nb", "\"a\nb\"", "a\nb"},
      {"a lone CR", "a\rb", "\"a\rb\"", "a\rb"},
      {"a comma and a quote inside", "a,\"b\"", "\"a,'b'\"", "a,'b'"},
      {"a comma keeps outer blanks", " a,b ", "\" a,b \"", " a,b "},
      {"a long value", "Legend of the Red Dragon II", "Legend of the Red Dragon II", "Legend of the Red Dragon II"},
      {"a comma far in", "Legend of the Red Dragon, II", "\"Legend of the Red Dragon, II\"",
       "Legend of the Red Dragon, II"},
      {"a line end on the sixteenth byte", "Legend of the R\nd", "\"Legend of the R\nd\"", "Legend of the R\nd"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(visible(door_list_line(row.value)), visible(row.line));
    std::string bytes = row.line + "\r\nNext\r\n";
    TextSource source(bytes);
    EXPECT_EQ(visible(read_text_field(source)), visible(row.read_back));
    EXPECT_EQ(read_text_field(source), "Next");  // the value took exactly its own line
  }
}

TEST_F(DoorListTest, QuotedValuesSurviveARoundTrip) {
  DoorList list;
  list.count = 2;
  list.door(1) = door("Smith, John's \"Pit\"", "\"Evil\" Caller, Esq.", 7, "NAR", "01-01", "00:00");
  list.door(2) = door("Chess", "NoBody", 1, "A  ", "02-02", "01:01");
  std::string bytes = write_list(list);
  EXPECT_BYTES_EQ("\"Smith, John's 'Pit'\"\r\n\"'Evil' Caller, Esq.\"\r\n 7 \r\nNAR\r\n01-01\r\n00:00\r\n" +
                      six_lines("Chess", "NoBody", " 1 ", "A  ", "02-02", "01:01"),
                  bytes);
  DoorList back = read_door_list(channels, list_path());
  ASSERT_EQ(back.count, 2);
  EXPECT_EQ(back.door(1), door("Smith, John's 'Pit'", "'Evil' Caller, Esq.", 7, "NAR", "01-01", "00:00"));
  EXPECT_EQ(back.door(2), list.door(2));
  // A second round changes nothing more.
  EXPECT_BYTES_EQ(bytes, write_list(back));
}

TEST_F(DoorListTest, RoundTripKeepsEveryField) {
  DoorList list;
  list.count = 4;
  list.door(1) = door("NEW DOOR", "NoBody", 0, "   ", "00-00", "00:00");
  list.door(2) = door("Legend of the Red Dragon v4", "A Caller With A Long Name", 32767, "NAR", "12-31", "23:59");
  list.door(3) = door("Pit", "** OFF LINE **", -32768, "N  ", "02-29", "00:00");
  list.door(4) = door("\x82t\x82", "J\x81rgen", -1, "R  ", "06-15", "12:30");
  std::string bytes = write_list(list);
  DoorList back = read_door_list(channels, list_path());
  ASSERT_EQ(back.count, 4);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.door(i), list.door(i));
  }
  EXPECT_BYTES_EQ(bytes, write_list(back));
}

TEST_F(DoorListTest, UnsetGraphicsAbilityWritesItsNulBytesAndReadsAsBlanks) {
  DoorList list;
  list.count = 1;
  list.door(1) = door("Chess", "NoBody", 0, kUnsetGraphics, "00-00", "00:00");
  EXPECT_BYTES_EQ(six_lines("Chess", "NoBody", " 0 ", "\0\0\0"s, "00-00", "00:00"), write_list(list));
  EXPECT_EQ(read_door_list(channels, list_path()).door(1).graphics, "   ");
}

TEST_F(DoorListTest, WritingReplacesALongerList) {
  write_file(list_path(), many_doors(50));
  DoorList list;
  list.count = 1;
  list.door(1) = door("Chess", "NoBody", 0, "N  ", "00-00", "00:00");
  EXPECT_BYTES_EQ(six_lines("Chess", "NoBody", " 0 ", "N  ", "00-00", "00:00"), write_list(list));
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"vestrel.dat"});
}

TEST_F(DoorListTest, LockLiesBesideTheList) {
  std::filesystem::create_directory(dir.path() / "work");
  auto lock = lock_door_list(system_file_system(), dir / "work\\VESTREL.DAT");
  EXPECT_NE(lock, nullptr);
  EXPECT_EQ(testing::list_dir(dir.path() / "work"), std::vector<std::string>{"vestrel.lck"});
}

}  // namespace
}  // namespace vestrel
