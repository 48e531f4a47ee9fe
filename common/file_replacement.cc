// Replacing a file: its bytes to a temporary file, synced, then one move.
#include "common/file_replacement.h"

#include <utility>

#include "common/failure.h"
#include "common/file_calls.h"

namespace vestrel {

Replacement::Replacement(PlatformFiles& calls, UnsyncedDirectories& unsynced, SeenDirectories& seen, std::string dir,
                         std::string target, std::string temporary, std::unique_ptr<PlatformFile> file,
                         std::size_t room)
    : calls_(calls), unsynced_(unsynced), seen_(seen), dir_(std::move(dir)), target_(std::move(target)),
      temporary_(std::move(temporary)), file_(std::move(file)) {
  seen_.made(dir_, temporary_);
  held_.reserve(room);
}

void Replacement::write(const char* bytes, std::size_t size) {
  held_.append(bytes, size);
  if (held_.size() >= kReplacementBuffer) write_held();
}

// The bytes reach the disk before the name does.
void Replacement::commit() {
  if (!file_) return;
  write_held();
  file_->sync();
  std::unique_ptr<PlatformFile> file = std::move(file_);
  file->close();
  unsynced_.before_change_in(dir_);
  // A node that shows the menu may hold it open, and Windows will not
  // move a file over one that is open: wait for it, then give up whole.
  if (!while_held([&] { return move_file(calls_, path(temporary_), path(target_)); })) {
    abandon();
    throw Failure(FailureCode::kPermissionDenied);  // named by the path the caller gave
  }
  seen_.gone(dir_, temporary_);
  seen_.made(dir_, target_);
  temporary_.clear();
  unsynced_.changed_in(dir_);
}

void Replacement::abandon() {
  file_.reset();
  if (!temporary_.empty()) {
    try {
      remove_file(calls_, path(temporary_));
      seen_.gone(dir_, temporary_);
    } catch (const Failure&) {
      // left for the dead-temporary search of a later run
    }
  }
  temporary_.clear();
}

std::string Replacement::path(const std::string& name) const { return join_path(calls_, dir_, name); }

void Replacement::write_held() {
  if (held_.empty()) return;
  write_all_at(*file_, written_, held_.data(), held_.size());
  written_ += held_.size();
  held_.clear();
}

}  // namespace vestrel
