// The commands a RIP menu uses, drawn the way RIPterm 1.54 draws them.
#include "viewer/rip_drawer.h"

#include <algorithm>
#include <cctype>

#include "common/pc_colours.h"
#include "viewer/rip_commands.h"
#include "viewer/stroke_text.h"

namespace vestrel {

namespace {

// Button style flags.
constexpr long kChisel = 8;
constexpr long kRecess = 16;
constexpr long kDropShadow = 32;
constexpr long kBevel = 512;
constexpr long kUnderlineHotkey = 2048;
constexpr long kSunken = 32768;
// Its second set of flags.
constexpr long kHighlightHotkey = 2;

enum Orientation { kAbove = 0, kLeft = 1, kCentre = 2, kRight = 3, kBelow = 4 };

struct ButtonStyle {
  long width = 0, height = 0, orientation = kCentre, flags = 0, bevel = 0;
  int label_colour = kWhite, shadow_colour = kBlack, bright = kWhite, dark = kDarkGrey, surface = kLightGrey;
  long group = 0, flags2 = 0;
  int underline_colour = kWhite, corner_colour = kLightGrey;
};

struct FontStyle {
  int font = 0;
  int direction = 0;  // 0 across, 1 upwards
  int size = 1;
};

int colour_of(long value) { return static_cast<int>(value & 15); }

}  // namespace

// The page being drawn: what the commands so far have set, and the handlers
// that the table below calls for each command.
class RipScene {
 public:
  explicit RipScene(RipWarnings& warnings) : warnings_(warnings) {}

  DrawnPage run(const RipPage& page) {
    for (const RipCommand& command : page.commands) draw(command);
    return std::move(page_);
  }

