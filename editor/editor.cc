// The editor driver: start-up and loading, the listing loop, the exit with save.
#include "editor/editor.h"

#include "common/failure.h"
#include "editor/door_listing.h"
#include "editor/edit_screen.h"
#include "editor/recorded_usage.h"

namespace vestrel {

namespace {

constexpr int kRed = 4;
constexpr int kBlack = 0;
constexpr int kFullPauseSeconds = 2;
constexpr std::string_view kListFull = "The door list is full (100 doors).";

}  // namespace

DoorList load_doors(Runtime& runtime, std::string_view door_list_path) {
  Console& console = runtime.console;
  Channels& channels = runtime.channels;
  console.clear_screen();
  console.write("Vestrel Edit AT Work.....");
  DoorList list;
  {
    // No other node may rewrite the list while it is read.
    std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, door_list_path);
    Real channel = channels.lowest_free();
    channels.open(door_list_path, OpenMode::kAppending, channel);
    channels.close(channel);
    console.write("Reading Vestrel.dat ");
    list = read_door_list(channels, door_list_path, [&](int) { console.write("."); });
  }
  console.line_end();
  console.write(static_cast<Integer>(list.count));
  console.write_line(" Doors Read.");
  return list;
}

void save_doors(Runtime& runtime, std::string_view door_list_path, const DoorList& edited,
                const DoorList& loaded) {
  {
    std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, door_list_path);
    DoorList list = edited;
    try {
      list = with_recorded_usage(edited, loaded, read_door_list(runtime.channels, door_list_path));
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
      case Selection::Kind::kDoor:
        edit_door(runtime.console, list, selection.door);
        break;
      case Selection::Kind::kExit:
        save_doors(runtime, door_list_path, list, loaded);
        return;
      case Selection::Kind::kNothing:
        break;
    }
  }
}

}  // namespace vestrel
