// A stamp's record in the usage log, when the sysop has turned the log on.
#pragma once

#include <string_view>

#include "builder/usage_recording.h"
#include "common/drop_file.h"
#include "common/file_system.h"
#include "common/text.h"

namespace vestrel {

// Appends the record of the pass's stamp to the work directory's log, when
// a door was stamped and the log is there. A failure is the caller's to
// report: the stamp is already on disk and stays.
void log_usage(FileSystem& files, std::string_view work_directory, Real node, const RecordedUsage& usage,
               const DropFile& drop);

}  // namespace vestrel
