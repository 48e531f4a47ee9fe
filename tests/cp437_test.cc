// Code page 437 glyphs for the terminal, and typed UTF-8 back to bytes.
#include "common/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/test_util.h"

namespace vestrel {
namespace {

using ::vestrel::testing::visible;

struct Mapping {
  unsigned char byte;
  char32_t code_point;
  std::string_view glyph;  // UTF-8
};

const Mapping kMappings[] = {
    {0x01, 0x263A, "☺"},      {0x03, 0x2665, "♥"}, {0x07, 0x2022, "•"}, {0x09, 0x25CB, "○"}, {0x0A, 0x25D9, "◙"},
    {0x0D, 0x266A, "♪"},      {0x1A, 0x2192, "→"}, {0x1B, 0x2190, "←"}, {0x1F, 0x25BC, "▼"}, {0x20, 0x0020, " "},
    {0x41, 0x0041, "A"},      {0x7E, 0x007E, "~"}, {0x7F, 0x2302, "⌂"}, {0x80, 0x00C7, "Ç"}, {0x82, 0x00E9, "é"},
    {0x9E, 0x20A7, "₧"},      {0x9F, 0x0192, "ƒ"}, {0xA9, 0x2310, "⌐"}, {0xB0, 0x2591, "░"}, {0xB3, 0x2502, "│"},
    {0xBA, 0x2551, "║"},      {0xBB, 0x2557, "╗"}, {0xBC, 0x255D, "╝"}, {0xC4, 0x2500, "─"}, {0xC8, 0x255A, "╚"},
    {0xC9, 0x2554, "╔"},      {0xCD, 0x2550, "═"}, {0xDB, 0x2588, "█"}, {0xDF, 0x2580, "▀"}, {0xE1, 0x00DF, "ß"},
    {0xE3, 0x03C0, "π"},      {0xE6, 0x00B5, "µ"}, {0xF9, 0x2219, "∙"}, {0xFA, 0x00B7, "·"}, {0xFE, 0x25A0, "■"},
    {0xFF, 0x00A0, "\u00A0"},
};

TEST(Cp437, BytesAndTheirCharacters) {
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(static_cast<int>(m.byte));
    EXPECT_EQ(cp437_code_point(m.byte), m.code_point);
    EXPECT_EQ(cp437_glyph(m.byte), m.glyph);
    EXPECT_EQ(cp437_byte(m.code_point), m.byte);
  }
}

TEST(Cp437, EveryByteComesBackFromItsCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    char32_t c = cp437_code_point(static_cast<unsigned char>(b));
    seen.insert(c);
    EXPECT_EQ(cp437_byte(c), b);
    if (b != 0) {
      EXPECT_EQ(decode_utf8(cp437_glyph(static_cast<unsigned char>(b))), c);
    }
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437, NoGlyphHoldsAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    std::string_view glyph = cp437_glyph(static_cast<unsigned char>(b));
    ASSERT_FALSE(glyph.empty()) << b;
    for (char c : glyph) {
      auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << b << " shows as " << visible(glyph);
    }
  }
  EXPECT_EQ(cp437_glyph(0), " ");
}

