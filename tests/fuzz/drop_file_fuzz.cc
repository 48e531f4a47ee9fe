// The drop file adjustment on any file, DOOR.SYS or DOOR32.SYS, and any of
// "/NR" and "/BD": the lines are the whole lines of the data (or, when the
// first line ends in LF alone, the lines between LFs); the file is rewritten
// only when the baud or graphics line changed as the rules say, and then
// holds every line read, each with the file's line end, those two lines alone
// changed, followed by every byte from a Ctrl-Z on (the line a Ctrl-Z cut
// keeps no line end of its own).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/drop_file_adjustment.h"
#include "common/text_to_number.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

// Where each kind keeps the baud rate and graphics, and what /NR does.
struct Kind {
  std::string_view path;
  int baud_line;
  int graphics_line;
  int name_line;
  std::string_view rip;
  std::string_view no_rip;
};
constexpr Kind kDoorSys{"DOOR.SYS", 2, 20, 10, "RIP", "GR"};
constexpr Kind kDoor32Sys{"DOOR32.SYS", 3, 10, 6, "3", "1"};

class ScreenTerminal : public Terminal {
 public:
  void write(std::string_view bytes) override { screen += bytes; }
  void line_end() override { screen += '\n'; }
  void clear_screen() override {}
  void set_colour(int, int) override {}
  std::optional<Text> read_line() override { return std::nullopt; }
  void pause(int) override {}
  std::string screen;
};

bool lf_alone(std::string_view bytes) {
  std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  std::size_t end = data.find_first_of("\r\n");
  return end != std::string_view::npos && data[end] == '\n';
}

// The whole lines of the data, as the reader must find them.
std::vector<Text> whole_lines(std::string_view bytes, bool* last_ended = nullptr) {
  std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  std::vector<Text> lines;
  if (lf_alone(bytes)) {
    // NUL bytes are no data; every LF ends a line.
    std::string kept;
    for (char c : data) {
      if (c != '\0') kept += c;
    }
    std::size_t at = 0;
    for (std::size_t end; (end = kept.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(kept.substr(at, end - at));
    }
    if (at < kept.size()) lines.push_back(kept.substr(at));
    if (last_ended) *last_ended = at == kept.size();
    return lines;
  }
  TextSource text(data);
  FieldEnd how = FieldEnd::kLineEnd;
  while (fuzz::data_left(data, text.position())) lines.push_back(read_whole_line(text, &how));
  if (last_ended) *last_ended = how == FieldEnd::kLineEnd;
  return lines;
}

std::string without_line_ends(std::string_view screen) {
  std::string kept;
  for (char c : screen) {
    if (c != '\n') kept += c;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool no_rip = data[0] & 1;
  bool baud = data[0] & 2;
  const Kind& kind = data[0] & 32 ? kDoor32Sys : kDoorSys;
  const std::string kPath(kind.path);
  Text tail = Text(no_rip ? "*05 /NR" : "*05") + (baud ? " /BD" : "");
  std::string_view bytes = fuzz::as_text(data + 1, size - 1);

  fuzz::MemoryFileSystem memory;
  memory.read_piece = data[0] / 4 % 8 + 1;
  memory.files[std::string(kPath)] = std::string(bytes);
  Channels channels(memory);
  ScreenTerminal terminal;
  Console console(terminal);

  bool last_ended = true;
  std::vector<Text> read = whole_lines(bytes, &last_ended);
  std::size_t ctrl_z = bytes.find('\x1a');
  std::string past_data(ctrl_z == std::string_view::npos ? std::string_view() : bytes.substr(ctrl_z));
  auto line = [&](int number) { return number <= static_cast<int>(read.size()) ? read[number - 1] : Text(); };
  bool set_gr = no_rip && line(kind.graphics_line) == kind.rip;
  bool lower_baud = false;
  std::optional<FailureCode> baud_failure;
  if (baud) {
    try {
      lower_baud = text_to_number(line(kind.baud_line)) > 14400;
    } catch (const Failure& failure) {
      baud_failure = failure.code();
    }
  }
  DropFile drop;
  try {
    drop = adjust_drop_file(channels, console, read_command_args(tail), kPath);
  } catch (const Failure& failure) {
    // Only a baud line whose number is out of range, and only when it is looked at.
    FUZZ_CHECK(baud_failure == failure.code());
    FUZZ_CHECK(memory.files.at(std::string(kPath)) == bytes);
    return 0;
  }
  FUZZ_CHECK(!baud_failure);
  std::vector<Text> adjusted = read;
  if (set_gr) adjusted[kind.graphics_line - 1] = kind.no_rip;
  if (lower_baud) adjusted[kind.baud_line - 1] = "19200";
  FUZZ_CHECK(drop.lines == adjusted);
  FUZZ_CHECK(drop.caller_name() == line(kind.name_line));
  const std::string& after = memory.files.at(std::string(kPath));
  std::string dots(read.size(), '.');
  if (!set_gr && !lower_baud) {
    FUZZ_CHECK(after == bytes);
    FUZZ_CHECK(without_line_ends(terminal.screen) == dots);
    return 0;
  }

  std::string expected;
  bool last_cut = !last_ended && !past_data.empty();
  bool lf = lf_alone(bytes);
  for (std::size_t i = 0; i < adjusted.size(); ++i) {
    expected += adjusted[i];
    if (i + 1 < adjusted.size() || !last_cut) expected += lf ? "\n" : "\r\n";
  }
  expected += past_data;
  FUZZ_CHECK(after == expected);
  FUZZ_CHECK(without_line_ends(terminal.screen) == dots + (set_gr ? "Setting RIP to GR" : "") + dots);

  // Read again, the file gives the same lines; a last line that ends in a
  // lone LF cannot keep its CR LF end, since the CR after an LF belongs to the line.
  std::vector<Text> again = whole_lines(after);
  if (!lf && !last_cut && !adjusted.empty() && !adjusted.back().empty() && adjusted.back().back() == '\n') {
    FUZZ_CHECK(again.size() == adjusted.size());
    FUZZ_CHECK(again.back() == adjusted.back() + "\r\n");
    again.back() = adjusted.back();
  }
  FUZZ_CHECK(again == adjusted);
  return 0;
}
