// Showing the menu through the terminal seam.
#include "viewer/terminal_form.h"

#include "common/pc_colours.h"

namespace vestrel {

namespace {

constexpr int kPlainForeground = kLightGrey;
constexpr int kPlainBackground = kBlack;

class TerminalScreen : public MenuScreen {
 public:
  explicit TerminalScreen(Terminal& terminal) : terminal_(terminal) {}

  void text(std::string_view bytes) override {
    terminal_.write(bytes);
    at_line_start_ = false;
  }

  void colour(int foreground, int background) override {
    foreground_ = foreground & 15;
    background_ = background & 7;  // the terminal has no blinking background
    terminal_.set_colour(foreground_, background_);
  }

  void line_end() override {
    terminal_.line_end();
    at_line_start_ = true;
  }

  void clear_screen() override {
    terminal_.clear_screen();
    at_line_start_ = true;
  }

  bool pause() override {
    if (!at_line_start_) terminal_.line_end();
    terminal_.set_colour(kPlainForeground, kPlainBackground);
    terminal_.write(kPausePrompt);
    std::optional<unsigned char> key = terminal_.read_key();
    terminal_.line_end();
    at_line_start_ = true;
    terminal_.set_colour(foreground_, background_);
    return key && *key != 'q' && *key != 'Q';
  }

  bool at_line_start() const { return at_line_start_; }

 private:
  Terminal& terminal_;
  int foreground_ = kPlainForeground;
  int background_ = kPlainBackground;
  bool at_line_start_ = true;
};

}  // namespace

bool show_on_terminal(const std::vector<Piece>& pieces, const CallerValues& caller, Terminal& terminal) {
  TerminalScreen screen(terminal);
  ShowRules rules;
  rules.fill = true;
  rules.caller = caller;
  bool whole = show_menu(pieces, rules, screen);
  if (!screen.at_line_start()) terminal.line_end();
  return whole;
}

}  // namespace vestrel
