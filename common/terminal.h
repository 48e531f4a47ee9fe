// The console device: where screen bytes go and typed lines come from.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "common/text.h"

namespace vestrel {

inline constexpr std::size_t kMaxTypedLine = 255;

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Code page 437 bytes at the cursor; no line ends inside.
  virtual void write(std::string_view bytes) = 0;
  virtual void line_end() = 0;
  // The bytes, then the line's end: in one piece where the terminal can.
  virtual void write_line(std::string_view bytes) {
    write(bytes);
    line_end();
  }
  virtual void clear_screen() = 0;
  // Colours of the 16-colour text palette: foreground 0-15, background 0-7.
  virtual void set_colour(int foreground, int background) = 0;

  // One typed line of at most 255 characters, as code page 437 bytes, after
  // which the cursor stands at the start of the next line. Nothing at Ctrl-C
  // or at the end of input.
  virtual std::optional<Text> read_line() = 0;

  // Waits the seconds, or less when a key comes first.
  virtual void pause(int seconds) = 0;

  // One key as it is pressed, no Enter needed, as its code page 437 byte;
  // nothing at Ctrl-C or at the end of input. Where keys cannot be had one
  // at a time, the first byte of a typed line (Enter alone as CR).
  virtual std::optional<unsigned char> read_key() {
    std::optional<Text> line = read_line();
    if (!line) return std::nullopt;
    return line->empty() ? '\r' : static_cast<unsigned char>(line->front());
  }
};

// Standard input and output: ANSI colours and UTF-8 on a terminal, the bare
// bytes elsewhere.
std::unique_ptr<Terminal> standard_terminal();

}  // namespace vestrel
