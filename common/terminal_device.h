// The platform's side of a console: raw bytes in and out, the screen's
// width, the input's mode, whether each side is a terminal at all.
#pragma once

#include <string_view>

#include "common/terminal_keys.h"

namespace vestrel {

// next() and wait() are the input's bytes; on a terminal in raw mode, the
// keys as a VT terminal sends them (UTF-8, ANSI cursor sequences).
class TerminalDevice : public KeyBytes {
 public:
  virtual bool input_is_terminal() const = 0;
  virtual bool output_is_terminal() const = 0;
  // A terminal whose driver turns LF into CR LF on the way out.
  virtual bool output_adds_cr() const { return false; }

  // To the output: on a terminal UTF-8 text and ANSI sequences, elsewhere the bare bytes.
  virtual void write(std::string_view bytes) = 0;
  // To the terminal typed at, where the line editor shows its work: the
  // output when that is a terminal, else the input's own screen.
  virtual void show(std::string_view utf8) = 0;
  // Columns of that screen.
  virtual int width() = 0;

  // Every key as it is typed, no echo, Ctrl-C as a byte: from the first
  // call to the end of the device.
  virtual void enter_raw_mode() = 0;
  // Drops the keys that wait now, without waiting for more.
  virtual void discard_input() = 0;

  // A console that takes no ANSI sequences is coloured and cleared by its own calls.
  virtual bool takes_ansi() const { return true; }
  virtual void set_attributes(int /*foreground*/, int /*background*/) {}
  virtual void restore_attributes() {}
  virtual void clear() {}
};

}  // namespace vestrel
