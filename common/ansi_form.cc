// Writing the ANSI form.
#include "common/ansi_form.h"

#include "common/host_codes.h"
#include "common/pc_colours.h"

namespace vestrel {

namespace {

class AnsiScreen : public MenuScreen {
 public:
  explicit AnsiScreen(std::string& out) : out_(out) {}

  void text(std::string_view bytes) override {
    for (char c : bytes) out_ += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }

  // Any host may show this file, ENiGMA½ too, which reads %-codes in it.
  // A name keeps its '@' and '|': vestrel drops them from a caller's name,
  // and those the sysop typed in the list reach the menus as typed.
  void name(std::string_view bytes) override { text(name_as_text(bytes, "@|")); }

  void colour(int foreground, int background) override {
    if (foreground == foreground_ && background == background_) return;
    foreground_ = foreground;
    background_ = background;
    out_ += "\x1b[0;";
    if (foreground >= 8) out_ += "1;";
    if (background >= 8) out_ += "5;";
    out_ += '3';
    out_ += static_cast<char>('0' + ansi_colour_number(foreground));
    out_ += ";4";
    out_ += static_cast<char>('0' + ansi_colour_number(background));
    out_ += 'm';
  }

  void line_end() override { out_ += "\r\n"; }
  void clear_screen() override { out_ += "\x1b[2J\x1b[H"; }
  bool pause() override { return true; }

  void finish() {
    if (foreground_ >= 0) out_ += "\x1b[0m";
  }

 private:
  std::string& out_;
  int foreground_ = -1;  // none set yet
  int background_ = -1;
};

}  // namespace

std::string ansi_form(const std::vector<Piece>& pieces, const ShowRules& rules) {
  std::string out;
  out.reserve(pieces.size() * 8);
  AnsiScreen screen(out);
  show_menu(pieces, rules, screen);
  screen.finish();
  return out;
}

}  // namespace vestrel
