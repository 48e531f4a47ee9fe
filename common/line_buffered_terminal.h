// A terminal in front of another that sends written text on a whole line
// at a time, with its end: one write for vestrel's line of progress dots,
// not one a dot.
#pragma once

#include <string>

#include "common/terminal.h"

namespace vestrel {

class LineBufferedTerminal : public Terminal {
 public:
  explicit LineBufferedTerminal(Terminal& screen) : screen_(screen) {}
  ~LineBufferedTerminal() override { flush(); }
  LineBufferedTerminal(const LineBufferedTerminal&) = delete;
  LineBufferedTerminal& operator=(const LineBufferedTerminal&) = delete;

  void write(std::string_view bytes) override;
  // Everything else sends the text held so far first.
  void line_end() override;
  void clear_screen() override;
  void set_colour(int foreground, int background) override;
  std::optional<Text> read_line() override;
  void pause(int seconds) override;
  std::optional<unsigned char> read_key() override;

  void flush();

 private:
  Terminal& screen_;
  std::string pending_;
};

}  // namespace vestrel
