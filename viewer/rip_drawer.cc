// The commands a RIP menu uses, drawn the way RIPterm 1.54 draws them.
#include "viewer/rip_drawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "viewer/bitmap_font.h"
#include "viewer/stroke_font.h"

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
  int label_colour = 15, shadow_colour = 0, bright = 15, dark = 8, surface = 7;
  long group = 0, flags2 = 0;
  int underline_colour = 15, corner_colour = 7;
};

struct FontStyle {
  int font = 0;
  int direction = 0;  // 0 across, 1 upwards
  int size = 1;
};

int digit36(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// The fixed-width base-36 numbers at the front of a command's parameters.
class Fields {
 public:
  Fields(const RipCommand& command, RipWarnings& warnings) : command_(command), warnings_(warnings) {}

  // width digits; false when the parameters end first.
  bool take(int width, long& value) {
    if (at_ + static_cast<std::size_t>(width) > command_.args.size()) {
      warnings_.add("RIP command |" + command_.name + " cut short: drawn as far as it goes");
      return false;
    }
    value = 0;
    for (int i = 0; i < width; ++i) {
      int digit = digit36(command_.args[at_++]);
      if (digit < 0) {
        warnings_.add("RIP command |" + command_.name + " has a number that is not base 36: taken as 0");
        digit = 0;
      }
      value = value * 36 + digit;
    }
    return true;
  }
  std::string_view rest() const { return std::string_view(command_.args).substr(std::min(at_, command_.args.size())); }

 private:
  const RipCommand& command_;
  RipWarnings& warnings_;
  std::size_t at_ = 0;
};

int colour_of(long value) { return static_cast<int>(value & 15); }

class Drawer {
 public:
  explicit Drawer(RipWarnings& warnings) : warnings_(warnings) {}

  DrawnPage run(const RipPage& page) {
    for (const RipCommand& command : page.commands) draw(command);
    return std::move(page_);
  }

 private:
  void draw(const RipCommand& command) {
    const std::string& name = command.name;
    Fields fields(command, warnings_);
    long a = 0, b = 0, c = 0, d = 0;
    if (name == "w") {
      // The text window only places text that is not RIP, which is not drawn.
      long wrap = 0, size = 0;
      (void)(fields.take(2, a) && fields.take(2, b) && fields.take(2, c) && fields.take(2, d) &&
             fields.take(1, wrap) && fields.take(1, size));
    } else if (name == "v") {
      if (fields.take(2, a) && fields.take(2, b) && fields.take(2, c) && fields.take(2, d)) {
        viewport_ = Box{static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)};
        page_.canvas.set_clip(viewport_);
        viewport_ = page_.canvas.clip();
      }
    } else if (name == "*") {
      viewport_ = Box{};
      page_.canvas.set_clip(viewport_);
      page_.canvas.clear(0);
    } else if (name == "1K") {
      page_.buttons.clear();
    } else if (name == "Y") {
      long reserved = 0;
      if (fields.take(2, a) && fields.take(2, b) && fields.take(2, c) && fields.take(2, reserved)) {
        font_ = FontStyle{static_cast<int>(a), static_cast<int>(b), static_cast<int>(std::max(1L, c))};
      }
    } else if (name == "c") {
      if (fields.take(2, a)) colour_ = colour_of(a);
    } else if (name == "=") {
      long pattern = 0;
      (void)(fields.take(2, a) && fields.take(4, pattern) && fields.take(2, b));
    } else if (name == "W") {
      if (fields.take(2, a)) exclusive_or_ = a == 1;
    } else if (name == "@") {
      if (fields.take(2, a) && fields.take(2, b)) text(viewport_.x0 + a, viewport_.y0 + b, fields.rest(), colour_);
    } else if (name == "1B") {
      button_style(fields);
    } else if (name == "1U") {
      button(fields);
    } else if (name == "#") {
      // The end of the scene: nothing more to draw on this page.
    } else {
      warnings_.add("RIP command |" + name + " is not drawn: skipped");
    }
  }

  void button_style(Fields& fields) {
    ButtonStyle s;
    long v[9] = {};
    long reserved = 0;
    if (!(fields.take(2, s.width) && fields.take(2, s.height) && fields.take(2, s.orientation) &&
          fields.take(4, s.flags) && fields.take(2, s.bevel))) {
      return;
    }
    for (long& value : v) {
      if (!fields.take(2, value)) return;
    }
    (void)fields.take(6, reserved);
    s.label_colour = colour_of(v[0]);
    s.shadow_colour = colour_of(v[1]);
    s.bright = colour_of(v[2]);
    s.dark = colour_of(v[3]);
    s.surface = colour_of(v[4]);
    s.group = v[5];
    s.flags2 = v[6];
    s.underline_colour = colour_of(v[7]);
    s.corner_colour = colour_of(v[8]);
    style_ = s;
  }

  void button(Fields& fields) {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0, hotkey = 0, flags = 0, reserved = 0;
    if (!(fields.take(2, x0) && fields.take(2, y0) && fields.take(2, x1) && fields.take(2, y1) &&
          fields.take(2, hotkey) && fields.take(1, flags) && fields.take(1, reserved))) {
      return;
    }
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    RipButton made;
    made.rect = Box{static_cast<int>(viewport_.x0 + x0), static_cast<int>(viewport_.y0 + y0),
                    static_cast<int>(viewport_.x0 + x1), static_cast<int>(viewport_.y0 + y1)};
    made.hotkey = static_cast<int>(hotkey);
    // icon<>label<>host command; a missing part is empty.
    std::string_view text = fields.rest();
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
    static constexpr Step kSteps[] = {{12, 1, 1},   {25, 3, 2},   {40, 4, 3},    {75, 6, 5},  {150, 7, 5},
                                      {200, 8, 6},  {250, 10, 7}, {300, 11, 8}};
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
      case kAbove:
        y = r.y0 - bevel - text_height - 2;
        break;
      case kBelow:
        y = r.y1 + bevel + 2;
        break;
      case kLeft:
        x = r.x0 - bevel - text_width - 2;
        break;
      case kRight:
        x = r.x1 + bevel + 2;
        break;
      default:
        break;
    }
    if (s.flags & kDropShadow) text(x + 1, y + 1, button.label, s.shadow_colour);
    text(x, y, button.label, s.label_colour);
    // The hotkey's first place in the label, the case as typed or else any.
    if (button.hotkey <= 0 || !(s.flags2 & kHighlightHotkey || s.flags & kUnderlineHotkey)) return;
    std::size_t at = button.label.find(static_cast<char>(button.hotkey));
    if (at == std::string::npos) {
      auto same = [&](char ch) {
        return std::toupper(static_cast<unsigned char>(ch)) == std::toupper(button.hotkey);
      };
      at = static_cast<std::size_t>(std::find_if(button.label.begin(), button.label.end(), same) - button.label.begin());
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

  // Stroke fonts: the capitals' height at size 1, in pixels, against the
  // Hershey fonts' 21 units from the capitals' top (-12) to their foot;
  // a DOS terminal's stroked letters are narrower than Hershey's.
  static constexpr double kStrokeCapital = 7.0;
  static constexpr double kHersheyCapital = 21.0;
  static constexpr double kHersheyCapitalTop = -12.0;
  static constexpr double kStrokeNarrowing = 0.86;

  double stroke_scale() const { return kStrokeCapital * font_.size / kHersheyCapital; }

  long line_height() const { return font_.font == 0 ? 8L * font_.size : std::lround(12.0 * font_.size); }

  long text_extent(std::string_view text) const {
    if (font_.font == 0) return static_cast<long>(text.size()) * 8 * font_.size;
    const StrokeFont& font = stroke_font(font_.font);
    double units = 0;
    for (char c : text) {
      const StrokeGlyph& glyph = font.glyph(static_cast<unsigned char>(c));
      units += glyph.right - glyph.left;
    }
    return std::lround(units * stroke_scale() * kStrokeNarrowing);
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
    if (font_.font < 0 || font_.font > 4) warnings_.add("RIP font " + std::to_string(font_.font) + " is drawn as font 1");
    const StrokeFont& font = stroke_font(font_.font);
    const double scale = stroke_scale(), narrow = scale * kStrokeNarrowing;
    // The capitals' tops stand 3 pixels a size below the given point.
    const double top = 3.0 * font_.size - kHersheyCapitalTop * scale;
    const bool up = font_.direction == 1;
    double pen = static_cast<double>(up ? y : x);
    const Box& clip = canvas.clip();
    for (char c : text) {
      const StrokeGlyph& glyph = font.glyph(static_cast<unsigned char>(c));
      double advance = (glyph.right - glyph.left) * narrow;
      if (up ? pen < clip.y0 - 1 : pen > clip.x1 + 1) break;
      long last_x = 0, last_y = 0;
      for (const StrokePoint& point : glyph.points) {
        double along = (point.x - glyph.left) * narrow;
        double across = top + point.y * scale;
        long px = up ? std::lround(static_cast<double>(x) + across) : std::lround(pen + along);
        long py = up ? std::lround(pen - along) : std::lround(static_cast<double>(y) + across);
        if (point.pen_down) canvas.line(last_x, last_y, px, py, static_cast<std::uint8_t>(colour), exclusive_or_);
        last_x = px;
        last_y = py;
      }
      pen += up ? -advance : advance;
    }
  }

  RipWarnings& warnings_;
  DrawnPage page_;
  Box viewport_;
  FontStyle font_;
  ButtonStyle style_;
  int colour_ = 15;
  bool exclusive_or_ = false;
};

}  // namespace

DrawnPage draw_rip_page(const RipPage& page, RipWarnings& warnings) { return Drawer(warnings).run(page); }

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
