// Finding the first of a few given bytes in a run of text, sixteen bytes at
// a time: most text holds none of them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vestrel {

namespace byte_scan {

// Sixteen bytes looked at together; a comparison's lane is all ones where it holds.
using Block = char __attribute__((vector_size(16)));

inline constexpr std::size_t kBlockSize = sizeof(Block);

// The first lane of a half block that holds, the half read as a word.
inline std::size_t first_lane(std::uint64_t half) {
  int zeros = std::endian::native == std::endian::little ? std::countr_zero(half) : std::countl_zero(half);
  return static_cast<std::size_t>(zeros) / 8;
}

// Whether a byte is one of kBytes, in one look-up.
template <char... kBytes>
inline constexpr std::array<bool, 256> kOneOf = [] {
  std::array<bool, 256> table{};
  ((table[static_cast<unsigned char>(kBytes)] = true), ...);
  return table;
}();

}  // namespace byte_scan

// The first byte in [at, end) that is one of kBytes, or end. Inlined: a
// call would cost a short field more than its scan.
template <char... kBytes>
[[gnu::always_inline]] inline const char* find_first_of(const char* at, const char* end) {
  using byte_scan::Block;
  using byte_scan::first_lane;
  using byte_scan::kBlockSize;
  for (; static_cast<std::size_t>(end - at) >= kBlockSize; at += kBlockSize) {
    Block block;
    std::memcpy(&block, at, sizeof block);
    Block found = ((block == kBytes) | ...);
    std::uint64_t halves[2];
    std::memcpy(halves, &found, sizeof halves);
    if (halves[0] != 0) return at + first_lane(halves[0]);
    if (halves[1] != 0) return at + 8 + first_lane(halves[1]);
  }
  // Too few for a block: four bytes to one test of the length.
  constexpr const std::array<bool, 256>& kOneOf = byte_scan::kOneOf<kBytes...>;
  auto one_of = [&](const char* p) { return kOneOf[static_cast<unsigned char>(*p)]; };
  for (; end - at >= 4; at += 4) {
    if (one_of(at)) return at;
    if (one_of(at + 1)) return at + 1;
    if (one_of(at + 2)) return at + 2;
    if (one_of(at + 3)) return at + 3;
  }
  while (at != end && !one_of(at)) ++at;
  return at;
}

// The length of the run of text before its first byte of kBytes: all of it
// when it holds none.
template <char... kBytes>
[[gnu::always_inline]] inline std::size_t run_before(std::string_view text) {
  return static_cast<std::size_t>(find_first_of<kBytes...>(text.data(), text.data() + text.size()) - text.data());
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
