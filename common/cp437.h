// Code page 437, the character set of every text, and UTF-8, the character
// set of the terminal: glyphs for display and bytes for typed characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestrel {

// The character that a PC screen shows for the byte: bytes 1-31 and 127 are
// the glyphs of the PC (1 is U+263A, 127 is U+2302); byte 0 is U+0000.
char32_t cp437_code_point(unsigned char byte);

// The byte's glyph in UTF-8 for the terminal. Never a control character, so
// no data can form an escape sequence; byte 0 shows as a blank, as on a PC.
std::string_view cp437_glyph(unsigned char byte);

// Every byte of a text as its glyph.
std::string cp437_to_utf8(std::string_view bytes);

// Every byte as its character in UTF-16, NUL as NUL: names for the wide
// Windows calls, never through the system's ANSI code page.
std::u16string cp437_to_utf16(std::string_view bytes);

// A UTF-16 pair of surrogates, high then low, stands for one character
// beyond U+FFFF.
constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr char32_t surrogate_pair(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Back from UTF-16: '?' for a character that code page 437 lacks, and for a
// lone surrogate.
std::string utf16_to_cp437(std::u16string_view text);

// The byte of a typed character, or nothing when code page 437 lacks it.
// Control characters (U+0000-U+001F, U+007F) stand for their own byte.
std::optional<unsigned char> cp437_byte(char32_t code_point);

// The length of the UTF-8 sequence that a byte begins: 1 to 4, or 0 when
// it cannot begin one.
int utf8_sequence_length(unsigned char lead);

// The character of one whole UTF-8 sequence; nothing when it is malformed,
// overlong, a surrogate, beyond U+10FFFF or not exactly one character.
std::optional<char32_t> decode_utf8(std::string_view sequence);

// The byte of a character typed in UTF-8 (one whole sequence): nothing
// when the sequence is malformed or code page 437 lacks the character.
std::optional<unsigned char> cp437_byte_of_utf8(std::string_view sequence);

// One character in UTF-8, 1 to 4 bytes.
std::string encode_utf8(char32_t code_point);

}  // namespace vestrel
