// Splitting the text menu into ANSI pages and naming their files.
#include "common/ansi_pages.h"

#include <algorithm>

#include "common/ansi_form.h"
#include "common/failure.h"

namespace vestrel {

namespace {

// A DOS 8.3 name: the stem and the page's digits share its eight characters.
constexpr std::size_t kLongestStem = 8;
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

std::string ansi_page_name(std::string_view first, int page) {
  if (page == 1) return std::string(first);
  std::size_t name_start = first.find_last_of("\\/:");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::size_t dot = first.rfind('.');
  std::size_t stem_end = dot == std::string_view::npos || dot < name_start ? first.size() : dot;
  std::string digits = std::to_string(page);
  std::size_t room = kLongestStem > digits.size() ? kLongestStem - digits.size() : 0;
  std::size_t kept = std::min(stem_end - name_start, room);
  return std::string(first.substr(0, name_start + kept)) + digits + std::string(first.substr(stem_end));
}

void check_ansi_page_names(std::string_view first, int last) {
  std::vector<std::string> names{std::string(first)};
  for (int page = 2; page <= last; ++page) {
    std::string name = ansi_page_name(first, page);
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      throw Failure(FailureCode::kBadFileNameOrNumber, std::string(first));
    }
    names.push_back(std::move(name));
  }
}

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
