// The edit screen: labels in red, values in green, commands in light grey.
#include "editor/edit_screen.h"

#include <cmath>
#include <optional>
#include <utility>

#include "common/number_text.h"
#include "common/pc_colours.h"
#include "common/text.h"
#include "editor/typed_number.h"

namespace vestrel {

namespace {

constexpr int kFieldLines = 6;
constexpr int kGraphicsLine = 4;

constexpr std::string_view kNewDoorName = "NEW DOOR";
constexpr std::string_view kNoBody = "NoBody";
constexpr std::string_view kSelectionPrompt = "Enter your selection now ";
constexpr std::string_view kTimesUsedRefused = "Times Played must lie between -32768 and 32767.";
constexpr std::string_view kTimesUsedNotNumber = "Times Played must be a number.";

// Where the screen goes after an answer.
enum class Next { kStart, kShow, kListing };

void start_new_door(DoorRecord& door) {
  // GraphicsAbility stays as the slot holds it.
  door.name = kNewDoorName;
  door.last_user = kNoBody;
  door.times_used = 0;
  door.date = "00-00";
  door.time = "00:00";
}

// Shows the door and gives the answer to the selection prompt.
Text show_door(Console& console, const DoorRecord& door, int slot, bool adding) {
  console.clear_screen();
  console.write("Now Editing door number ");
  console.write(static_cast<Integer>(slot));
  console.line_end();
  console.line_end();
  const std::pair<std::string_view, Text> field_lines[kFieldLines] = {
      {"1. Door Name ", door.name},
      {"2. Last User ", door.last_user},
      {"3. Times Played ", printed_number(door.times_used)},
      {"4. Graphics ", door.graphics},
      {"5. Date  ", door.date},
      {"6. Time  ", door.time},
  };
  for (const auto& [label, value] : field_lines) {
    console.set_colour(kRed, kBlack);
    console.write(label);
    console.set_colour(kGreen, kBlack);
    console.write_line(value);
  }
  console.line_end();
  console.set_colour(kLightGrey, kBlack);
  console.write_line("(#) Enter Line Number to edit");
  console.write_line("(S) to Save");
  console.write_line(door.off_line() ? "(O) Place back On Line" : "(O) to Mark as off Line");
  if (adding) console.write_line("(X) to Abort ADD");
  Text answer = console.prompt(kSelectionPrompt, PromptForm::kPlain);
  console.line_end();
  console.line_end();
  return answer;
}

void take_off_line(Console& console, DoorRecord& door) {
  door.last_user = kOffLineMarker;
  console.write(door.name);
  console.write_line(" has been marked as OFFline.");
  console.write_line("If a user pickes it no Door.bat file will be executed");
  console.write_line("To Place Back online, Change Last User to any other name.");
  console.write_line("or Use the (O)n line command.");
  console.pause(kOffLinePauseSeconds);
}

void put_on_line(Console& console, DoorRecord& door) {
  door.last_user = kNoBody;
  console.write(door.name);
  console.write_line(" Door Is Online.");
  console.pause(kOnLinePauseSeconds);
}

// Asks for the new text of field line `line` (as typed, upper-cased) and stores it.
void edit_field(Console& console, DoorRecord& door, double line, std::string_view typed_line) {
  console.write("Enter New Information for line #");
  console.write(typed_line);
  if (line == kGraphicsLine) {
    console.write_line(" Graphics Ability of Door");
    console.write_line("Enter (N) If door will run in None Graphics mode");
    console.write_line("Enter (A) for ansi, (R) for RIP");
    console.write_line("Example IF Door is Ansi and RIP enter AR");
    console.write_line("Or if door will run in all modes enter NAR");
    console.write_line("Or if door is RIP Only enter R");
    console.write("NAR ");
  }
  Text text = console.prompt("> ", PromptForm::kQuestionMark);
  // A line such as 2.5 names no field: what was typed is dropped.
  if (line != std::floor(line)) return;
  switch (static_cast<int>(line)) {
    case 1: door.name = text; break;
    case 2: door.last_user = text; break;
    case 3:
      // An empty answer still counts as 0; a word would lose the count.
      if (!text.empty() && !begins_with_number(text)) {
        console.write_line(kTimesUsedNotNumber);
        console.pause(kRefusedPauseSeconds);
      } else if (std::optional<Integer> times_used = typed_integer(text)) {
        door.times_used = *times_used;
      } else {
        console.write_line(kTimesUsedRefused);
        console.pause(kRefusedPauseSeconds);
      }
      break;
    case 4: door.graphics = fit_three(upper_case(left_part(text, 3))); break;
    case 5: door.date = text; break;
    case 6: door.time = text; break;
  }
}

}  // namespace

void edit_door(Console& console, DoorList& list, int slot) {
  bool adding = slot > list.count;
  DoorRecord& door = list.door(slot);
  Next next = Next::kStart;
  while (next != Next::kListing) {
    if (next == Next::kStart && adding) start_new_door(door);
    Text answer = show_door(console, door, slot, adding);
    next = Next::kStart;  // an answer that matches no rule
    if (answer.empty()) continue;
    Text command = upper_case(answer);
    double line = typed_value(command);
    if (line > 0 && line <= kFieldLines) {
      edit_field(console, door, line, command);
      next = Next::kShow;
    } else if (command == "S") {
      if (adding) ++list.count;
      next = Next::kListing;
    } else if (command == "O") {
      if (door.off_line()) {
        put_on_line(console, door);
      } else {
        take_off_line(console, door);
      }
      next = Next::kShow;
    } else if (command == "X") {
      next = Next::kListing;
    }
  }
}

}  // namespace vestrel
