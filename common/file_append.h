// Appending as DOS programs do: at the end, or over a Ctrl-Z that ends the
// text; the file is touched only once something is written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "common/file_system.h"
#include "common/platform_files.h"

namespace vestrel {

// Writes at the end of a file, or over the first Ctrl-Z of its last 128
// bytes; a commit of what was written syncs it.
class Appender : public WritableFile {
 public:
  explicit Appender(std::unique_ptr<PlatformFile> file);

  // A byte that could not be read is NUL, which ends no line.
  std::optional<char> byte_before() const override;
  void write(const char* bytes, std::size_t size) override;
  void commit() override;
  void abandon() override { file_.reset(); }

 private:
  std::unique_ptr<PlatformFile> file_;
  std::uint64_t size_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t at_ = 0;
  char before_ = '\0';
  bool positioned_ = false;
};

}  // namespace vestrel
