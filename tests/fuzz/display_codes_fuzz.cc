// Any bytes as a text menu: the pieces are the file's bytes up to where the
// reading stopped; the ANSI form sends no sequence but its own and CR LF
// line ends; the web page holds no markup but its own.
#include <cstdint>
#include <set>
#include <string>

#include "common/ansi_form.h"
#include "common/display_codes.h"
#include "common/html_form.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

void check_pieces(std::string_view data, const MenuReading& reading) {
  std::string joined;
  for (const Piece& piece : reading.pieces) {
    switch (piece.kind) {
      case PieceKind::kText:
        FUZZ_CHECK(!piece.bytes.empty());
        FUZZ_CHECK(piece.bytes.find('\n') == std::string_view::npos);
        break;
      case PieceKind::kColour:
        FUZZ_CHECK(piece.bytes.size() == 4 && piece.bytes.front() == '@' && piece.bytes.back() == '@');
        FUZZ_CHECK(piece.foreground >= 0 && piece.foreground < 16 && piece.background >= 0 && piece.background < 16);
        break;
      case PieceKind::kLineEnd: FUZZ_CHECK(piece.bytes == "\n" || piece.bytes == "\r\n"); break;
      default: FUZZ_CHECK(piece.bytes.size() > 2 && piece.bytes.front() == '@' && piece.bytes.back() == '@');
    }
    joined += piece.bytes;
  }
  std::string_view before_ctrl_z = data.substr(0, data.find('\x1a'));
  FUZZ_CHECK(before_ctrl_z.starts_with(joined));
  if (!reading.problem) {
    FUZZ_CHECK(joined == before_ctrl_z);
  } else if (reading.problem->line > 0) {
    // Stopped at the start of a line: everything before it is read.
    FUZZ_CHECK(joined.empty() || joined.back() == '\n');
    FUZZ_CHECK(joined.size() < before_ctrl_z.size());
  }
}

void check_ansi(const std::string& ansi) {
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(ansi[i]);
    if (c == '\n') FUZZ_CHECK(i > 0 && ansi[i - 1] == '\r');
    if (c == '\r') FUZZ_CHECK(i + 1 < ansi.size() && ansi[i + 1] == '\n');
    if (c == 0x1B) {
      std::string_view rest = std::string_view(ansi).substr(i);
      bool ours = rest.starts_with("\x1b[2J") || rest.starts_with("\x1b[H") || rest.starts_with("\x1b[0m") ||
                  rest.starts_with("\x1b[0;");
      FUZZ_CHECK(ours);
      std::size_t end = rest.find_first_of("mJH");
      FUZZ_CHECK(end != std::string_view::npos);
      FUZZ_CHECK(rest.substr(2, end - 2).find_first_not_of("0123456789;") == std::string_view::npos);
      i += end;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 || c == '\r' || c == '\n');
  }
}

void check_html(const std::string& html) {
  static const std::set<std::string> ours{"!DOCTYPE", "html",   "/html", "head",   "/head", "meta",
                                          "title",    "/title", "style", "/style", "body",  "/body",
                                          "h2",       "/h2",    "pre",   "/pre",   "span",  "/span"};
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    std::size_t end = html.find_first_of(" >", at);
    FUZZ_CHECK(end != std::string::npos);
    FUZZ_CHECK(ours.count(html.substr(at + 1, end - at - 1)) == 1);
  }
  for (char c : html) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::uint8_t plan = data[0];
  std::string_view bytes = fuzz::as_text(data + 1, size - 1);
  MenuReading reading = read_display_codes(bytes);
  check_pieces(bytes, reading);

  ShowRules rules;
  rules.keep_pause_codes = plan & 1;
  rules.fill = plan & 2;
  // The caller's values are outside bytes too.
  std::size_t cut = bytes.size() / 2;
  rules.caller = CallerValues{Text(bytes.substr(0, cut)), Text(bytes.substr(cut))};
  check_ansi(ansi_form(reading.pieces, rules));
  check_html(html_form(reading.pieces, rules, bytes.substr(0, 16)));
  return 0;
}