TEST(Cp437, TextShowsByteForByte) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB Chess \x1B[31m"), "╔═╗ Chess ←[31m");
  EXPECT_EQ(cp437_to_utf8(""), "");
}

TEST(Cp437, CharactersWithoutAByte) {
  for (char32_t c : {U'€', U'À', U'ø', U'中', U'\U0001F600', U'\uFFFD', U'\u2028'}) {
    EXPECT_EQ(cp437_byte(c), std::nullopt) << static_cast<unsigned>(c);
  }
}

TEST(Cp437, KeyboardLookAlikes) {
  EXPECT_EQ(cp437_byte(U'\u03B2'), 0xE1);  // beta for the sharp s
  EXPECT_EQ(cp437_byte(U'\u03BC'), 0xE6);  // mu for the micro sign
  EXPECT_EQ(cp437_byte(U'\u2126'), 0xEA);  // ohm sign for omega
}

TEST(Cp437, ControlCharactersStandForTheirByte) {
  EXPECT_EQ(cp437_byte(U'\t'), 0x09);
  EXPECT_EQ(cp437_byte(U'\x7F'), 0x7F);
  EXPECT_EQ(cp437_byte(U'\0'), 0x00);
}

// Names for the wide Windows calls: every byte there and back.
TEST(Cp437, Utf16NamesRoundTripEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::u16string wide = cp437_to_utf16(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(wide[0], u'\0');
  for (const Mapping& m : kMappings) EXPECT_EQ(wide[m.byte], m.code_point) << static_cast<int>(m.byte);
  EXPECT_BYTES_EQ(all, utf16_to_cp437(wide));
}

TEST(Cp437, Utf16WithoutAByteBecomesAQuestionMark) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {u"CAF\u00C9.DAT", "CAF\x90.DAT"},
      {u"\u20AC1", "?1"},        // the euro sign is not in code page 437
      {u"a\U0001F600b", "a?b"},  // one character in two surrogates, one '?'
      {u"x\xD800y", "x?y"},      // a lone surrogate
      {u"\u03BCs", "\xE6s"},     // a keyboard's mu for the micro sign
  };
  for (const Case& c : cases) EXPECT_BYTES_EQ(c.bytes, utf16_to_cp437(c.wide));
}

TEST(Utf8, SequenceLengths) {
  struct Case {
    unsigned char lead;
    int length;
  };
  const Case cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
                        {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0}};
  for (Case c : cases) {
    EXPECT_EQ(utf8_sequence_length(c.lead), c.length) << static_cast<int>(c.lead);
  }
}

TEST(Utf8, DecodesOneCharacter) {
  struct Case {
    std::string_view sequence;
    std::optional<char32_t> character;
  };
  const Case cases[] = {
      {"A", U'A'},
      {"\xC3\xA9", U'é'},
      {"\xE2\x82\xAC", U'€'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
      {"", std::nullopt},
      {"\xC3", std::nullopt},              // cut short
      {"\xC3\x41", std::nullopt},          // no continuation
      {"\xC3\xA9\xA9", std::nullopt},      // one byte too many
      {"AB", std::nullopt},                // two characters
      {"\x80", std::nullopt},              // a lone continuation
      {"\xC0\x80", std::nullopt},          // overlong NUL
      {"\xE0\x80\xAF", std::nullopt},      // overlong slash
      {"\xF0\x8F\xBF\xBF", std::nullopt},  // overlong
      {"\xED\xA0\x80", std::nullopt},      // surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_utf8(c.sequence), c.character) << visible(c.sequence);
  }
}

TEST(Utf8, EncodesOneCharacter) {
  struct Case {
    char32_t character;
    std::string_view sequence;
  };
  const Case cases[] = {{U'\0', std::string_view("\0", 1)},
                        {U'A', "A"},
                        {U'\x7F', "\x7F"},
                        {U'\x80', "\xC2\x80"},
                        {U'é', "\xC3\xA9"},
                        {U'\x7FF', "\xDF\xBF"},
                        {U'\x800', "\xE0\xA0\x80"},
                        {U'€', "\xE2\x82\xAC"},
                        {U'\uFFFF', "\xEF\xBF\xBF"},
                        {U'\U00010000', "\xF0\x90\x80\x80"},
                        {U'\U0001F600', "\xF0\x9F\x98\x80"},
                        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"}};
  for (const Case& c : cases) {
    EXPECT_BYTES_EQ(c.sequence, encode_utf8(c.character));
    EXPECT_EQ(decode_utf8(encode_utf8(c.character)), c.character) << static_cast<unsigned>(c.character);
  }
}

TEST(Utf8, TypedCharacterAsItsByte) {
  struct Case {
    std::string_view sequence;
    std::optional<unsigned char> byte;
  };
  const Case cases[] = {
      {"a", 'a'},
      {"\xC3\xA9", 0x82},
      {"\xE2\x95\x94", 0xC9},
      {"\xE2\x98\xBA", 0x01},
      {"\xCE\xB2", 0xE1},
      {"\xE2\x82\xAC", std::nullopt},
      {"\xC3", std::nullopt},
      {"\xC0\x80", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_byte_of_utf8(c.sequence), c.byte) << visible(c.sequence);
}

}  // namespace
}  // namespace vestrel
