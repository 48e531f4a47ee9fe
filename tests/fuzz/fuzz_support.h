// What the fuzz targets share: a check that stops the run, the failures a
// reader may raise, an in-memory file system and a scratch file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/channels.h"
#include "common/failure.h"
#include "common/field_reader.h"
#include "common/file_system.h"

namespace vestrel::fuzz {

[[noreturn]] void check_failed(const char* condition, const char* file, int line);

// Stops the run (libFuzzer keeps the input) when a property does not hold.
#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::vestrel::fuzz::check_failed(#condition, __FILE__, __LINE__))

// A failure must be one of those the reader may raise.
void check_failure_in(const Failure& failure, std::initializer_list<FailureCode> allowed);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text without its NUL bytes.
std::string without_nul(std::string_view text);

// Whether any data is left of a text from a position: NUL bytes are none.
inline bool data_left(std::string_view text, std::size_t at) {
  return text.find_first_not_of('\0', at) != std::string_view::npos;
}

// The four reads of the reading rules, picked two bits at a time from a plan byte.
enum class ReadKind { kText, kNumber, kThree, kLine };
inline ReadKind read_kind(std::uint8_t plan, int read) { return static_cast<ReadKind>((plan >> (2 * (read % 4))) & 3); }

// What one read gave: its value (a number as its digits) or its failure.
struct ReadOutcome {
  Text value;
  std::optional<FailureCode> failure;
  bool operator==(const ReadOutcome&) const = default;
  // The data has ended, or a text would be too long: nothing more to read.
  bool last() const { return failure == FailureCode::kInputPastEnd || failure == FailureCode::kIllegalFunctionCall; }
};

// One read; a failure must be one that the read may raise.
ReadOutcome read_one(ReadKind kind, ByteSource& source);
ReadOutcome read_one(ReadKind kind, Channels& channels, Real channel);

// Files kept in memory: replacements take their place at commit, and reads
// come in pieces of at most read_piece bytes, so block edges get tried too.
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::size_t read_piece = 4096;

  std::string resolve(std::string_view dos_path) override { return std::string(dos_path); }
  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override;
  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override;
  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override;
  void remove(std::string_view dos_path) override;
  // Each file's time is the count of commits when it was last written.
  std::optional<FileTime> modified_at(std::string_view dos_path) override;
  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override;
  std::map<std::string, std::uint64_t, std::less<>> written_at;
  std::uint64_t commits = 0;
};

// One file in a directory of its own under the temporary directory, removed
// when the process ends; its path is absolute, so it is also a DOS path.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& path() const { return path_; }
  void write(std::string_view bytes) const;

 private:
  std::string directory_;
  std::string path_;
};

}  // namespace vestrel::fuzz
