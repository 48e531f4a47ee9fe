// The fuzz targets' shared helpers.
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace vestrel::fuzz {

void check_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "\nfuzz check failed: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  __builtin_trap();
}

void check_failure_in(const Failure& failure, std::initializer_list<FailureCode> allowed) {
  if (std::find(allowed.begin(), allowed.end(), failure.code()) != allowed.end()) return;
  std::fprintf(stderr, "\nunexpected failure: %s\n", failure.describe().c_str());
  check_failed("failure one of those allowed", __FILE__, __LINE__);
}

std::string without_nul(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != '\0') kept += c;
  }
  return kept;
}

namespace {

template <typename Read>
ReadOutcome outcome_of(ReadKind kind, Read read) {
  ReadOutcome outcome;
  try {
    outcome.value = read(kind);
  } catch (const Failure& failure) {
    if (kind == ReadKind::kNumber) {
      check_failure_in(failure, {FailureCode::kInputPastEnd, FailureCode::kOverflow, FailureCode::kTypeMismatch,
                                 FailureCode::kIllegalFunctionCall});
    } else {
      check_failure_in(failure, {FailureCode::kInputPastEnd, FailureCode::kIllegalFunctionCall});
    }
    outcome.failure = failure.code();
  }
  return outcome;
}

}  // namespace

ReadOutcome read_one(ReadKind kind, ByteSource& source) {
  return outcome_of(kind, [&](ReadKind k) -> Text {
    switch (k) {
      case ReadKind::kText: return read_text_field(source);
      case ReadKind::kNumber: return std::to_string(read_number_field(source));
      case ReadKind::kThree: return read_three_char_field(source);
      case ReadKind::kLine: return read_whole_line(source);
    }
    __builtin_unreachable();
  });
}

ReadOutcome read_one(ReadKind kind, Channels& channels, Real channel) {
  return outcome_of(kind, [&](ReadKind k) -> Text {
    switch (k) {
      case ReadKind::kText: return channels.read_text_field(channel);
      case ReadKind::kNumber: return std::to_string(channels.read_number_field(channel));
      case ReadKind::kThree: return channels.read_three_char_field(channel);
      case ReadKind::kLine: return channels.read_whole_line(channel);
    }
    __builtin_unreachable();
  });
}

namespace {

class MemoryReader : public ReadableFile {
 public:
  MemoryReader(std::string bytes, std::size_t piece)
      : bytes_(std::move(bytes)), piece_(std::max<std::size_t>(piece, 1)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min({size, piece_, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

class MemoryWriter : public WritableFile {
 public:
  MemoryWriter(MemoryFileSystem& owner, std::string path, std::string start)
      : owner_(owner), path_(std::move(path)), bytes_(std::move(start)) {}
  void write(const char* bytes, std::size_t size) override { bytes_.append(bytes, size); }
  void commit() override {
    owner_.files[path_] = bytes_;
    owner_.written_at[path_] = ++owner_.commits;
  }
  void abandon() override {}

 private:
  MemoryFileSystem& owner_;
  std::string path_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<ReadableFile> MemoryFileSystem::open_read(std::string_view dos_path) {
  auto found = files.find(dos_path);
  if (found == files.end()) throw Failure(FailureCode::kFileNotFound);
  return std::make_unique<MemoryReader>(found->second, read_piece);
}

std::unique_ptr<WritableFile> MemoryFileSystem::open_replace(std::string_view dos_path) {
  return std::make_unique<MemoryWriter>(*this, std::string(dos_path), std::string());
}

// Plain appending: no target writes over a Ctrl-Z.
std::unique_ptr<WritableFile> MemoryFileSystem::open_append(std::string_view dos_path) {
  auto found = files.find(dos_path);
  return std::make_unique<MemoryWriter>(*this, std::string(dos_path),
                                        found == files.end() ? std::string() : found->second);
}

void MemoryFileSystem::remove(std::string_view dos_path) {
  if (auto found = files.find(dos_path); found != files.end()) files.erase(found);
  if (auto found = written_at.find(dos_path); found != written_at.end()) written_at.erase(found);
}

std::optional<FileTime> MemoryFileSystem::modified_at(std::string_view dos_path) {
  auto found = written_at.find(dos_path);
  if (found == written_at.end()) return std::nullopt;
  return FileTime(std::chrono::nanoseconds(found->second));
}

std::unique_ptr<FileLock> MemoryFileSystem::lock_beside(std::string_view, std::string_view, std::chrono::milliseconds) {
  return std::make_unique<FileLock>();
}

ScratchFile::ScratchFile(std::string_view name) {
  namespace fs = std::filesystem;
  std::random_device random;
  for (;;) {
    fs::path dir = fs::temp_directory_path() / ("vestrel-fuzz-" + std::to_string(random()));
    if (fs::create_directory(dir)) {
      directory_ = dir.string();
      path_ = (dir / name).string();
      return;
    }
  }
}

ScratchFile::~ScratchFile() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void ScratchFile::write(std::string_view bytes) const {
  // A new file each time: emptying one that holds data makes ext4 flush it at close.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vestrel::fuzz
