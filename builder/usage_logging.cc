// The record of a stamp, appended to vestrel.log.
#include "builder/usage_logging.h"

#include "common/number_text.h"
#include "common/usage_log.h"

namespace vestrel {

void log_usage(FileSystem& files, std::string_view work_directory, Real node, const RecordedUsage& usage,
               const DropFile& drop) {
  if (usage.stamped_door == 0) return;
  const DoorRecord& door = usage.list.door(usage.stamped_door);
  Text node_text = trimmed_number_text(node);
  UsageRecord record{usage.when, node_text, usage.stamped_door, door.name, door.last_user, drop.graphics_mode()};
  append_usage_record(files, usage_log_path(work_directory), record);
}

}  // namespace vestrel
