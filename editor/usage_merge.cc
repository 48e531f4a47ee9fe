// Carrying other nodes' stamps into the list the editor saves.
#include "editor/usage_merge.h"

#include <algorithm>
#include <tuple>

namespace vestrel {

namespace {

auto usage(const DoorRecord& door) { return std::tie(door.last_user, door.times_used, door.date, door.time); }

}  // namespace

DoorList merge_usage(const DoorList& edited, const DoorList& loaded, const DoorList& on_disk) {
  DoorList result = edited;
  int common = std::min({edited.count, loaded.count, on_disk.count});
  for (int i = 1; i <= common; ++i) {
    const DoorRecord& was = loaded.door(i);
    const DoorRecord& now = on_disk.door(i);
    if (usage(edited.door(i)) != usage(was) || now.name != was.name) continue;
    DoorRecord& door = result.door(i);
    door.last_user = now.last_user;
    door.times_used = now.times_used;
    door.date = now.date;
    door.time = now.time;
  }
  return result;
}

}  // namespace vestrel
