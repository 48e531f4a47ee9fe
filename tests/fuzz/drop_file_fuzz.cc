// The DOOR.SYS adjustment on any file and any of "/NR" and "/BD": the lines
// are the whole lines of the data; the file is rewritten only when line 2
// or line 20 changed as the rules say, and then holds every line read, each
// with CR LF, lines 2 and 20 alone changed, followed by every byte from a
// Ctrl-Z on (the line a Ctrl-Z cut keeps no line end of its own).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builder/drop_file.h"
#include "common/text_to_number.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

constexpr std::string_view kPath = "DOOR.SYS";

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

// The whole lines of the data, as the reader must find them.
std::vector<Text> whole_lines(std::string_view bytes, bool* last_ended = nullptr) {
  std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  TextSource text(data);
  std::vector<Text> lines;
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
  bool set_gr = no_rip && line(kGraphicsLine) == "RIP";
  bool lower_baud = false;
  std::optional<FailureCode> baud_failure;
  if (baud) {
    try {
      lower_baud = text_to_number(line(kBaudLine)) > 14400;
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
  if (set_gr) adjusted[kGraphicsLine - 1] = "GR";
  if (lower_baud) adjusted[kBaudLine - 1] = "19200";
  FUZZ_CHECK(drop.lines == adjusted);
  FUZZ_CHECK(drop.line(kCallerNameLine) == line(kCallerNameLine));
  const std::string& after = memory.files.at(std::string(kPath));
  std::string dots(read.size(), '.');
  if (!set_gr && !lower_baud) {
    FUZZ_CHECK(after == bytes);
    FUZZ_CHECK(without_line_ends(terminal.screen) == dots);
    return 0;
  }

  std::string expected;
  bool last_cut = !last_ended && !past_data.empty();
  for (std::size_t i = 0; i < adjusted.size(); ++i) {
    expected += adjusted[i];
    if (i + 1 < adjusted.size() || !last_cut) expected += "\r\n";
  }
  expected += past_data;
  FUZZ_CHECK(after == expected);
  FUZZ_CHECK(without_line_ends(terminal.screen) == dots + (set_gr ? "Setting RIP to GR" : "") + dots);

  // Read again, the file gives the same lines; a last line that ends in a
  // lone LF cannot keep its end, since the CR after an LF belongs to the line.
  std::vector<Text> again = whole_lines(after);
  if (!last_cut && !adjusted.empty() && !adjusted.back().empty() && adjusted.back().back() == '\n') {
    FUZZ_CHECK(again.size() == adjusted.size());
    FUZZ_CHECK(again.back() == adjusted.back() + "\r\n");
    again.back() = adjusted.back();
  }
  FUZZ_CHECK(again == adjusted);
  return 0;
}