  void viewport(const RipCommand& command) {
    const std::vector<std::int64_t>& n = command.numbers;
    viewport_ = Box{static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3])};
    page_.canvas.set_clip(viewport_);
    viewport_ = page_.canvas.clip();
  }

  void clear_screen(const RipCommand&) {
    viewport_ = kRipScreen;
    page_.canvas.set_clip(viewport_);
    page_.canvas.clear(kBlack);
  }

  void delete_mouse_fields(const RipCommand&) { page_.buttons.clear(); }

  void font_style(const RipCommand& command) {
    const std::vector<std::int64_t>& n = command.numbers;
    font_ =
        FontStyle{static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(std::max<std::int64_t>(1, n[2]))};
  }

  void colour(const RipCommand& command) { colour_ = colour_of(command.numbers[0]); }

  void write_mode(const RipCommand& command) { exclusive_or_ = command.numbers[0] == 1; }

  void text_at(const RipCommand& command) {
    text(viewport_.x0 + command.numbers[0], viewport_.y0 + command.numbers[1], command.text(), colour_);
  }

  void button_style(const RipCommand& command) {
    const std::vector<std::int64_t>& n = command.numbers;
    ButtonStyle s;
    s.width = n[0];
    s.height = n[1];
    s.orientation = n[2];
    s.flags = n[3];
    s.bevel = n[4];
    s.label_colour = colour_of(n[5]);
    s.shadow_colour = colour_of(n[6]);
    s.bright = colour_of(n[7]);
    s.dark = colour_of(n[8]);
    s.surface = colour_of(n[9]);
    s.group = n[10];
    s.flags2 = n[11];
    s.underline_colour = colour_of(n[12]);
    s.corner_colour = colour_of(n[13]);
    style_ = s;
  }

  void button(const RipCommand& command) {
    long x0 = command.numbers[0], y0 = command.numbers[1], x1 = command.numbers[2], y1 = command.numbers[3];
    long hotkey = command.numbers[4];
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    RipButton made;
    made.rect = Box{static_cast<int>(viewport_.x0 + x0), static_cast<int>(viewport_.y0 + y0),
                    static_cast<int>(viewport_.x0 + x1), static_cast<int>(viewport_.y0 + y1)};
    made.hotkey = static_cast<int>(hotkey);
    // icon<>label<>host command; a missing part is empty.
    std::string_view text = command.text();
    std::size_t first = text.find("<>");
    made.icon = std::string(text.substr(0, first));
    if (first != std::string_view::npos) {
      std::string_view after = text.substr(first + 2);
      std::size_t second = after.find("<>");
      made.label = std::string(after.substr(0, second));
      if (second != std::string_view::npos) made.host_command = std::string(after.substr(second + 2));
    }
    draw_button(made);
    page_.buttons.push_back(std::move(made));
  }

 private:
  // A command's faults are said as the page meets it, in the order a terminal would.
  void draw(const RipCommand& command) {
    const std::string prefix = "RIP command |" + command.name;
    if (!command.kind) {
      warnings_.add(prefix + " is not drawn: skipped");
      return;
    }
    if (command.bad_digits) warnings_.add(prefix + " has a number that is not base 36: taken as 0");
    if (command.cut_short) warnings_.add(prefix + " cut short: drawn as far as it goes");
    if (command.kind->draw && command.numbers.size() >= command.kind->needed) (this->*command.kind->draw)(command);
  }

  // The surface fills the rectangle less its right column and bottom row;
  // a bevel lies outside it, a chisel's groove inside it.
  void draw_button(const RipButton& button) {
    RipCanvas& canvas = page_.canvas;
    const Box& r = button.rect;
    const ButtonStyle& s = style_;
    int bright = s.bright, dark = s.dark;
    if (s.flags & kSunken) std::swap(bright, dark);
    int bevel = (s.flags & kBevel) ? static_cast<int>(std::clamp(s.bevel, 0L, 400L)) : 0;
    if (s.flags & kRecess) {
      Box outer{r.x0 - bevel - 2, r.y0 - bevel - 2, r.x1 + bevel + 1, r.y1 + bevel + 1};
      frame(outer, dark, bright);
      frame(Box{outer.x0 + 1, outer.y0 + 1, outer.x1 - 1, outer.y1 - 1}, 0, 0);
    }
    canvas.fill(Box{r.x0, r.y0, r.x1 - 1, r.y1 - 1}, static_cast<std::uint8_t>(s.surface));
    for (int k = 1; k <= bevel; ++k) {
      Box ring{r.x0 - k, r.y0 - k, r.x1 - 1 + k, r.y1 - 1 + k};
      canvas.fill(Box{ring.x0, ring.y0, ring.x1, ring.y0}, static_cast<std::uint8_t>(bright));
      canvas.fill(Box{ring.x0, ring.y0, ring.x0, ring.y1}, static_cast<std::uint8_t>(bright));
      canvas.fill(Box{ring.x0, ring.y1, ring.x1, ring.y1}, static_cast<std::uint8_t>(dark));
      canvas.fill(Box{ring.x1, ring.y0, ring.x1, ring.y1}, static_cast<std::uint8_t>(dark));
      for (auto [x, y] : {std::pair{ring.x0, ring.y0}, {ring.x1, ring.y0}, {ring.x0, ring.y1}, {ring.x1, ring.y1}}) {
        canvas.pixel(x, y, static_cast<std::uint8_t>(s.corner_colour));
      }
    }
    if (s.flags & kChisel) {
      auto [inset_x, inset_y] = chisel_inset(r.y1 - r.y0);
      Box groove{r.x0 + inset_x, r.y0 + inset_y, r.x1 - 1 - inset_x, r.y1 - 1 - inset_y};
      frame(groove, dark, bright);
      frame(Box{groove.x0 + 1, groove.y0 + 1, groove.x1 - 1, groove.y1 - 1}, bright, dark);
    }
    label(button);
  }

  // A rectangle's edges: upper and left in one colour over lower and right
  // in the other.
  void frame(Box b, int upper_left, int lower_right) {
    RipCanvas& canvas = page_.canvas;
    if (b.x1 < b.x0 || b.y1 < b.y0) return;
    canvas.fill(Box{b.x0 + 1, b.y1, b.x1, b.y1}, static_cast<std::uint8_t>(lower_right));
    canvas.fill(Box{b.x1, b.y0 + 1, b.x1, b.y1}, static_cast<std::uint8_t>(lower_right));
    canvas.fill(Box{b.x0, b.y0, b.x1, b.y0}, static_cast<std::uint8_t>(upper_left));
    canvas.fill(Box{b.x0, b.y0, b.x0, b.y1}, static_cast<std::uint8_t>(upper_left));
  }

  // How far in the groove lies, by the button's height.
  static std::pair<int, int> chisel_inset(int height) {
    struct Step {
      int below;
      int x, y;
    };
    static constexpr Step kSteps[] = {{12, 1, 1},  {25, 3, 2},  {40, 4, 3},   {75, 6, 5},
                                      {150, 7, 5}, {200, 8, 6}, {250, 10, 7}, {300, 11, 8}};
    for (const Step& step : kSteps) {
      if (height < step.below) return {step.x, step.y};
    }
    return {13, 9};
  }

  void label(const RipButton& button) {
    if (button.label.empty()) return;
    const Box& r = button.rect;
    const ButtonStyle& s = style_;
    long text_width = text_extent(button.label), text_height = line_height();
    long width = r.x1 - r.x0, height = r.y1 - r.y0;
    int bevel = (s.flags & kBevel) ? static_cast<int>(s.bevel) : 0;
    long x = r.x0 + (width - text_width) / 2, y = r.y0 + (height - text_height) / 2;
    switch (s.orientation) {
      case kAbove: y = r.y0 - bevel - text_height - 2; break;
      case kBelow: y = r.y1 + bevel + 2; break;
      case kLeft: x = r.x0 - bevel - text_width - 2; break;
      case kRight: x = r.x1 + bevel + 2; break;
      default: break;
    }
    if (s.flags & kDropShadow) text(x + 1, y + 1, button.label, s.shadow_colour);
    text(x, y, button.label, s.label_colour);
    // The hotkey's first place in the label, the case as typed or else any.
    if (button.hotkey <= 0 || !(s.flags2 & kHighlightHotkey || s.flags & kUnderlineHotkey)) return;
    std::size_t at = button.label.find(static_cast<char>(button.hotkey));
    if (at == std::string::npos) {
      auto same = [&](char ch) { return std::toupper(static_cast<unsigned char>(ch)) == std::toupper(button.hotkey); };
      at =
          static_cast<std::size_t>(std::find_if(button.label.begin(), button.label.end(), same) - button.label.begin());
      if (at == button.label.size()) return;
    }
    long key_x = x + text_extent(std::string_view(button.label).substr(0, at));
    std::string key(1, button.label[at]);
    if (s.flags2 & kHighlightHotkey) text(key_x, y, key, s.underline_colour);
    if (s.flags & kUnderlineHotkey) {
      long under = y + text_height;
      page_.canvas.line(key_x, under, key_x + text_extent(key) - 1, under,
                        static_cast<std::uint8_t>(s.underline_colour));
    }
  }

  long line_height() const { return font_.font == 0 ? 8L * font_.size : stroke_line_height(stroke_form()); }

  long text_extent(std::string_view text) const {
    if (font_.font == 0) return static_cast<long>(text.size()) * 8 * font_.size;
    return stroke_text_width(stroke_form(), text);
  }

  void text(long x, long y, std::string_view text, int colour) {
    RipCanvas& canvas = page_.canvas;
    if (font_.font == 0) {
      if (font_.direction == 1) {
        canvas.bitmap_text_up(x, y + 8L * font_.size - 1, text, font_.size, static_cast<std::uint8_t>(colour));
      } else {
        canvas.bitmap_text(x, y, text, font_.size, static_cast<std::uint8_t>(colour));
      }
      return;
    }
    if (font_.font < 0 || font_.font > 4)
      warnings_.add("RIP font " + std::to_string(font_.font) + " is drawn as font 1");
    draw_stroke_text(canvas, stroke_form(), x, y, text, static_cast<std::uint8_t>(colour), exclusive_or_);
  }

  StrokeText stroke_form() const { return StrokeText{font_.font, font_.size, font_.direction == 1}; }

  RipWarnings& warnings_;
  DrawnPage page_;
  Box viewport_ = kRipScreen;
  FontStyle font_;
  ButtonStyle style_;
  int colour_ = kWhite;
  bool exclusive_or_ = false;
};

