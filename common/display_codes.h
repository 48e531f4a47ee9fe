// The BBS's display codes in a text menu: the bytes of a menu file read as
// text, colour codes, screen controls, the caller's macros and line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

enum class PieceKind {
  kText,         // code page 437 bytes shown as they stand
  kColour,       // "@XY@": background X, foreground Y, hex digits
  kClearScreen,  // "@CLS@"
  kPause,        // "@PAUSE@"
  kNoPause,      // "@NOPAUSE@"
  kFirst,        // "@FIRST@": the caller's first name
  kLeft,         // "@LEFT@": the caller's minutes left
  kLineEnd,      // LF, or CR LF
};

struct Piece {
  PieceKind kind;
  std::string_view bytes;  // the bytes of the file it was read from
  int foreground = 0;      // of a colour code, 0-15
  int background = 0;      // of a colour code, 0-15 (8-15 blink on a PC)
  bool names = false;      // of text: a door line's fields, names as typed or stamped
};

// Where the file stopped being a text menu, and why.
struct MenuProblem {
  int line;  // from 1
  std::string reason;
};

struct MenuReading {
  // Pieces in file order; together they are the file's bytes up to where
  // the reading stopped.
  std::vector<Piece> pieces;
  std::optional<MenuProblem> problem;
};

// Reads up to a Ctrl-Z, the end of the data, or the start of the first line
// that no text menu holds (a NUL byte, a RIPscrip line). The fields of a
// door line are text whatever they hold, so that no door or caller name can
// act as a code.
MenuReading read_display_codes(std::string_view bytes);

}  // namespace vestrel
