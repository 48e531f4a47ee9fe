// Writing and cell counting, typed lines and keys, the pause: the same on
// every platform, whatever its device; the standard terminal over the
// platform's own.
#include "common/console_terminal.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/cp437.h"
#include "common/line_editor.h"
#include "common/pc_colours.h"

namespace vestrel {

namespace {

constexpr int kCtrlC = 0x03;
constexpr unsigned char kEscape = 0x1B;
constexpr int kLongestPause = 24 * 60 * 60;  // seconds; keeps the wait within every platform's reach
constexpr int kDefaultWidth = 80;            // of a screen that does not say

// The ANSI sequence that sets a colour of the 16-colour text palette
// (foreground 0-15, background 0-7), or that gives the terminal back its own
// colours when the program set none.
std::string ansi_colour(bool coloured, int foreground, int background) {
  if (!coloured) return "\x1b[0m";
  int ansi_foreground = (foreground < 8 ? 30 : 90) + ansi_colour_number(foreground);
  return "\x1b[0;" + std::to_string(ansi_foreground) + ";" + std::to_string(40 + ansi_colour_number(background)) + "m";
}

}  // namespace

ConsoleTerminal::ConsoleTerminal(std::unique_ptr<TerminalDevice> device)
    : device_(std::move(device)), input_(*device_), keys_(input_), in_tty_(device_->input_is_terminal()),
      out_tty_(device_->output_is_terminal()),
      // A terminal that turns LF into CR LF itself gets LF alone, or every line end would carry two CRs.
      line_end_(out_tty_ && !device_->output_adds_cr() ? "\r\n" : "\n") {}

ConsoleTerminal::~ConsoleTerminal() {
  if (!out_tty_ || !coloured_) return;
  // Leave the shell its own colours.
  if (device_->takes_ansi()) {
    device_->write(ansi_colour(false, foreground_, background_));
  } else {
    device_->restore_attributes();
  }
}

void ConsoleTerminal::write(std::string_view bytes) {
  if (!out_tty_) {
    device_->write(bytes);
    return;
  }
  device_->write(cp437_to_utf8(bytes));
  cells_ += bytes.size();
}

void ConsoleTerminal::line_end() {
  device_->write(line_end_);
  cells_ = 0;
}

void ConsoleTerminal::write_line(std::string_view bytes) {
  std::string line = out_tty_ ? cp437_to_utf8(bytes) : std::string(bytes);
  device_->write(line.append(line_end_));
  cells_ = 0;
}

void ConsoleTerminal::clear_screen() {
  if (!out_tty_) return;
  cells_ = 0;
  if (!device_->takes_ansi()) {
    device_->clear();
    return;
  }
  // The erase fills with the background of the colours just set.
  device_->write(colour_sequence() + "\x1b[2J\x1b[H");
}

void ConsoleTerminal::set_colour(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 7;
  coloured_ = true;
  if (!out_tty_) return;
  if (device_->takes_ansi()) {
    device_->write(colour_sequence());
  } else {
    device_->set_attributes(foreground_, background_);
  }
}

std::optional<Text> ConsoleTerminal::read_line() { return in_tty_ ? edit_line() : take_line(); }

// Echoed, so that the output reads as the screen would.
std::optional<Text> ConsoleTerminal::take_line() {
  std::optional<Text> line = take_piped_line([this] { return input_.next(); });
  if (!line) return line;
  write(*line);
  line_end();
  return line;
}

std::optional<Text> ConsoleTerminal::edit_line() {
  int width = device_->width();
  if (width <= 0) width = kDefaultWidth;
  std::size_t start = out_tty_ ? cells_ % static_cast<std::size_t>(width) : 0;
  // The cursor waits at the right edge: begin the line on the next row.
  if (out_tty_ && cells_ > 0 && start == 0) device_->write("\r\n");
  // From the first prompt or pause to the end of the program: keys typed
  // between two prompts wait unechoed for the next one, and a Ctrl-C among
  // them ends the program there as a break, not as a signal.
  device_->enter_raw_mode();
  auto show = [this](std::string_view bytes) { device_->show(bytes); };
  EditedLine edited = vestrel::edit_line(keys_, show, static_cast<int>(start), width);
  cells_ = edited.line ? 0 : edited.end_cell;
  // Editing showed on the terminal typed at; the output gets the line as a pipe's would.
  if (edited.line && !out_tty_) {
    write(*edited.line);
    line_end();
  }
  return edited.line;
}

std::optional<unsigned char> ConsoleTerminal::read_key() {
  if (!in_tty_) {
    int b = input_.next();
    if (b < 0 || b == kCtrlC) return std::nullopt;
    return static_cast<unsigned char>(b);
  }
  device_->enter_raw_mode();
  // A cursor key's whole sequence is one key, so that none of it counts as the next.
  Key key = keys_.next();
  switch (key.kind) {
    case Key::Kind::kNoMore: return std::nullopt;
    case Key::Kind::kByte: return key.byte == kCtrlC ? std::nullopt : std::optional<unsigned char>(key.byte);
    case Key::Kind::kCharacter: return key.byte;
    default: return kEscape;
  }
}

void ConsoleTerminal::pause(int seconds) {
  if (seconds <= 0) return;
  int wait_ms = 1000 * std::min(seconds, kLongestPause);
  if (!in_tty_) {
    input_.wait(wait_ms);  // input that waits stays for the next prompt
    return;
  }
  device_->enter_raw_mode();
  // The key ends the pause and goes, with the rest of its escape sequence, so that none of it reaches the next prompt.
  if (keys_.holds_byte() || input_.wait(wait_ms)) {
    keys_.forget_held_byte();
    input_.discard();
  }
}

std::string ConsoleTerminal::colour_sequence() const { return ansi_colour(coloured_, foreground_, background_); }

std::unique_ptr<Terminal> standard_terminal() { return std::make_unique<ConsoleTerminal>(standard_terminal_device()); }

}  // namespace vestrel
