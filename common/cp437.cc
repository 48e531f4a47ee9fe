// The code page 437 table and the UTF-8 coding around it.
#include "common/cp437.h"

#include <array>

namespace vestrel {

namespace {

// Byte to character, as the PC's character generator draws it.
// clang-format off
constexpr std::array<char16_t, 256> kCodePoints = {
    // 0x00: NUL and the PC's glyphs for the control bytes.
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20-0x7E: ASCII; 0x7F: the house.
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 0x80: accented letters and currency.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0: shades, line drawing and blocks.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0: Greek and mathematics; 0xFF is the no-break space.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Look-alikes that keyboards produce for a glyph of the table.
struct Alias {
  char32_t code_point;
  unsigned char byte;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for the sharp s
    {0x03BC, 0xE6},  // Greek mu for the micro sign
    {0x2126, 0xEA},  // ohm sign for omega
};

// A character in UTF-8.
struct Utf8 {
  char bytes[4];
  unsigned char size;
};

constexpr Utf8 utf8_bytes(char32_t c) {
  auto part = [c](int shift, unsigned lead) { return static_cast<char>(lead | ((c >> shift) & 0x3F)); };
  if (c < 0x80) return {{static_cast<char>(c), 0, 0, 0}, 1};
  if (c < 0x800) return {{static_cast<char>(0xC0 | (c >> 6)), part(0, 0x80), 0, 0}, 2};
  if (c < 0x10000) return {{static_cast<char>(0xE0 | (c >> 12)), part(6, 0x80), part(0, 0x80), 0}, 3};
  return {{static_cast<char>(0xF0 | (c >> 18)), part(12, 0x80), part(6, 0x80), part(0, 0x80)}, 4};
}

constexpr std::array<Utf8, 256> kGlyphs = [] {
  std::array<Utf8, 256> glyphs{};
  for (int b = 0; b < 256; ++b) glyphs[b] = utf8_bytes(kCodePoints[b]);
  glyphs[0] = utf8_bytes(U' ');  // a PC shows NUL as a blank
  return glyphs;
}();

}  // namespace

char32_t cp437_code_point(unsigned char byte) { return kCodePoints[byte]; }

std::string_view cp437_glyph(unsigned char byte) { return {kGlyphs[byte].bytes, kGlyphs[byte].size}; }

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += cp437_glyph(static_cast<unsigned char>(b));
  return out;
}

std::u16string cp437_to_utf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) out += kCodePoints[static_cast<unsigned char>(b)];
  return out;
}

std::string utf16_to_cp437(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) c = surrogate_pair(c, text[++i]);
    out += static_cast<char>(cp437_byte(c).value_or('?'));
  }
  return out;
}

std::optional<unsigned char> cp437_byte(char32_t code_point) {
  if (code_point < 0x20 || code_point == 0x7F) return static_cast<unsigned char>(code_point);
  for (int b = 0; b < 256; ++b) {
    if (kCodePoints[b] == code_point) return static_cast<unsigned char>(b);
  }
  for (const Alias& alias : kAliases) {
    if (alias.code_point == code_point) return alias.byte;
  }
  return std::nullopt;
}

int utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, or a lead that only overlong or too large sequences use
}

std::optional<char32_t> decode_utf8(std::string_view sequence) {
  if (sequence.empty()) return std::nullopt;
  auto lead = static_cast<unsigned char>(sequence[0]);
  int length = utf8_sequence_length(lead);
  if (length == 0 || static_cast<std::size_t>(length) != sequence.size()) return std::nullopt;
  if (length == 1) return lead;
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(sequence[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || is_high_surrogate(c) || is_low_surrogate(c)) return std::nullopt;
  return c;
}

std::optional<unsigned char> cp437_byte_of_utf8(std::string_view sequence) {
  std::optional<char32_t> code_point = decode_utf8(sequence);
  return code_point ? cp437_byte(*code_point) : std::nullopt;
}

std::string encode_utf8(char32_t code_point) {
  Utf8 utf8 = utf8_bytes(code_point);
  return {utf8.bytes, utf8.size};
}

}  // namespace vestrel
