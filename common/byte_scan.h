// Finding the first of a few given bytes in a run of text, sixteen bytes at
// a time: most text holds none of them.
#pragma once

#include <cstdint>
#include <cstring>

namespace vestrel {

// The first byte in [at, end) that is one of kBytes, or end.
template <char... kBytes>
const char* find_first_of(const char* at, const char* end) {
  // Each lane of a comparison is all ones where it holds.
  using Block = char __attribute__((vector_size(16)));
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

}  // namespace vestrel
