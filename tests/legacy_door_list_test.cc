// Reading the five-line door list, and telling it from a list already in the six-line form.
#include "converter/legacy_door_list.h"

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

// A door of the earlier form.
std::string five_lines(std::string_view name, std::string_view date = "03-04", std::string_view time = "10:41") {
  return std::string(name) + "\r\nAnn\r\n 7 \r\n" + std::string(date) + "\r\n" + std::string(time) + "\r\n";
}

std::string five_line_doors(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += five_lines("Door " + std::to_string(i));
  return bytes;
}

// A door of the current form.
std::string six_lines(std::string_view name, std::string_view graphics) {
  return std::string(name) + "\r\nNoBody\r\n 0 \r\n" + std::string(graphics) + "\r\n00-00\r\n00:00\r\n";
}

// One-word names: read as a number, a name with a blank would leave its
// second word for the next field and shift the five-line reading.
std::string six_line_doors(int count, std::string_view graphics) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += six_lines("Door" + std::to_string(i), graphics);
  return bytes;
}

// The first lines of a list, each with its CR LF.
std::string first_lines(std::string_view bytes, int lines) {
  std::size_t end = 0;
  for (int i = 0; i < lines; ++i) end = bytes.find('\n', end) + 1;
  return std::string(bytes.substr(0, end));
}

LegacyDoorList read_bytes(const TempDir& dir, std::string_view bytes) {
  testing::write_file(dir / "vestrel.dat", bytes);
  Channels channels(system_file_system());
  LegacyDoorList legacy = read_legacy_door_list(channels, dir / "vestrel.dat");
  channels.close_all();
  return legacy;
}

TEST(LegacyDoorList, ReadsFiveFieldsADoorAsTheFieldRuleGivesThem) {
  TempDir dir;
  LegacyDoorList legacy = read_bytes(dir,
                                     "  Chess  \r\nAnn Smith\r\n  12  \r\n03-04\r\n10:41\r\n"
                                     "Go\r\n** OFF LINE **\r\n-5\r\n12-31\r\n23:59");
  EXPECT_EQ(legacy.form, ListForm::kEarlier);
  EXPECT_EQ(legacy.doors, 2);
  ASSERT_EQ(legacy.list.count, 2);
  EXPECT_EQ(legacy.list.door(1), (DoorRecord{"Chess", "Ann Smith", 12, kUnsetGraphics, "03-04", "10:41"}));
  EXPECT_EQ(legacy.list.door(2), (DoorRecord{"Go", "** OFF LINE **", -5, kUnsetGraphics, "12-31", "23:59"}));
}

TEST(LegacyDoorList, CommaInANameShiftsTheLaterFields) {
  TempDir dir;
  testing::write_file(dir / "vestrel.dat", "Chess, Deluxe\r\nAnn\r\n 7 \r\n03-04\r\n10:41\r\n");
  Channels channels(system_file_system());
  Real channel = channels.lowest_free();
  channels.open(dir / "vestrel.dat", OpenMode::kReading, channel);
  // The text after the comma becomes the last user, and so on down the door.
  EXPECT_EQ(read_legacy_door_record(channels, channel),
            (DoorRecord{"Chess", "Deluxe", 0, kUnsetGraphics, "7", "03-04"}));
  EXPECT_EQ(channels.read_text_field(channel), "10:41");
  EXPECT_TRUE(channels.at_end(channel));
  channels.close(channel);
}

TEST(LegacyDoorList, KeepsAHundredDoorsAndCountsTheRest) {
  TempDir dir;
  LegacyDoorList legacy = read_bytes(dir, five_line_doors(101));
  EXPECT_EQ(legacy.form, ListForm::kEarlier);
  EXPECT_EQ(legacy.doors, 101);
  EXPECT_EQ(legacy.list.count, kDoorCapacity);
  EXPECT_EQ(legacy.list.door(100).name, "Door 100");
}

// The form told by the content of the line after times used.
struct FormCase {
  const char* name;
  std::string bytes;
  ListForm form;
};

class LegacyListForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(LegacyListForm, IsToldByTheLineAfterTimesUsed) {
  TempDir dir;
  EXPECT_EQ(read_bytes(dir, GetParam().bytes).form, GetParam().form);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LegacyListForm,
    ::testing::Values(
        FormCase{"Empty", "", ListForm::kEarlier}, FormCase{"EarlierOneDoor", five_line_doors(1), ListForm::kEarlier},
        // Thirty lines read whole as five six-line doors too, but line 4 holds a date.
        FormCase{"EarlierThatReadsBothWays", five_line_doors(6), ListForm::kEarlier},
        FormCase{"EarlierWithAnEmptyFirstDate", five_lines("Chess", "") + five_line_doors(5), ListForm::kEarlier},
        FormCase{"EarlierWhereEveryDateIsEmpty",
                 five_lines("Chess", "", "") + five_lines("Go", "", "") + five_lines("Tetris", "", ""),
                 ListForm::kEarlier},
        FormCase{"CurrentOneDoor", six_lines("Chess", "N R"), ListForm::kCurrent},
        FormCase{"CurrentBlankGraphics", six_line_doors(2, "   "), ListForm::kCurrent},
        FormCase{"CurrentTypedInTheEditor", six_lines("Chess", "ANS"), ListForm::kCurrent},
        FormCase{"CurrentUnsetGraphics", six_line_doors(3, std::string(3, '\0')), ListForm::kCurrent},
        // Thirty lines that read whole as six five-line doors; a GraphicsAbility stands where a date would.
        FormCase{"CurrentThatReadsBothWays", six_line_doors(5, "NAR"), ListForm::kCurrent},
        FormCase{"CurrentWithOneLetterThatReadsBothWays", six_lines("Chess", "A  ") + six_line_doors(4, "   "),
                 ListForm::kCurrent},
        // Blanks where the GraphicsAbility and a date would stand: either form fits.
        FormCase{"BlankGraphicsThatReadBothWays", six_line_doors(5, "   "), ListForm::kUndecided},
        FormCase{"EditorGraphicsThatReadBothWays", six_line_doors(5, "ANS"), ListForm::kUndecided},
        // No date looks like this, yet the file is no six-line list either.
        FormCase{"DateThatLooksLikeGraphics", five_lines("Chess", "N"), ListForm::kUndecided},
        FormCase{"CutSixLineListThatReadsAsFiveLines", first_lines(six_line_doors(2, "NAR"), 10),
                 ListForm::kUndecided}),
    [](const auto& info) { return std::string(info.param.name); });

// The five-line reading fails on a file that is no six-line list either:
// the failure stands, with the door where it happened.
struct FailureCase {
  const char* name;
  std::string bytes;
  FailureCode code;
  int door;
};

class LegacyReadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LegacyReadFailure, IsThrownWithTheDoor) {
  const FailureCase& c = GetParam();
  TempDir dir;
  try {
    read_bytes(dir, c.bytes);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), c.code);
    EXPECT_EQ(failure.door(), c.door);
    EXPECT_EQ(failure.file(), dir / "vestrel.dat");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LegacyReadFailure,
    ::testing::Values(
        FailureCase{"CutInsideADoor", five_line_doors(2) + "Door 3\r\nAnn\r\n", FailureCode::kInputPastEnd, 3},
        FailureCase{"FinalEmptyLine", five_line_doors(1) + "\r\n", FailureCode::kInputPastEnd, 2},
        FailureCase{"TimesUsedOverflow", "Chess\r\nAnn\r\n 32768 \r\n03-04\r\n10:41\r\n", FailureCode::kOverflow, 1},
        // A six-line list cut short fits neither form.
        FailureCase{"CutSixLineList", first_lines(six_line_doors(2, "NAR"), 9), FailureCode::kInputPastEnd, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LegacyDoorList, MissingFileIsFileNotFound) {
  TempDir dir;
  Channels channels(system_file_system());
  try {
    read_legacy_door_list(channels, dir / "vestrel.dat");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), FailureCode::kFileNotFound);
  }
}

}  // namespace
}  // namespace vestrel
