// The console's input bytes, taken from its device as they are asked for.
#include "common/terminal_input.h"

#include <algorithm>
#include <chrono>

namespace vestrel {

Taken TerminalInput::take(int timeout_ms) {
  if (at_ == taken_.size()) {
    taken_.clear();
    at_ = 0;
  }
  Taken taken = device_.take_input(taken_, timeout_ms);
  if (taken == Taken::kEnded) ended_ = true;
  return taken;
}

int TerminalInput::next() {
  while (at_ == taken_.size()) {
    if (ended_) return -1;
    take(kWaitForever);
  }
  return static_cast<unsigned char>(taken_[at_++]);
}

bool TerminalInput::wait(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (int left = timeout_ms; !holds_input();) {
    if (take(left) == Taken::kTimeUp) return false;
    // Rounded up: a wait never ends before its time.
    auto still = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    left = static_cast<int>(std::max<decltype(still)>(still, 0));
  }
  return true;
}

void TerminalInput::discard() {
  taken_.clear();
  at_ = 0;
  device_.discard_input();
}

}  // namespace vestrel
