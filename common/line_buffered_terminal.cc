// Text held until the line ends, the screen changes or the keyboard is read.
#include "common/line_buffered_terminal.h"

namespace vestrel {

namespace {

constexpr std::size_t kLongestHeld = 4096;  // a line without end goes out in pieces of this size

}  // namespace

void LineBufferedTerminal::write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kLongestHeld) flush();
}

void LineBufferedTerminal::line_end() {
  screen_.write_line(pending_);
  pending_.clear();
}

void LineBufferedTerminal::clear_screen() {
  flush();
  screen_.clear_screen();
}

void LineBufferedTerminal::set_colour(int foreground, int background) {
  flush();
  screen_.set_colour(foreground, background);
}

std::optional<Text> LineBufferedTerminal::read_line() {
  flush();
  return screen_.read_line();
}

std::optional<unsigned char> LineBufferedTerminal::read_key() {
  flush();
  return screen_.read_key();
}

void LineBufferedTerminal::pause(int seconds) {
  flush();
  screen_.pause(seconds);
}

void LineBufferedTerminal::flush() {
  if (pending_.empty()) return;
  screen_.write(pending_);
  pending_.clear();
}

}  // namespace vestrel
