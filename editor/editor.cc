// The editor driver: start-up and loading, the listing loop, the exit with save.
#include "editor/editor.h"

#include <memory>
#include <string>

#include "common/failure.h"
#include "common/pc_colours.h"
#include "common/whole_file.h"
#include "editor/door_listing.h"
#include "editor/edit_screen.h"
#include "editor/list_repair.h"
#include "editor/usage_merge.h"

namespace vestrel {

namespace {

constexpr int kFullPauseSeconds = 2;
constexpr int kNewListPauseSeconds = 3;
constexpr std::string_view kListFull = "The door list is full (100 doors).";

// Looked at without creating anything: neither the list nor its lock file
// appear until the save at X.
bool list_exists(FileSystem& files, std::string_view door_list_path) {
  try {
    files.open_read(door_list_path);
    return true;
  } catch (const Failure& failure) {
    // Any other failure is the read's to report.
    return failure.code() != FailureCode::kFileNotFound;
  }
}

}  // namespace

DoorList load_doors(Runtime& runtime, std::string_view door_list_path) {
  Console& console = runtime.console;
  Channels& channels = runtime.channels;
  console.clear_screen();
  // A sysop in the wrong directory must see this before anything is saved there.
  bool is_new = !list_exists(runtime.files, door_list_path);
  if (is_new) {
    console.write_line("No vestrel.dat here: starting a new door list in " +
                       runtime.files.real_directory_of(door_list_path));
  }
  console.write("Vestrel Edit AT Work.....");
  WholeDoors read;
  std::string damaged;
  if (is_new) {
    console.write("Reading Vestrel.dat ");
  } else {
    // No other node may rewrite the list while it is read.
    std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, door_list_path);
    Real channel = channels.lowest_free();
    channels.open(door_list_path, OpenMode::kAppending, channel);
    channels.close(channel);
    console.write("Reading Vestrel.dat ");
    read = read_whole_doors(channels, door_list_path, [&](int) { console.write("."); });
    // The bytes the sysop is asked about, to be kept as they are.
    if (read.cut) damaged = read_whole_file(runtime.files, door_list_path);
  }
  console.line_end();
  if (read.cut) {
    DoorList list = repair_cut_list(runtime, door_list_path, read, damaged);
    console.write(static_cast<Integer>(list.count));
    console.write_line(" Doors Kept.");
    console.pause(kRepairPauseSeconds);
    return list;
  }
  console.write(static_cast<Integer>(read.list.count));
  console.write_line(" Doors Read.");
  if (is_new) console.pause(kNewListPauseSeconds);
  return read.list;
}

void save_doors(Runtime& runtime, std::string_view door_list_path, const DoorList& edited, const DoorList& loaded) {
  {
    std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, door_list_path);
    DoorList list = edited;
    try {
      list = merge_usage(edited, loaded, read_door_list(runtime.channels, door_list_path));
    } catch (const Failure&) {
      // The list on disk no longer reads: the sysop's list replaces it as it is.
    }
    write_door_list(runtime.channels, door_list_path, list);
  }
  Console& console = runtime.console;
  console.line_end();
  console.write_line("Vestrel.dat Updated");
  console.set_colour(kRed, kBlack);
  console.write_line("Run Vestrel with out any command line parameters to update Menus");
}

void run_editor(Runtime& runtime, std::string_view door_list_path) {
  const DoorList loaded = load_doors(runtime, door_list_path);
  DoorList list = loaded;
  for (;;) {
    Text answer = show_listing(runtime.console, list);
    Selection selection = interpret_selection(answer, list.count);
    switch (selection.kind) {
      case Selection::Kind::kAdd:
        if (list.count == kDoorCapacity) {
          runtime.console.write_line(kListFull);
          runtime.console.pause(kFullPauseSeconds);
        } else {
          edit_door(runtime.console, list, list.count + 1);
        }
        break;
      case Selection::Kind::kDoor: edit_door(runtime.console, list, selection.door); break;
      case Selection::Kind::kExit: save_doors(runtime, door_list_path, list, loaded); return;
      case Selection::Kind::kNothing: break;
    }
  }
}

}  // namespace vestrel
