// The listing screen of the editor.
#include "editor/door_listing.h"

#include "common/number_text.h"
#include "editor/typed_number.h"

namespace vestrel {

namespace {

constexpr std::string_view kListingTitle = "                      Vestrel Editor";
constexpr std::size_t kDashLineWidth = 76;
constexpr std::string_view kPagePause = "Press enter to continue";
constexpr std::string_view kSelectionPrompt = "Enter Door Number to edit, (A) to add, (X) to exit ";

}  // namespace

Text listing_entry(int number, std::string_view name) {
  return number_to_text(static_cast<Integer>(number)) + ". " + Text(name);
}

Text show_listing(Console& console, const DoorList& list) {
  console.clear_screen();
  console.write_line(kListingTitle);
  console.write_line(Text(kDashLineWidth, '-'));
  for (int i = 1; i <= list.count; ++i) {
    Text line = listing_entry(i, list.door(i).name);
    // A long left entry is never cut; the right one then follows at once.
    if (line.size() < kListingColumnWidth) line.resize(kListingColumnWidth, ' ');
    if (i < list.count) {
      ++i;
      line += listing_entry(i, list.door(i).name);
    }
    console.write_line(line);
    if (i % kListingPageDoors == 0) console.prompt(kPagePause, PromptForm::kQuestionMark);
  }
  return console.prompt(kSelectionPrompt, PromptForm::kPlain);
}

Selection interpret_selection(std::string_view answer, int door_count) {
  Text command = upper_case(answer);
  if (command == "A") return {Selection::Kind::kAdd};
  if (command == "X") return {Selection::Kind::kExit};
  if (std::optional<int> door = typed_selection(answer, door_count)) return {Selection::Kind::kDoor, *door};
  return {};
}

}  // namespace vestrel
