// The platform's side of a console: raw bytes in and out, the screen's
// width, the input's mode, whether each side is a terminal at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vestrel {

// What one look at the input came to.
enum class Taken {
  kInput,       // bytes were appended
  kTimeUp,      // the whole wait went by without any
  kNothingYet,  // the wait ended early without any: ask again for the time left
  kEnded,       // the end of input
};

// A wait for input that lasts as long as it takes.
inline constexpr int kWaitForever = -1;

class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;

  virtual bool input_is_terminal() const = 0;
  virtual bool output_is_terminal() const = 0;
  // A terminal whose driver turns LF into CR LF on the way out.
  virtual bool output_adds_cr() const { return false; }

  // Waits up to timeout_ms (or kWaitForever) for input, then appends to
  // bytes what came: the keys of a console's events as a VT terminal sends
  // them (UTF-8, ANSI cursor sequences), or else one byte, so that what
  // follows stays for whoever reads the input next.
  virtual Taken take_input(std::string& bytes, int timeout_ms) = 0;
  // Drops the keys that wait now, without waiting for more.
  virtual void discard_input() = 0;

  // To the output: on a terminal UTF-8 text and ANSI sequences, elsewhere the bare bytes.
  virtual void write(std::string_view bytes) = 0;
  // To the terminal typed at, where the line editor shows its work: the
  // output when that is a terminal, else the input's own screen.
  virtual void show(std::string_view utf8) = 0;
  // Columns of that screen; 0 when it does not say.
  virtual int width() = 0;

  // Every key as it is typed, no echo, Ctrl-C as a byte: from the first
  // call to the end of the device.
  virtual void enter_raw_mode() = 0;

  // A console that takes no ANSI sequences is coloured and cleared by its own calls.
  virtual bool takes_ansi() const { return true; }
  virtual void set_attributes(int /*foreground*/, int /*background*/) {}
  virtual void restore_attributes() {}
  virtual void clear() {}
};

// The platform's device over the program's standard input and output.
std::unique_ptr<TerminalDevice> standard_terminal_device();

// Whether standard output is a screen rather than a file or a pipe.
bool standard_output_is_terminal();

}  // namespace vestrel
