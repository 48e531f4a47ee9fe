// Splitting the text menu into ANSI pages.
#include "common/ansi_pages.h"

#include <algorithm>

#include "common/ansi_form.h"

namespace vestrel {

namespace {

constexpr std::string_view kPageLineStart = "   Page ";

using Page = std::vector<Piece>;

bool is_macro(const Piece& piece) { return piece.kind == PieceKind::kFirst || piece.kind == PieceKind::kLeft; }

bool shows(const Piece& piece) { return piece.kind == PieceKind::kText || is_macro(piece); }

// Pages end with the line of a pause. A page that shows text before any
// colour of its own takes the colour the page before it left.
std::vector<Page> split_at_pauses(const std::vector<Piece>& pieces) {
  std::vector<Page> pages(1);
  const Piece* colour = nullptr;  // the last colour code so far
  bool coloured = false;          // the page has set a colour of its own
  bool pause_in_line = false;
  for (const Piece& piece : pieces) {
    if (pages.back().empty() && pages.size() > 1) coloured = false;
    if (shows(piece) && !coloured && colour) pages.back().push_back(*colour);
    pages.back().push_back(piece);
    if (piece.kind == PieceKind::kColour) colour = &piece;
    if (piece.kind == PieceKind::kColour || shows(piece)) coloured = true;
    if (piece.kind == PieceKind::kPause) pause_in_line = true;
    if (piece.kind == PieceKind::kLineEnd && pause_in_line) {
      pages.emplace_back();
      pause_in_line = false;
    }
  }
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

// Each line that holds a macro shows the label in place of its text and
// macros; its colour codes stay where they are.
Page with_macro_lines_as(const Page& page, std::string_view label) {
  Page out;
  out.reserve(page.size() + 1);
  auto line_start = page.begin();
  while (line_start != page.end()) {
    auto line_end = std::find_if(line_start, page.end(), [](const Piece& p) { return p.kind == PieceKind::kLineEnd; });
    if (line_end != page.end()) ++line_end;
    if (std::any_of(line_start, line_end, is_macro)) {
      bool labelled = false;
      for (auto it = line_start; it != line_end; ++it) {
        if (!shows(*it)) {
          out.push_back(*it);
        } else if (!labelled) {
          out.push_back(Piece{PieceKind::kText, label});
          labelled = true;
        }
      }
    } else {
      out.insert(out.end(), line_start, line_end);
    }
    line_start = line_end;
  }
  return out;
}

}  // namespace

std::vector<std::string> ansi_pages(const std::vector<Piece>& pieces, const ShowRules& rules) {
  if (rules.keep_pause_codes) return {ansi_form(pieces, rules)};
  std::vector<Page> pages = split_at_pauses(pieces);
  std::vector<std::string> out;
  out.reserve(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (rules.fill) {
      out.push_back(ansi_form(pages[i], rules));
      continue;
    }
    std::string label = std::string(kPageLineStart) + std::to_string(i + 1) + " of " + std::to_string(pages.size());
    out.push_back(ansi_form(with_macro_lines_as(pages[i], label), rules));
  }
  return out;
}

}  // namespace vestrel
