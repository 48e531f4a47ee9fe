// The node configuration reader on any file: line ends as its first line
// has them, then four values by the field rule
// and a fifth, upper-cased, only when the file goes on; or failure 62 for a
// file that ends before its fourth value; or failure 52 naming an ANSI menu
// whose later page would bear its own name.
#include <cstdint>
#include <string>

#include "common/ansi_page_names.h"
#include "common/node_config.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

constexpr std::string_view kName = "vlcfg.001";

bool pages_collide(std::string_view first) {
  for (int page = 2; page <= kMostAnsiPages; ++page) {
    if (ansi_page_name(first, page) == first) return true;
  }
  return false;
}

bool has_lower_case(std::string_view text) {
  return text.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::MemoryFileSystem memory;
  memory.read_piece = data[0] % 8 + 1;
  std::string_view bytes = fuzz::as_text(data + 1, size - 1);
  memory.files[std::string(kName)] = std::string(bytes);

  // The same reads over the data up to its first Ctrl-Z, each LF alone a
  // CR LF when the first line ends in one.
  std::string lines(bytes.substr(0, bytes.find('\x1a')));
  if (std::size_t end = lines.find_first_of("\r\n"); end != std::string::npos && lines[end] == '\n') {
    for (std::size_t i = lines.size(); i-- > 0;) {
      if (lines[i] == '\n' && (i == 0 || lines[i - 1] != '\r')) lines.insert(i, 1, '\r');
    }
  }
  std::string_view before_ctrl_z = lines;
  TextSource text(before_ctrl_z);
  Text expected[5];
  bool ends_early = false;
  try {
    for (int i = 0; i < 4; ++i) expected[i] = read_text_field(text);
    if (fuzz::data_left(before_ctrl_z, text.position())) expected[4] = upper_case(read_text_field(text));
  } catch (const Failure& failure) {
    fuzz::check_failure_in(failure, {FailureCode::kInputPastEnd, FailureCode::kIllegalFunctionCall});
    ends_early = true;
  }

  Channels channels(memory);
  NodeConfig config;
  try {
    config = read_node_config(channels, kName);
  } catch (const Failure& failure) {
    // The channel is given back when channels goes out of scope.
    if (failure.code() == FailureCode::kBadFileNameOrNumber) {
      FUZZ_CHECK(!ends_early);
      FUZZ_CHECK(pages_collide(failure.file()));
      return 0;
    }
    fuzz::check_failure_in(failure, {FailureCode::kInputPastEnd, FailureCode::kIllegalFunctionCall});
    FUZZ_CHECK(ends_early);
    return 0;
  }
  FUZZ_CHECK(!ends_early);
  FUZZ_CHECK(config.work_directory == expected[0]);
  FUZZ_CHECK(config.drop_file_path == expected[1]);
  FUZZ_CHECK(config.rip_menu_path == expected[2]);
  FUZZ_CHECK(config.text_menu_path == expected[3]);
  FUZZ_CHECK(config.clear_screen == expected[4]);
  FUZZ_CHECK(!has_lower_case(config.clear_screen));
  FUZZ_CHECK(config.clear_screen_on() == (config.clear_screen == "Y"));
  FUZZ_CHECK(config.ansi_menu_path.empty() || !pages_collide(config.ansi_menu_path));
  // Every channel is closed again.
  FUZZ_CHECK(channels.lowest_free() == 1);
  return 0;
}
