// Writing the web page.
#include "common/html_form.h"

#include <cstdio>

#include "common/cp437.h"
#include "common/pc_colours.h"

namespace vestrel {

namespace {

// A colour of the PC's text palette as CSS writes it, #rrggbb.
std::string css_colour(int colour) {
  const PcColourLook& look = kPcColours[static_cast<std::size_t>(colour)];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", look.red, look.green, look.blue);
  return text;
}

// Box lines join from row to row only when a row is no taller than the
// font's line-drawing glyphs, hence the line height of 1.
constexpr std::string_view kStyle =
    "body{margin:0;padding:12px 16px;background:#1c1c1c;color:#cccccc;font-family:sans-serif}\n"
    "h2{font-size:13px;font-weight:normal;margin:14px 0 6px}\n"
    "pre{display:inline-block;margin:0;padding:6px 8px;background:#000000;color:#aaaaaa;"
    "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,\"Courier New\",monospace;"
    "font-size:16px;line-height:1}\n";

void append_escaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

class HtmlScreen : public MenuScreen {
 public:
  explicit HtmlScreen(std::string& out) : out_(out) {}

  void text(std::string_view bytes) override {
    if (open_foreground_ != foreground_ || open_background_ != background_) {
      close_span();
      page_ += "<span class=\"f" + std::to_string(foreground_) + " b" + std::to_string(background_) + "\">";
      open_foreground_ = foreground_;
      open_background_ = background_;
    }
    for (char c : bytes) {
      append_escaped(page_, cp437_glyph(static_cast<unsigned char>(c)));
      // Bytes 0 and 255 show as blanks too.
      if (c != ' ' && c != '\0' && c != '\xFF') has_text_ = true;
    }
  }

  void colour(int foreground, int background) override {
    foreground_ = foreground & 15;
    background_ = background & 7;  // a blinking background shows steady
  }

  void line_end() override { page_ += '\n'; }

  void clear_screen() override { end_page(); }

  bool pause() override {
    end_page();
    return true;
  }

  void end_page() {
    close_span();
    if (has_text_) {
      ++pages_;
      out_ += "<h2>Page " + std::to_string(pages_) + "</h2>\n<pre>";
      out_ += page_;
      out_ += "</pre>\n";
    }
    page_.clear();
    has_text_ = false;
  }

 private:
  void close_span() {
    if (open_foreground_ >= 0) page_ += "</span>";
    open_foreground_ = open_background_ = -1;
  }

  std::string& out_;
  std::string page_;
  bool has_text_ = false;
  int pages_ = 0;
  int foreground_ = 7;  // the screen's own colours until a code sets others
  int background_ = 0;
  int open_foreground_ = -1;  // of the span open in the page, -1 when none
  int open_background_ = -1;
};

}  // namespace

std::string html_form(const std::vector<Piece>& pieces, const ShowRules& rules, std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>";
  append_escaped(out, cp437_to_utf8(title));
  out += "</title>\n<style>\n";
  out += kStyle;
  for (int i = 0; i < 16; ++i) out += ".f" + std::to_string(i) + "{color:" + css_colour(i) + "}\n";
  // Black is the page's own background: a span that painted it again would
  // cover the descenders of the line above, rows being no taller than the font.
  for (int i = 1; i < 8; ++i) out += ".b" + std::to_string(i) + "{background:" + css_colour(i) + "}\n";
  out += "</style>\n</head>\n<body>\n";
  HtmlScreen screen(out);
  show_menu(pieces, rules, screen);
  screen.end_page();
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vestrel
