// Finding the first of a few given bytes in a run of text, sixteen bytes at
// a time: most text holds none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vestrel {

namespace byte_scan {

// Sixteen bytes looked at together; a comparison's lane is all ones where it holds.
using Block = char __attribute__((vector_size(16)));

inline constexpr std::size_t kBlockSize = sizeof(Block);

}  // namespace byte_scan

// The first byte in [at, end) that is one of kBytes, or end.
template <char... kBytes>
const char* find_first_of(const char* at, const char* end) {
  using byte_scan::Block;
  for (; end - at >= 16; at += 16) {
    Block block;
    std::memcpy(&block, at, sizeof block);
    Block found = ((block == kBytes) | ...);
    std::uint64_t halves[2];
    std::memcpy(halves, &found, sizeof halves);
    if (halves[0] | halves[1]) break;
  }
  for (; at != end; ++at) {
    if (((*at == kBytes) || ...)) return at;
  }
  return end;
}

// Whether one of kBytes is among the size bytes at at, which lie in room of
// the caller's with at least kBlockSize - 1 bytes more after them: every
// block is read whole, and a last block's lanes past size do not count.
template <char... kBytes>
bool any_of_in_room(const char* at, std::size_t size) {
  using byte_scan::Block;
  using byte_scan::kBlockSize;
  constexpr Block kLanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (;; at += kBlockSize, size -= kBlockSize) {
    Block block;
    std::memcpy(&block, at, sizeof block);
    Block found = ((block == kBytes) | ...);
    if (size < kBlockSize) found &= kLanes < static_cast<char>(size);
    std::uint64_t halves[2];
    std::memcpy(halves, &found, sizeof halves);
    if (halves[0] | halves[1]) return true;
    if (size <= kBlockSize) return false;
  }
}

}  // namespace vestrel
