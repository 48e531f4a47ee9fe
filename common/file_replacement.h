// A file's new content, written beside it under a temporary name and moved
// over it whole at commit: no one sees a part of it, and a crash leaves the
// old file and a temporary file for a later run to clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/directory_sync.h"
#include "common/file_system.h"
#include "common/platform_files.h"
#include "common/seen_directories.h"

namespace vestrel {

// A replacement's bytes are held until this many or the commit: nobody
// sees them before the commit, and a menu of a hundred doors is one write.
inline constexpr std::size_t kReplacementBuffer = 64 * 1024;

class Replacement : public WritableFile {
 public:
  // The names are the target's and the temporary's in dir, the file the
  // temporary one opened new; room is what the buffer starts with.
  Replacement(PlatformFiles& calls, UnsyncedDirectories& unsynced, SeenDirectories& seen, std::string dir,
              std::string target, std::string temporary, std::unique_ptr<PlatformFile> file, std::size_t room);
  ~Replacement() override { abandon(); }

  void write(const char* bytes, std::size_t size) override;
  void write_out() override { write_held(); }
  void commit() override;
  void abandon() override;

 private:
  std::string path(const std::string& name) const;
  void write_held();

  PlatformFiles& calls_;
  UnsyncedDirectories& unsynced_;
  SeenDirectories& seen_;
  std::string dir_;
  std::string target_;
  std::string temporary_;
  std::unique_ptr<PlatformFile> file_;
  std::uint64_t written_ = 0;
  std::string held_;
};

}  // namespace vestrel
