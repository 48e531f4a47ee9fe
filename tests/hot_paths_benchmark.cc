// The hot paths of a vestrel run, timed with Google Benchmark: the door list
// read, both menus composed, numbers to text and back.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builder/menu_writer.h"
#include "common/ansi_form.h"
#include "common/ansi_pages.h"
#include "common/channels.h"
#include "common/console.h"
#include "common/display_codes.h"
#include "common/door_list.h"
#include "common/file_system.h"
#include "common/html_form.h"
#include "common/node_config.h"
#include "common/number_text.h"
#include "common/png_writer.h"
#include "common/terminal.h"
#include "common/text_to_number.h"
#include "viewer/rip_forms.h"

namespace vestrel {
namespace {

// The 100-door list of the golden menus.
const std::string kHundredDoors = std::string(VESTREL_FIXTURES) + "/menus/hundred.dat";

// Files whose bytes go nowhere, so that composing is timed without the disk.
class NullFileSystem : public FileSystem {
 public:
  std::string resolve(std::string_view dos_path) override { return std::string(dos_path); }
  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    return system_file_system().open_read(dos_path);
  }
  std::unique_ptr<WritableFile> open_replace(std::string_view) override { return std::make_unique<NullFile>(); }
  std::unique_ptr<WritableFile> open_append(std::string_view) override { return std::make_unique<NullFile>(); }
  void remove(std::string_view) override {}
  std::optional<FileTime> modified_at(std::string_view) override { return std::nullopt; }  // nothing is ever kept
  std::unique_ptr<FileLock> lock_beside(std::string_view, std::string_view, std::chrono::milliseconds) override {
    return std::make_unique<FileLock>();
  }

 private:
  class NullFile : public WritableFile {
   public:
    void write(const char*, std::size_t size) override { benchmark::DoNotOptimize(size); }
    void commit() override {}
    void abandon() override {}
  };
};

class NullTerminal : public Terminal {
 public:
  void write(std::string_view) override {}
  void line_end() override {}
  void clear_screen() override {}
  void set_colour(int, int) override {}
  std::optional<Text> read_line() override { return std::nullopt; }
  void pause(int) override {}
};

void BM_ReadDoorList100(benchmark::State& state) {
  Channels channels(system_file_system());
  for (auto _ : state) {
    DoorList list = read_door_list(channels, kHundredDoors);
    benchmark::DoNotOptimize(list.count);
  }
}
BENCHMARK(BM_ReadDoorList100);

DoorList hundred_doors() {
  Channels channels(system_file_system());
  return read_door_list(channels, kHundredDoors);
}

void BM_WriteDoorList100(benchmark::State& state) {
  const DoorList list = hundred_doors();
  NullFileSystem files;
  Channels channels(files);
  for (auto _ : state) write_door_list(channels, "vestrel.dat", list);
}
BENCHMARK(BM_WriteDoorList100);

void BM_ComposeBothMenus100(benchmark::State& state) {
  const DoorList list = hundred_doors();
  NullFileSystem files;
  Channels channels(files);
  NullTerminal terminal;
  Console console(terminal);
  const NodeConfig config{"C:\\DOORS", "C:\\NODE1\\DOOR.SYS", "VESTREL.RIP", "VESTREL.BBS", "Y", ""};
  for (auto _ : state) write_menus(channels, console, config, list);
}
BENCHMARK(BM_ComposeBothMenus100);

void BM_DoorLines(benchmark::State& state) {
  const DoorRecord door{"Legend of the Red Dragon", "Walter Kowalski", 1234, "NA ", "12-05", "21:47"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(rip_door_line(57, 7, door));
    benchmark::DoNotOptimize(text_door_line(57, 7, door));
  }
}
BENCHMARK(BM_DoorLines);

void BM_NumberToText(benchmark::State& state) {
  const std::vector<Integer> integers = {0, 7, -5, 42, 1234, 32767, -32768};
  const std::vector<Real> reals = {0.0f, 5.0f, -2.5f, 3.14159f, 1e7f, 1.5e-3f, 16777216.0f};
  for (auto _ : state) {
    for (Integer value : integers) benchmark::DoNotOptimize(number_to_text(value));
    for (Real value : reals) benchmark::DoNotOptimize(number_to_text(value));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(integers.size() + reals.size()));
}
BENCHMARK(BM_NumberToText);

void BM_TextToNumber(benchmark::State& state) {
  const std::vector<std::string> texts = {"0", " 12 ", "-5", "28800", "3.5", "1.5E+07", "&HFF", "12abc", ""};
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(text_to_number(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts.size()));
}
BENCHMARK(BM_TextToNumber);

// vlview: the 100-door text menu read for its display codes and written as
// the ANSI form and as the web page.
std::string hundred_door_menu(const char* name = "hundred.bbs") {
  std::unique_ptr<ReadableFile> file = system_file_system().open_read(std::string(VESTREL_FIXTURES) + "/menus/" + name);
  std::string bytes;
  char block[4096];
  while (std::size_t got = file->read(block, sizeof block)) bytes.append(block, got);
  return bytes;
}

void BM_AnsiForm100(benchmark::State& state) {
  const std::string menu = hundred_door_menu();
  for (auto _ : state) benchmark::DoNotOptimize(ansi_form(read_display_codes(menu).pieces, ShowRules{}));
}
BENCHMARK(BM_AnsiForm100);

// vestrel with ANSI= and vlview --ansi: the same menu split into its ten ANSI pages.
void BM_AnsiPages100(benchmark::State& state) {
  const std::string menu = hundred_door_menu();
  for (auto _ : state) benchmark::DoNotOptimize(ansi_pages(read_display_codes(menu).pieces, ShowRules{}));
}
BENCHMARK(BM_AnsiPages100);

void BM_HtmlForm100(benchmark::State& state) {
  const std::string menu = hundred_door_menu();
  for (auto _ : state) benchmark::DoNotOptimize(html_form(read_display_codes(menu).pieces, ShowRules{}, "menu"));
}
BENCHMARK(BM_HtmlForm100);

// vlview --png: the 100-door RIP menu's ten pages drawn, and one page made a PNG.
void BM_RipDraw100(benchmark::State& state) {
  const std::string menu = hundred_door_menu("hundred.rip");
  for (auto _ : state) {
    RipWarnings warnings;
    benchmark::DoNotOptimize(draw_rip_menu(menu, warnings));
  }
}
BENCHMARK(BM_RipDraw100);

void BM_RipPagePng(benchmark::State& state) {
  RipWarnings warnings;
  const std::vector<DrawnPage> pages = draw_rip_menu(hundred_door_menu("hundred.rip"), warnings);
  for (auto _ : state) benchmark::DoNotOptimize(png_bytes(pages.front().canvas.pixels(), kRipWidth, kRipHeight));
}
BENCHMARK(BM_RipPagePng);

}  // namespace
}  // namespace vestrel

BENCHMARK_MAIN();
