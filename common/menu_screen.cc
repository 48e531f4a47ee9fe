// The display codes acted on, the same way for every form.
#include "common/menu_screen.h"

namespace vestrel {

bool show_menu(const std::vector<Piece>& pieces, const ShowRules& rules, MenuScreen& screen) {
  bool controlled = false;  // the line held a screen control
  bool shown = false;       // the line showed text since it began or since the screen was cleared
  auto show = [&](std::string_view bytes, bool name = false) {
    if (bytes.empty()) return;
    if (name) screen.name(bytes);
    else screen.text(bytes);
    shown = true;
  };
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case PieceKind::kText: show(piece.bytes, piece.names); break;
      case PieceKind::kColour: screen.colour(piece.foreground, piece.background); break;
      case PieceKind::kClearScreen:
        screen.clear_screen();
        controlled = true;
        shown = false;
        break;
      case PieceKind::kPause:
      case PieceKind::kNoPause:
        if (rules.keep_pause_codes) {
          show(piece.bytes);
          break;
        }
        controlled = true;
        if (piece.kind == PieceKind::kPause && !screen.pause()) return false;
        break;
      case PieceKind::kFirst:
        show(rules.fill ? std::string_view(rules.caller.first_name) : piece.bytes, rules.fill);
        break;
      case PieceKind::kLeft:
        show(rules.fill ? std::string_view(rules.caller.minutes_left) : piece.bytes, rules.fill);
        break;
      case PieceKind::kLineEnd:
        if (!controlled || shown) screen.line_end();
        controlled = false;
        shown = false;
        break;
    }
  }
  return true;
}

}  // namespace vestrel
