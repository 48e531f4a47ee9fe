// Any bytes as a RIP menu: read and drawn without a fault, at least one page,
// every pixel one of the 16 colours, each warning said once, and the button
// list one line a button with its eight fields.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "common/png_writer.h"
#include "tests/fuzz/fuzz_support.h"
#include "viewer/rip_forms.h"

using namespace vestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = fuzz::as_text(data, size);
  RipWarnings warnings;
  std::vector<DrawnPage> pages = draw_rip_menu(bytes, warnings);
  FUZZ_CHECK(!pages.empty());
  std::size_t buttons = 0;
  for (const DrawnPage& page : pages) {
    for (std::uint8_t pixel : page.canvas.pixels()) FUZZ_CHECK(pixel < kColours);
    buttons += page.buttons.size();
  }
  std::set<std::string> said(warnings.messages().begin(), warnings.messages().end());
  FUZZ_CHECK(said.size() == warnings.messages().size());

  std::string list = button_list(pages);
  std::size_t lines = 0;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find('\n', at);
    FUZZ_CHECK(end != std::string::npos);
    std::string_view line = std::string_view(list).substr(at, end - at);
    FUZZ_CHECK(std::count(line.begin(), line.end(), '\t') == 7);
    for (char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    ++lines;
    at = end + 1;
  }
  FUZZ_CHECK(lines == buttons + 1);
  // The first page's picture, to keep libpng's side in the run.
  FUZZ_CHECK(png_bytes(pages.front().canvas.pixels(), kRipWidth, kRipHeight).starts_with("\x89PNG"));
  return 0;
}
