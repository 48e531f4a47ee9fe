// The door list reader on any file: a list of at most 100 doors or one of
// the numbered failures; and a list that reads, written and read back,
// gives the same table but for the normalisations of the format, after
// which writing and reading change nothing more.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/door_list.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

constexpr std::string_view kPath = "VESTREL.DAT";

// A value that needs quoting keeps its bytes but for double quotes, which
// become apostrophes; any other loses its leading blanks and tabs and its
// trailing blanks.
Text normalised(std::string_view value) {
  std::size_t first = value.find_first_not_of(' ');
  bool quoted = value.find_first_of(",\r\n") != std::string_view::npos ||
                (first != std::string_view::npos && value[first] == '"');
  Text result(value);
  if (quoted) {
    for (char& c : result) {
      if (c == '"') c = '\'';
    }
    return result;
  }
  result.erase(0, std::min(result.find_first_not_of(" \t"), result.size()));
  result.erase(result.find_last_not_of(' ') + 1);
  return result;
}

DoorRecord normalised(const DoorRecord& door) {
  DoorRecord result = door;
  result.name = normalised(door.name);
  result.last_user = normalised(door.last_user);
  result.graphics = fit_three(normalised(door.graphics));
  result.date = normalised(door.date);
  result.time = normalised(door.time);
  return result;
}

std::string written(const DoorList& list) {
  fuzz::MemoryFileSystem memory;
  Channels channels(memory);
  write_door_list(channels, kPath, list);
  return memory.files.at(std::string(kPath));
}

// Must read: the writer made it.
DoorList read_back(const std::string& bytes, std::size_t piece) {
  fuzz::MemoryFileSystem memory;
  memory.files[std::string(kPath)] = bytes;
  memory.read_piece = piece;
  Channels channels(memory);
  try {
    return read_door_list(channels, kPath);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "\nwritten list does not read: %s\n", failure.describe().c_str());
    fuzz::check_failed("a written list reads back", __FILE__, __LINE__);
  }
}

bool same_doors(const DoorList& a, const DoorList& b) {
  if (a.count != b.count) return false;
  for (int i = 1; i <= a.count; ++i) {
    if (!(a.door(i) == b.door(i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch("VESTREL.DAT");
  std::string_view bytes = fuzz::as_text(data, size);
  scratch.write(bytes);

  DoorList first;
  try {
    Channels channels(system_file_system());
    first = read_door_list(channels, scratch.path());
  } catch (const Failure& failure) {
    fuzz::check_failure_in(failure, {FailureCode::kInputPastEnd, FailureCode::kOverflow, FailureCode::kTypeMismatch,
                                     FailureCode::kSubscriptOutOfRange, FailureCode::kIllegalFunctionCall});
    return 0;
  }
  FUZZ_CHECK(first.count >= 0 && first.count <= kDoorCapacity);
  DoorList expected = first;
  for (int i = 1; i <= first.count; ++i) {
    const DoorRecord& door = first.door(i);
    FUZZ_CHECK(door.graphics.size() == 3);
    for (const Text* field : {&door.name, &door.last_user, &door.graphics, &door.date, &door.time}) {
      FUZZ_CHECK(field->find('\0') == Text::npos);
      FUZZ_CHECK(field->find('\x1a') == Text::npos);
    }
    expected.door(i) = normalised(door);
  }

  std::size_t piece = size % 7 + 1;
  std::string once = written(first);
  DoorList second = read_back(once, piece);
  FUZZ_CHECK(same_doors(second, expected));

  // The normalised table is where rewriting stops.
  std::string twice = written(second);
  FUZZ_CHECK(same_doors(read_back(twice, piece), second));
  return 0;
}
