// Where an append starts, and the one truncation that drops a Ctrl-Z.
#include "common/file_append.h"

#include <algorithm>
#include <string>

#include "common/file_calls.h"

namespace vestrel {

namespace {

constexpr std::size_t kAppendScan = 128;  // a Ctrl-Z this near the end is overwritten
constexpr char kCtrlZ = 26;

}  // namespace

// Size 1000 with a Ctrl-Z at offset 990: the last 128 bytes are read from 872, the Ctrl-Z is found
// at 118, and the append starts at 990 with before_ the byte at 989. A short read leaves the start
// at the end and before_ NUL.
Appender::Appender(std::unique_ptr<PlatformFile> file) : file_(std::move(file)) {
  size_ = file_->size();
  start_ = size_;
  std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kAppendScan));
  std::string last(tail, '\0');
  if (tail > 0 && file_->read_at(size_ - tail, last.data(), tail) == tail) {
    std::size_t end = tail;
    if (std::size_t z = last.find(kCtrlZ); z != std::string::npos) {
      start_ = size_ - tail + z;
      end = z;
    }
    if (end > 0) before_ = last[end - 1];
  }
  at_ = start_;
}

// None only when the append starts at offset 0, with nothing before it.
std::optional<char> Appender::byte_before() const {
  if (start_ == 0) return std::nullopt;
  return before_;
}

void Appender::write(const char* bytes, std::size_t size) {
  // The truncation over the Ctrl-Z waits for the first write, so a file never written to stays as
  // it was.
  if (!positioned_) {
    if (start_ < size_) file_->truncate(start_);
    positioned_ = true;
  }
  write_all_at(*file_, at_, bytes, size);
  at_ += size;
}

// file_ is moved out first, so a second commit, or one after abandon, does nothing; the sync
// happens only when something was written.
void Appender::commit() {
  if (!file_) return;
  std::unique_ptr<PlatformFile> file = std::move(file_);
  if (positioned_) file->sync();
  file->close();
}

}  // namespace vestrel
