// Waiting for the lock every node takes, up to a timeout, without trying
// it again and again where the system can wait for its holder.
#pragma once

#include <chrono>
#include <memory>

#include "common/platform_files.h"

namespace vestrel {

// True with file locked; false at the timeout, file then taken over by the
// wait, which lets the lock go should it come later.
bool lock_within(std::unique_ptr<PlatformFile>& file, std::chrono::milliseconds timeout);

}  // namespace vestrel