namespace {

// To add a command: a row here (its numbers' digits, whether it draws, how
// many numbers it needs) and its handler above, which reads any text after
// the numbers from the command's text().
constexpr RipCommandKind kRipCommands[] = {
    {"w", "222211", false, 0, nullptr},  // text window: places only text that is not RIP
    {"v", "2222", false, 4, &RipScene::viewport},
    {"*", "", false, 0, &RipScene::clear_screen},
    {"1K", "", false, 0, &RipScene::delete_mouse_fields},
    {"Y", "2222", false, 4, &RipScene::font_style},
    {"c", "2", false, 1, &RipScene::colour},
    {"=", "242", false, 0, nullptr},  // line style: no lines are drawn
    {"W", "2", false, 1, &RipScene::write_mode},
    {"@", "22", true, 2, &RipScene::text_at},
    {"1B", "222422222222226", false, 14, &RipScene::button_style},
    {"1U", "2222211", true, 7, &RipScene::button},
    {"#", "", false, 0, nullptr},  // the end of the scene
};

}  // namespace

const RipCommandKind* find_rip_command(std::string_view name) {
  for (const RipCommandKind& kind : kRipCommands) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

DrawnPage draw_rip_page(const RipPage& page, RipWarnings& warnings) { return RipScene(warnings).run(page); }

std::string host_command_bytes(std::string_view written) {
  std::string bytes;
  for (std::size_t i = 0; i < written.size(); ++i) {
    char c = written[i];
    if ((c == '^' || c == '`') && i + 1 < written.size()) {
      char next = written[i + 1];
      if (c == '^' && next == '^') {
        bytes += '^';
        ++i;
        continue;
      }
      char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(next)));
      if (upper >= '@' && upper <= '_') {
        bytes += static_cast<char>(upper & 0x1F);
        ++i;
        continue;
      }
    }
    bytes += c;
  }
  return bytes;
}

}  // namespace vestrel
