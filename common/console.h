// The console rules: items on an 80-column screen, colours, the prompt rules.
#pragma once

#include <string_view>

#include "common/terminal.h"
#include "common/text.h"

namespace vestrel {

inline constexpr int kScreenWidth = 80;

enum class PromptForm { kQuestionMark, kPlain };

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  // One item: a line end comes first when it does not fit what is left of the line.
  void write(std::string_view text);
  void write(Integer value);  // by the number printing rule
  void write(Real value);
  void line_end();
  // An item followed by a line end.
  void write_line(std::string_view text);
  void write_line(Integer value);
  void write_line(Real value);

  void clear_screen();
  void set_colour(int foreground, int background);

  // The answer by the prompt rules; a rejected line is asked again after
  // "Redo from start". Throws Break at Ctrl-C or the end of input.
  Text prompt(std::string_view text, PromptForm form);

  void pause(int seconds);

  int column() const { return column_; }
  // The device itself, for a program that shows what it has already laid out (vlview).
  Terminal& terminal() { return terminal_; }

 private:
  Terminal& terminal_;
  int column_ = 0;  // 0 is the first column
};

// The answer in a typed line, or nothing when the line must be typed again.
std::optional<Text> take_answer(std::string_view line);

}  // namespace vestrel
