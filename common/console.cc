// The console rules over a terminal.
#include "common/console.h"

#include "common/failure.h"
#include "common/field_reader.h"
#include "common/number_text.h"

namespace vestrel {

void Console::write(std::string_view text) {
  if (column_ > 0 && static_cast<int>(text.size()) > kScreenWidth - column_) line_end();
  terminal_.write(text);
  column_ = static_cast<int>((static_cast<std::size_t>(column_) + text.size()) % kScreenWidth);
}

void Console::write(Integer value) { write(printed_number(value)); }
void Console::write(Real value) { write(printed_number(value)); }

void Console::line_end() {
  terminal_.line_end();
  column_ = 0;
}

void Console::write_line(std::string_view text) {
  write(text);
  line_end();
}

void Console::write_line(Integer value) {
  write(value);
  line_end();
}

void Console::write_line(Real value) {
  write(value);
  line_end();
}

void Console::clear_screen() {
  terminal_.clear_screen();
  column_ = 0;
}

void Console::set_colour(int foreground, int background) { terminal_.set_colour(foreground, background); }

std::optional<Text> take_answer(std::string_view line) {
  TextSource source(line);
  // Tabs and NUL bytes too, so that a quoted answer after them is still
  // quoted and a line of nothing else is the empty answer.
  while (source.peek() == ' ' || source.peek() == '\t' || source.peek() == '\0') source.advance();
  if (source.peek() < 0) return Text();
  FieldEnd how;
  Text answer = read_text_field(source, &how);
  if (how != FieldEnd::kDataEnd) return std::nullopt;
  return answer;
}

Text Console::prompt(std::string_view text, PromptForm form) {
  for (;;) {
    write(form == PromptForm::kQuestionMark ? Text(text) + "? " : Text(text));
    std::optional<Text> line = terminal_.read_line();
    if (!line) throw Break{};
    column_ = 0;
    if (std::optional<Text> answer = take_answer(*line)) return *answer;
    line_end();
    write_line("Redo from start");
  }
}

void Console::pause(int seconds) { terminal_.pause(seconds); }

}  // namespace vestrel
