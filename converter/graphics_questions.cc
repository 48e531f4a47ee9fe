// Asking the sysop which graphics modes a door of the earlier list supports.
#include "converter/graphics_questions.h"

namespace vestrel {

namespace {

constexpr std::string_view kYesNo = "Y/N ";

// The letter when the answer is yes, a blank otherwise.
Text letter_for(std::string_view answer, std::string_view letter) { return is_yes(answer) ? Text(letter) : " "; }

}  // namespace

bool is_yes(std::string_view answer) { return upper_case(answer) == "Y"; }

Text ask_graphics_ability(Console& console, std::string_view door_name) {
  console.line_end();
  console.write_line(door_name);
  console.write_line("Will this Door Run in NONE Graphics Mode");
  Text graphics = letter_for(console.prompt(kYesNo, PromptForm::kQuestionMark), "N");
  console.write_line("Ansi Support ");
  graphics = join(graphics, letter_for(console.prompt(kYesNo, PromptForm::kPlain), "A"));
  console.write_line("RIP Support ");
  graphics = join(graphics, letter_for(console.prompt(kYesNo, PromptForm::kPlain), "R"));
  return fit_three(graphics);
}

}  // namespace vestrel
