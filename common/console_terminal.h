// The console terminal of every platform, over that platform's device: on a
// terminal, code page 437 glyphs, colours and the line editor; elsewhere the
// bare bytes, and typed lines taken as they come.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "common/terminal.h"
#include "common/terminal_device.h"
#include "common/terminal_input.h"
#include "common/terminal_keys.h"

namespace vestrel {

class ConsoleTerminal : public Terminal {
 public:
  explicit ConsoleTerminal(std::unique_ptr<TerminalDevice> device);
  ~ConsoleTerminal() override;
  ConsoleTerminal(const ConsoleTerminal&) = delete;
  ConsoleTerminal& operator=(const ConsoleTerminal&) = delete;

  void write(std::string_view bytes) override;
  void line_end() override;
  void write_line(std::string_view bytes) override;
  void clear_screen() override;
  void set_colour(int foreground, int background) override;
  std::optional<Text> read_line() override;
  std::optional<unsigned char> read_key() override;
  void pause(int seconds) override;

 private:
  std::optional<Text> take_line();
  std::optional<Text> edit_line();
  std::string colour_sequence() const;

  std::unique_ptr<TerminalDevice> device_;
  TerminalInput input_;
  KeyReader keys_;
  bool in_tty_;
  bool out_tty_;
  std::string_view line_end_;
  std::size_t cells_ = 0;  // written since the last line end, for the line editor
  bool coloured_ = false;  // until the first set_colour the terminal keeps its own colours
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace vestrel
