// The console prompt rules on typed lines: take_answer gives an answer or
// asks for the line again, never fails, and keeps a comma only when the
// answer was typed between double quotes; the prompt asks until a line is
// taken, with "Redo from start" after every line refused.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>

#include "common/console.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

// Answers from a script of lines; the screen is kept as written.
class ScriptTerminal : public Terminal {
 public:
  explicit ScriptTerminal(std::deque<std::string> lines) : lines_(std::move(lines)) {}
  void write(std::string_view bytes) override { screen += bytes; }
  void line_end() override { screen += '\n'; }
  void clear_screen() override {}
  void set_colour(int, int) override {}
  std::optional<Text> read_line() override {
    if (lines_.empty()) return std::nullopt;
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
  }
  void pause(int) override {}

  std::string screen;

 private:
  std::deque<std::string> lines_;
};

std::size_t count_of(std::string_view text, std::string_view sought) {
  std::size_t count = 0;
  for (std::size_t at = text.find(sought); at != std::string_view::npos; at = text.find(sought, at + 1)) ++count;
  return count;
}

// The answer in one line, checked against what the rules allow.
std::optional<Text> checked_answer(std::string_view line) {
  std::optional<Text> answer;
  try {
    answer = take_answer(line);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "\ntake_answer failed: %s\n", failure.describe().c_str());
    fuzz::check_failed("take_answer never fails", __FILE__, __LINE__);
  }
  // Blanks, tabs and NUL bytes come before the answer.
  std::size_t first = line.find_first_not_of(std::string_view(" \t\0", 3));
  bool quoted = first != std::string_view::npos && line[first] == '"';
  if (!answer) {
    // Only something after the answer refuses a line.
    std::size_t close = quoted ? line.find('"', first + 1) : std::string_view::npos;
    FUZZ_CHECK(line.find_first_of(",\r") != std::string_view::npos ||
               (close != std::string_view::npos && close + 1 < line.size()));
    return answer;
  }
  FUZZ_CHECK(answer->find('\0') == Text::npos);
  if (quoted) {
    FUZZ_CHECK(answer->find('"') == Text::npos);
    Text inside(line.substr(first + 1, line.find('"', first + 1) - first - 1));
    FUZZ_CHECK(*answer == fuzz::without_nul(inside));
  } else {
    FUZZ_CHECK(answer->find(',') == Text::npos);
    FUZZ_CHECK(answer->empty() || (answer->front() != ' ' && answer->front() != '\t' && answer->back() != ' '));
    if (line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) {
      Text trimmed(line.substr(std::min(line.find_first_not_of(" \t"), line.size())));
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      FUZZ_CHECK(*answer == trimmed);
    }
  }
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Typed lines, as a terminal gives them: no LF inside, at most 255 characters.
  std::deque<std::string> lines;
  std::string_view rest = fuzz::as_text(data, size);
  while (!rest.empty()) {
    std::size_t end = std::min(rest.find('\n'), rest.size());
    lines.emplace_back(rest.substr(0, std::min(end, kMaxTypedLine)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }

  std::optional<Text> expected;
  std::size_t refused = 0;
  for (const std::string& line : lines) {
    expected = checked_answer(line);
    if (expected) break;
    ++refused;
  }

  ScriptTerminal terminal(lines);
  Console console(terminal);
  try {
    Text answer = console.prompt("Door", PromptForm::kQuestionMark);
    FUZZ_CHECK(expected && answer == *expected);
  } catch (const Break&) {
    FUZZ_CHECK(!expected);
  }
  // The prompt is asked once more after each refused line, at the end of input too.
  FUZZ_CHECK(count_of(terminal.screen, "Door? ") == refused + 1);
  FUZZ_CHECK(count_of(terminal.screen, "Redo from start") == refused);
  return 0;
}
