// Both menus against golden files, and the door lines column by column.
#include "builder/menu_writer.h"

#include "builder/menu_templates.h"
#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using testing::TempDir;

struct MenuCase {
  const char* name;  // fixtures menus/NAME.dat, .rip and .bbs
  int doors;
  bool clear_screen;
};

class MenuGolden : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuGolden, BothMenusByteForByte) {
  const MenuCase& c = GetParam();
  std::string case_name = std::string("menus/") + c.name;
  Channels channels(system_file_system());
  DoorList list = read_door_list(channels, testing::fixture_path(case_name + ".dat"));
  ASSERT_EQ(list.count, c.doors);

  TempDir dir;
  NodeConfig config{dir.path().string(), "", dir / "VL.RIP", dir / "VL.BBS", c.clear_screen ? "Y" : "", ""};
  testing::FakeTerminal terminal;
  Console console(terminal);
  write_menus(channels, console, config, list);

  EXPECT_BYTES_EQ(testing::fixture(case_name + ".rip"), testing::read_file(dir / "VL.RIP"));
  EXPECT_BYTES_EQ(testing::fixture(case_name + ".bbs"), testing::read_file(dir / "VL.BBS"));
  EXPECT_EQ(terminal.screen, std::string(static_cast<std::size_t>(c.doors), '.'));
  EXPECT_EQ(channels.lowest_free(), 1) << "both menus closed";
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuGolden,
                         ::testing::Values(MenuCase{"empty", 0, false}, MenuCase{"one", 1, false},
                                           MenuCase{"nine", 9, false}, MenuCase{"ten", 10, false},
                                           MenuCase{"eleven", 11, false}, MenuCase{"hundred", 100, false},
                                           MenuCase{"clear_screen", 11, true},
                                           // off line, names of 24 to 26, Reset, a short date
                                           MenuCase{"fields", 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

DoorRecord chess() { return {"Chess", "Ann Caller", 42, "NA ", "03-03", "10:41"}; }

TEST(MenuWriter, RipDoorLineIsButtonLabelAndHostCommand) {
  Text line = rip_door_line(7, 7, chess());
  EXPECT_EQ(line, Text(MenuTemplates::RipRowButton7) + "Chess" + std::string(20, ' ') + "Ann Caller" +
                      std::string(10, ' ') + "   42" + "  NA   03-03   10:41" + "<>S7^M");
  EXPECT_EQ(line.size(), 94u);
  EXPECT_EQ(rip_door_line(100, 10, chess()).size(), 96u);
  EXPECT_TRUE(rip_door_line(100, 10, chess()).ends_with("<>S100^M"));
}

TEST(MenuWriter, OffLineDoorSendsTheReListCommand) {
  for (const char* last_user : {"** OFF LINE **", "gone ** OFF LINE ** now"}) {
    SCOPED_TRACE(last_user);
    DoorRecord door = chess();
    door.last_user = last_user;
    EXPECT_TRUE(rip_door_line(23, 3, door).ends_with("<>SL^M"));
    EXPECT_NE(text_door_line(23, 3, door).find(std::string(last_user).substr(0, 20)), std::string::npos);
  }
  DoorRecord almost = chess();
  almost.last_user = "** OFF LINE *";
  EXPECT_TRUE(rip_door_line(23, 3, almost).ends_with("<>S23^M"));
}

TEST(MenuWriter, TextDoorLineAlignsTheNumberBehindItsColour) {
  EXPECT_TRUE(text_door_line(7, 7, chess()).starts_with("@0B@ \xB3  @0F@7 Chess"));
  EXPECT_TRUE(text_door_line(42, 2, chess()).starts_with("@0B@ \xB3 @0A@42 Chess"));
  EXPECT_TRUE(text_door_line(100, 10, chess()).starts_with("@0B@ \xB3@0A@100 Chess"));
  for (int number : {1, 10, 100}) EXPECT_EQ(text_door_line(number, 1, chess()).size(), 88u);
}

TEST(MenuWriter, TimesUsedFitsFiveColumnsOrReadsReset) {
  const std::pair<Integer, const char*> cases[] = {
      {0, "    0"}, {42, "   42"}, {32767, "32767"}, {-9999, "-9999"}, {-10000, "Reset"}, {-32768, "Reset"},
  };
  for (const auto& [used, column] : cases) {
    SCOPED_TRACE(used);
    DoorRecord door = chess();
    door.times_used = used;
    // Interior columns 49 to 53 of the text line; the same five in the RIP label.
    EXPECT_EQ(text_door_line(5, 1, door).substr(6 + 4 + 48, 5), column);
    EXPECT_EQ(rip_door_line(5, 1, door).substr(18 + 45, 5), column);
  }
}

// Counts what a menu writer opens and commits, in order.
class RecordingFileSystem : public testing::ForwardingFileSystem {
 public:
  RecordingFileSystem() : ForwardingFileSystem(system_file_system()) {}
  std::vector<std::string> events;

  std::unique_ptr<WritableFile> open_replace(std::string_view p) override {
    events.push_back("open " + name(p));
    return std::make_unique<Recorded>(real_.open_replace(p), name(p), events);
  }

 private:
  static std::string name(std::string_view p) { return std::string(p.substr(p.find_last_of("/\\") + 1)); }
  struct Recorded : WritableFile {
    Recorded(std::unique_ptr<WritableFile> real, std::string name, std::vector<std::string>& events)
        : real(std::move(real)), name(std::move(name)), events(events) {}
    void write(const char* bytes, std::size_t size) override { real->write(bytes, size); }
    void commit() override {
      events.push_back("close " + name);
      real->commit();
    }
    void abandon() override { real->abandon(); }
    std::unique_ptr<WritableFile> real;
    std::string name;
    std::vector<std::string>& events;
  };
};

TEST(MenuWriter, RipMenuIsOpenedFirstAndClosedFirst) {
  TempDir dir;
  RecordingFileSystem files;
  Channels channels(files);
  testing::FakeTerminal terminal;
  Console console(terminal);
  DoorList list;
  list.count = 1;
  list.door(1) = chess();
  write_menus(channels, console, {"", "", dir / "VL.RIP", dir / "VL.BBS", "", ""}, list);
  EXPECT_EQ(files.events, (std::vector<std::string>{"open VL.RIP", "open VL.BBS", "close VL.RIP", "close VL.BBS"}));
}

TEST(MenuWriter, MissingDirectoryIsPathNotFound) {
  TempDir dir;
  testing::write_file(dir / "VL.RIP", "old rip\r\n");
  Channels channels(system_file_system());
  testing::FakeTerminal terminal;
  Console console(terminal);
  DoorList list;
  try {
    write_menus(channels, console, {"", "", dir / "VL.RIP", dir / "NOWHERE/VL.BBS", "", ""}, list);
    FAIL() << "the text menu was opened";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), FailureCode::kPathNotFound);
    EXPECT_EQ(failure.file(), dir / "NOWHERE/VL.BBS");
  }
  channels.abandon_all();
  EXPECT_EQ(testing::read_file(dir / "VL.RIP"), "old rip\r\n");
  EXPECT_EQ(testing::list_dir(dir.path()), std::vector<std::string>{"VL.RIP"});
}

}  // namespace
}  // namespace vestrel
