// The repair of a door list cut short, offered when vledit opens it.
#include "editor/list_repair.h"

#include <cstdio>
#include <memory>

#include "common/failure.h"
#include "common/number_text.h"
#include "common/whole_file.h"

namespace vestrel {

namespace {

constexpr int kNumberedCopies = 99;

std::string_view file_name(std::string_view path) { return path.substr(path.find_last_of("/\\") + 1); }

Text doors_kept_text(int count) {
  if (count == 0) return "no door";
  Text number = trimmed_number_text(static_cast<Integer>(count));
  return count == 1 ? "the 1 whole door before it" : "the " + number + " whole doors before it";
}

bool is_yes(std::string_view answer) { return upper_case(answer) == "Y"; }

}  // namespace

Text damaged_copy_path(FileSystem& files, std::string_view door_list_path) {
  std::string_view name = file_name(door_list_path);
  std::size_t dot = name.rfind('.');
  std::size_t stem_size = door_list_path.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
  Text stem(door_list_path.substr(0, stem_size));
  Text path = stem + ".bad";
  for (int copy = 1; files.modified_at(path); ++copy) {
    if (copy > kNumberedCopies) throw Failure(FailureCode::kTooManyFiles, path);
    char extension[8];
    std::snprintf(extension, sizeof extension, ".b%02d", copy);
    path = stem + extension;
  }
  return path;
}

DoorList repair_cut_list(Runtime& runtime, std::string_view door_list_path, const WholeDoors& read,
                         std::string_view damaged) {
  Console& console = runtime.console;
  Text cut_door = trimmed_number_text(static_cast<Integer>(read.list.count + 1));
  console.write_line("Vestrel.dat is cut short: door " + cut_door + " ends before its six lines do.");
  console.write_line("Repair keeps " + doors_kept_text(read.list.count) + " and drops door " + cut_door + ".");
  console.write_line("The damaged file is saved first, unchanged, as " +
                     Text(file_name(damaged_copy_path(runtime.files, door_list_path))) + ".");
  if (!is_yes(console.prompt("Repair Vestrel.dat Y/N ", PromptForm::kQuestionMark))) {
    console.write_line("Nothing was repaired: Vestrel.dat is left as it is.");
    throw *read.cut;
  }
  Text copy;
  {
    // No other node may read the list between the copy and the rewrite.
    std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, door_list_path);
    if (read_whole_file(runtime.files, door_list_path) != damaged) {
      console.write_line("Vestrel.dat was changed while you answered: nothing was repaired.");
      throw *read.cut;
    }
    copy = damaged_copy_path(runtime.files, door_list_path);
    write_whole_file(runtime.files, copy, damaged);
    // The copy's name is on disk before the list it keeps is replaced.
    runtime.files.make_durable();
    write_door_list(runtime.channels, door_list_path, read.list);
  }
  console.write_line("The damaged file is saved as " + Text(file_name(copy)) + ".");
  return read.list;
}

}  // namespace vestrel
