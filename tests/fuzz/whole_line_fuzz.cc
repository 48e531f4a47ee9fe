// The reads through a channel over a real file: the data ends at the first
// Ctrl-Z, the end-of-file test is true exactly when nothing but NUL bytes
// is left, and
// every read gives what the same read gives over the data as a text.
#include <cstdint>
#include <string>

#include "common/channels.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;
using vestrel::fuzz::ReadKind;
using vestrel::fuzz::ReadOutcome;

namespace {

constexpr Real kChannel = 1;

// Reads through the channel as long as the end-of-file test allows, and
// the same reads over the data; one read more once the test says the end.
void check_channel(Channels& channels, std::string_view data, std::uint8_t plan) {
  TextSource text(data);
  for (int i = 0;; ++i) {
    bool at_end = channels.at_end(kChannel);
    FUZZ_CHECK(at_end == !fuzz::data_left(data, text.position()));
    ReadKind kind = fuzz::read_kind(plan, i);
    ReadOutcome expected = fuzz::read_one(kind, text);
    ReadOutcome got = fuzz::read_one(kind, channels, kChannel);
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(got.value.find('\x1a') == Text::npos);
    if (at_end) FUZZ_CHECK(got.failure == FailureCode::kInputPastEnd);
    if (got.last()) break;
  }
  channels.close(kChannel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch("DATA.TXT");
  if (size < 2) return 0;
  std::uint8_t plan = data[0];
  std::size_t piece = data[1] % 16 + 1;
  std::string_view bytes = fuzz::as_text(data + 2, size - 2);
  std::string_view before_ctrl_z = bytes.substr(0, bytes.find('\x1a'));

  // The machine's file system, over a file on disk.
  scratch.write(bytes);
  Channels on_disk(system_file_system());
  on_disk.open(scratch.path(), OpenMode::kReading, kChannel);
  check_channel(on_disk, before_ctrl_z, plan);

  // The same file handed over in small pieces, so that reads cross block edges.
  fuzz::MemoryFileSystem memory;
  memory.files["DATA.TXT"] = std::string(bytes);
  memory.read_piece = piece;
  Channels in_pieces(memory);
  in_pieces.open("DATA.TXT", OpenMode::kReading, kChannel);
  check_channel(in_pieces, before_ctrl_z, plan);
  return 0;
}
