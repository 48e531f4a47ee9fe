// The platform's file calls as the rules make them: each error becomes the
// runtime's failure for what the call was for, or an answer where the rules
// expect it (nothing there, a name taken, a file another process holds).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/file_system.h"
#include "common/platform_files.h"
#include "common/retry.h"

namespace vestrel {

// All the bytes, however few the system takes at once; a disk that takes
// none is full.
void write_all_at(PlatformFile& file, std::uint64_t offset, const char* bytes, std::size_t size);

std::string join_path(const PlatformFiles& calls, const std::string& dir, std::string_view name);

// Opening for reading finds a file or not; every other way makes one. A
// file that must be there and is not, or must not be and is, opens none.
std::unique_ptr<PlatformFile> open_file(PlatformFiles& calls, const std::string& path, OpenFor how,
                                        const PathStatus& like = {});

// Nothing there is an answer; a look that failed otherwise (a directory on
// the way this user may not search) is a failure.
PathStatus look_at(PlatformFiles& calls, const std::string& path, bool follow);

// False while another process holds the target.
bool move_file(PlatformFiles& calls, const std::string& from, const std::string& to);

// False while another process holds the file; one that is not there is no failure.
bool remove_file(PlatformFiles& calls, const std::string& path);

inline constexpr std::chrono::milliseconds kHeldRetryPause{20};

// Waits until retry succeeds while another process holds a file, as long
// as a lock holder would be waited for; false when it never let go.
template <typename Retry>
bool while_held(Retry retry) {
  return retry_within(kFileWait, kHeldRetryPause, retry);
}

}  // namespace vestrel
