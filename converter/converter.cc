// The converter run: banner, reading under the lock, the questions, and the
// rewrite under the lock once every door has been answered.
#include "converter/converter.h"

#include <memory>
#include <optional>

#include "common/number_text.h"
#include "common/pc_colours.h"
#include "converter/graphics_questions.h"
#include "converter/legacy_door_list.h"

namespace vestrel {

namespace {

constexpr std::string_view kLeftAsItIs = "Nothing was converted: Vestrel.dat is left as it is.";

LegacyDoorList read_under_lock(Runtime& runtime, std::string_view path) {
  // No other node may rewrite the list while it is read.
  std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, path);
  return read_legacy_door_list(runtime.channels, path);
}

void write_under_lock(Runtime& runtime, std::string_view path, const DoorList& list) {
  std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, path);
  write_door_list(runtime.channels, path, list);
}

// A list that is not to be converted is refused before any question, and
// the sysop is asked when its content leaves the form open. Nothing when
// the conversion goes on, else the exit status to end with.
std::optional<int> stop_before_questions(Console& console, const LegacyDoorList& legacy) {
  if (legacy.form == ListForm::kCurrent) {
    console.line_end();
    console.write_line("Vestrel.dat is already in the six-line form: there is nothing to convert.");
    console.write_line("Converting it again would scramble every door.");
    console.write_line(kLeftAsItIs);
    return kRefusedStatus;
  }
  if (legacy.doors > kDoorCapacity) {
    console.line_end();
    console.write_line("Vestrel.dat holds " + trimmed_number_text(static_cast<Real>(legacy.doors)) +
                       " doors, more than the 100 that Vestrel can take.");
    console.write_line("Take doors out with a text editor (five lines a door), then run VLCONVT again.");
    console.write_line(kLeftAsItIs);
    return kRefusedStatus;
  }
  if (legacy.form == ListForm::kUndecided) {
    console.line_end();
    console.write_line("Vestrel.dat does not show whether it is in the earlier five-line form or");
    console.write_line("already in the six-line form. Converting a six-line list would scramble it.");
    if (!is_yes(console.prompt("Convert it from the five-line form Y/N ", PromptForm::kQuestionMark))) {
      console.write_line(kLeftAsItIs);
      return 0;  // the sysop's own choice
    }
  }
  return std::nullopt;
}

// Gives the exit status of a run that was not stopped by a failure or a break.
int convert(Runtime& runtime, std::string_view path) {
  Console& console = runtime.console;
  console.clear_screen();
  console.write("Vestrel Data Converter AT Work.....");
  console.line_end();
  console.line_end();
  console.write_line("Reading Vestrel.dat ");
  LegacyDoorList legacy = read_under_lock(runtime, path);
  if (std::optional<int> status = stop_before_questions(console, legacy)) return *status;

  DoorList& list = legacy.list;
  for (int i = 1; i <= list.count; ++i) {
    list.door(i).graphics = ask_graphics_ability(console, list.door(i).name);
  }
  console.line_end();
  console.write(static_cast<Real>(list.count));
  console.write_line(" Doors Read.");

  write_under_lock(runtime, path, list);
  console.line_end();
  console.write_line("Vestrel.dat Updated");
  console.set_colour(kRed, kBlack);
  console.write_line("Run Vestrel with out any command line parameters to update Menus");
  return 0;
}

}  // namespace

int run_converter(Runtime& runtime, std::ostream& err, std::string_view door_list_path) {
  int status = 0;
  int ended = run_interactive("vlconvt", runtime, err, [&] { status = convert(runtime, door_list_path); });
  return ended != 0 ? ended : status;
}

}  // namespace vestrel
