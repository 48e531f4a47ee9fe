// A console's input as the keyboard's bytes: what the device took and is
// not read yet, and every wait held to its time however often the device
// comes back early.
#pragma once

#include <cstddef>
#include <string>

#include "common/terminal_device.h"
#include "common/terminal_keys.h"

namespace vestrel {

class TerminalInput : public KeyBytes {
 public:
  explicit TerminalInput(TerminalDevice& device) : device_(device) {}

  int next() override;
  bool wait(int timeout_ms) override;
  // Drops what was taken and not read, and what waits now.
  void discard();

 private:
  bool holds_input() const { return at_ < taken_.size() || ended_; }
  Taken take(int timeout_ms);

  TerminalDevice& device_;
  std::string taken_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace vestrel
