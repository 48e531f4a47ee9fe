// The editor driver: start-up and loading, the listing loop, the exit with save.
#include "editor/editor.h"

#include "common/failure.h"
#include "editor/door_listing.h"
#include "editor/edit_screen.h"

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
    channels.open(door_list_path, OpenMode::kReading, channel);
    console.write("Reading Vestrel.dat ");
    while (!channels.at_end(channel)) {
      int number = list.count + 1;
      if (number > kDoorCapacity) {
        channels.close(channel);
        throw Failure(FailureCode::kSubscriptOutOfRange, std::string(door_list_path)).at_door(number);
      }
      console.write(".");
      try {
        list.door(number) = read_door_record(channels, channel);
      } catch (Failure& failure) {
        failure.at_door(number);
        throw;
      }
      list.count = number;
    }
    channels.close(channel);
  }
  console.line_end();
  console.write(static_cast<Integer>(list.count));
  console.write_line(" Doors Read.");
  return list;
}

void save_doors(Runtime& runtime, std::string_view door_list_path, const DoorList& list) {
  {
    std::unique_ptr<FileLock> lock = lock_door_list(runtime.files, door_list_path);
    write_door_list(runtime.channels, door_list_path, list);
  }
  Console& console = runtime.console;
  console.line_end();
  console.write_line("Vestrel.dat Updated");
  console.set_colour(kRed, kBlack);
  console.write_line("Run Vestrel with out any command line parameters to update Menus");
}

void run_editor(Runtime& runtime, std::string_view door_list_path) {
  DoorList list = load_doors(runtime, door_list_path);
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
        save_doors(runtime, door_list_path, list);
        return;
      case Selection::Kind::kNothing:
        break;
    }
  }
}

}  // namespace vestrel
