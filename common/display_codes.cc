// Reading display codes: "@" ... "@" with a known code between is a code,
// anything else is text as it stands.
#include "common/display_codes.h"

#include <array>

#include "common/text_menu_layout.h"

namespace vestrel {

namespace {

using namespace text_menu;

constexpr char kCtrlZ = 26;
constexpr std::size_t kLongestCode = 9;  // "@NOPAUSE@"

struct NamedCode {
  std::string_view name;
  PieceKind kind;
};

constexpr std::array<NamedCode, 5> kNamedCodes{{
    {"CLS", PieceKind::kClearScreen},
    {"PAUSE", PieceKind::kPause},
    {"NOPAUSE", PieceKind::kNoPause},
    {"FIRST", PieceKind::kFirst},
    {"LEFT", PieceKind::kLeft},
}};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_letters(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upper(text[i]) != name[i]) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The code that starts at the "@" at text[0], or nothing. Codes are read in
// either case, as BBS hosts read them.
std::optional<Piece> code_at(std::string_view text) {
  std::size_t end = text.find('@', 1);
  if (end == std::string_view::npos || end >= kLongestCode) return std::nullopt;
  std::string_view inside = text.substr(1, end - 1);
  std::string_view code = text.substr(0, end + 1);
  if (inside.size() == 2) {
    int background = hex_value(inside[0]);
    int foreground = hex_value(inside[1]);
    if (background < 0 || foreground < 0) return std::nullopt;
    return Piece{PieceKind::kColour, code, foreground, background};
  }
  for (const NamedCode& named : kNamedCodes) {
    if (same_letters(inside, named.name)) return Piece{named.kind, code};
  }
  return std::nullopt;
}

void add_text(std::string_view text, std::vector<Piece>& pieces) {
  if (!text.empty()) pieces.push_back(Piece{PieceKind::kText, text});
}

void add_colour(std::string_view code, std::vector<Piece>& pieces) { pieces.push_back(*code_at(code)); }

void read_codes(std::string_view line, std::vector<Piece>& pieces) {
  std::size_t text_start = 0;
  std::size_t i = line.find('@');
  while (i != std::string_view::npos) {
    if (std::optional<Piece> code = code_at(line.substr(i))) {
      add_text(line.substr(text_start, i - text_start), pieces);
      pieces.push_back(*code);
      text_start = i + code->bytes.size();
      i = line.find('@', text_start);
    } else {
      i = line.find('@', i + 1);
    }
  }
  add_text(line.substr(text_start), pieces);
}

// A door line as the menu writer composes it: the box edge, blanks that
// right-align the number, the row's colour, the number, a blank, the fields,
// the closing box edge. Everything from the number to the closing edge is
// text, whatever codes a name spells.
bool read_door_line(std::string_view line, std::vector<Piece>& pieces) {
  if (!line.starts_with(kBoxEdge) || !line.ends_with(kBoxEdge)) return false;
  std::size_t p = kBoxEdge.size();
  std::size_t blanks = 0;
  while (blanks < kNumberWidth - 1 && p < line.size() && line[p] == ' ') {
    ++p;
    ++blanks;
  }
  std::string_view colour = line.substr(p, kOddRowColour.size());
  if (colour != kOddRowColour && colour != kEvenRowColour) return false;
  p += colour.size();
  std::size_t digits = 0;
  while (digits < kNumberWidth && p + digits < line.size() && is_digit(line[p + digits])) ++digits;
  if (digits == 0 || blanks + digits != kNumberWidth) return false;
  std::size_t closing = line.size() - kBoxEdge.size();
  if (closing < p + digits + 1 || line[p + digits] != ' ') return false;
  std::size_t fields = closing - (p + digits + 1);
  if (fields < kShortestFields || fields > kLongestFields) return false;

  add_colour(line.substr(0, 4), pieces);
  add_text(line.substr(4, kBoxEdge.size() - 4 + blanks), pieces);
  add_colour(colour, pieces);
  pieces.push_back(Piece{PieceKind::kText, line.substr(p, closing - p), 0, 0, true});
  add_colour(line.substr(closing, 4), pieces);
  add_text(line.substr(closing + 4), pieces);
  return true;
}

}  // namespace

MenuReading read_display_codes(std::string_view bytes) {
  MenuReading reading;
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  if (bytes.empty()) {
    reading.problem = MenuProblem{0, "the file holds nothing"};
    return reading;
  }
  int number = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    ++number;
    std::size_t lf = bytes.find('\n', start);
    std::size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
    std::size_t end = next;
    if (lf != std::string_view::npos) end = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
    std::string_view line = bytes.substr(start, end - start);
    if (line.find('\0') != std::string_view::npos) {
      reading.problem = MenuProblem{number, "a NUL byte, which no text menu holds"};
      break;
    }
    if (line.starts_with("!|")) {
      reading.problem = MenuProblem{number, "a RIPscrip line, as in a RIP menu"};
      break;
    }
    if (!read_door_line(line, reading.pieces)) read_codes(line, reading.pieces);
    if (end < next) reading.pieces.push_back(Piece{PieceKind::kLineEnd, bytes.substr(end, next - end)});
    start = next;
  }
  return reading;
}

}  // namespace vestrel
