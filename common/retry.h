// Trying something again, with a pause between tries, until a timeout.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace vestrel {

// True as soon as attempt does; false when it still did not at the timeout.
template <typename Attempt>
bool retry_within(std::chrono::milliseconds timeout, std::chrono::milliseconds pause, Attempt attempt) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!attempt()) {
    Clock::duration left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(left, pause));
  }
  return true;
}

}  // namespace vestrel
