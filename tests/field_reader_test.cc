// The field rule and the whole-line rule: each row checks the value read
// and the bytes left where the next read starts.
#include "common/field_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::string_literals;
using testing::visible;

struct Row {
  const char* name;
  std::string input;
  std::string value;
  std::string rest;  // the bytes the next read starts with
};

// A text handed over a few bytes at a time, as a file comes in blocks: a
// run of plain bytes, or a line end, may lie across two pieces.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
  // Counts the bytes handed over, less those of the current piece the reader has not yet taken.
  // For example, with "abcde" in pieces of 2, after two refills shown_ is 4; a reader one byte
  // short of end_ stands at 3.
  std::size_t position() const { return shown_ - static_cast<std::size_t>(end_ - next()); }

 protected:
  // Returns false once every byte has been shown, so the reader meets the data end. Otherwise it
  // shows the next piece: "abcde" in pieces of 2 goes out as "ab", "cd", then "e".
  bool refill() override {
    if (shown_ == text_.size()) return false;
    // The min keeps the last piece from running past the text; "e" above is one byte, not two.
    std::size_t size = std::min(piece_, text_.size() - shown_);
    // end_ is kept so that position() can count back from the end of the piece now shown.
    end_ = text_.data() + shown_ + size;
    show(text_.data() + shown_, end_);
    shown_ += size;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t piece_;
  std::size_t shown_ = 0;
  const char* end_ = nullptr;
};

// Piece sizes this small put a CR LF pair across a piece boundary at every offset and cut runs of
// plain bytes short, so the reader must carry its state from one refill to the next.
constexpr std::size_t kPieceSizes[] = {1, 2, 3};

// Reads once from input, whole and in pieces of each size; gives the value
// and what is left, which must be the same however the input came.
template <typename Read>
std::pair<std::string, std::string> read_once(const std::string& input, Read read) {
  // The input read whole from one TextSource sets the value and the rest that every piece size
  // must then match.
  TextSource source(input);
  std::string value = read(source);
  std::string rest = input.substr(source.position());
  // Each size gets a fresh PieceSource over the same input, so no piece run sees another's
  // position.
  for (std::size_t piece : kPieceSizes) {
    SCOPED_TRACE("in pieces of " + std::to_string(piece));
    PieceSource pieces(input, piece);
    EXPECT_EQ(visible(read(pieces)), visible(value));
    EXPECT_EQ(visible(input.substr(pieces.position())), visible(rest));
  }
  // The whole-input pair is returned, and the caller compares it with the table. A piece mismatch
  // and a table mismatch therefore show as separate failures.
  return {value, rest};
}

// read is a plain function pointer with one parameter. So each rule is passed through a
// one-parameter wrapper such as text_field, and not as the reader itself.
void check_rows(const std::vector<Row>& rows, Text (*read)(ByteSource&)) {
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + ": \"" + visible(row.input) + "\"");
    // The lambda turns the pointer into the Read that read_once calls once per source.
    auto [value, rest] = read_once(row.input, [&](ByteSource& s) { return read(s); });
    EXPECT_EQ(visible(value), visible(row.value));
    EXPECT_EQ(visible(rest), visible(row.rest));
  }
}

// A template, so that it takes the wrappers and read_number_field alike. Each case reads once from
// a fresh whole source and expects failure 62.
template <typename Read>
void expect_past_end(const std::string& input, Read read) {
  SCOPED_TRACE("\"" + visible(input) + "\"");
  TextSource source(input);
  EXPECT_FAILURE(62, read(source));
}

// read_text_field is also called with a FieldEnd pointer, as HowTheTextFieldEnded does. This
// wrapper gives check_rows the one-parameter form it needs.
Text text_field(ByteSource& s) { return read_text_field(s); }

// The rows below fix the rule. Blanks and tabs before a plain value are skipped. Trailing spaces
// are dropped, but a tab they do not follow stays. NUL bytes and lone LFs are dropped. A comma or
// a CR ends the value; an LF after the CR is taken too, even past NULs. A quoted value keeps its
// blanks and LFs up to the closing quote, and after it blanks, then a comma or line end, are
// taken.
TEST(FieldRule, TextForm) {
  check_rows(
      {
          {"a word", "Chess\r\nNext\r\n", "Chess", "Next\r\n"},
          {"blanks around", "  Chess  \r\nNext", "Chess", "Next"},
          {"blanks inside stay", "Trade  Wars\r\n", "Trade  Wars", ""},
          {"a comma ends it", "Door, The\r\n", "Door", " The\r\n"},
          {"an empty line", "\r\nNext", "", "Next"},
          {"a quoted value", "\"A, B\"\r\nNext", "A, B", "Next"},
          {"letter and blanks", "N  \r\n", "N", ""},
          {"blank letter blank", " A \r\n", "A", ""},
          {"leading tabs go", "\t\tx\r\n", "x", ""},
          {"trailing tab stays", "x\t\r\n", "x\t", ""},
          {"trailing blanks only", "x \t \r\n", "x \t", ""},
          {"blanks and tabs at the start", " \t x\r\n", "x", ""},
          {"only blanks on the line", "   \r\nNext", "", "Next"},
          {"a comma first", ",x\r\n", "", "x\r\n"},
          {"a NUL between CR and LF", "a\r\0\n\"x\"\r\n"s, "a", "\"x\"\r\n"},
          {"a quote inside a plain value", "a\"b\"c\r\n", "a\"b\"c", ""},
          {"CR without LF", "a\rb", "a", "b"},
          {"CR CR LF", "a\r\r\n", "a", "\r\n"},
          {"no line end at the data end", "abc", "abc", ""},
          {"blanks before the data end", "abc   ", "abc", ""},
          {"NUL bytes dropped", "a\0b\0\r\nX"s, "ab", "X"},
          {"only NUL bytes", "\0\0\0\r\n"s, "", ""},
          {"a lone LF is dropped", "a\nb\r\nX", "ab", "X"},
          {"a CR after a lone LF is dropped", "a\n\rb\r\nX", "ab", "X"},
          {"a NUL between LF and CR", "a\n\0\rb\r\nX"s, "ab", "X"},
          {"LF CR CR", "a\n\r\rX", "a", "X"},
          {"a lone LF at the start", "\nab\r\n", "ab", ""},
          {"a CR after two lone LFs", "a\n\n\rb\r\n", "ab", ""},
          {"quoted with CR LF inside", "\"a\r\nb\"\r\nX", "a\r\nb", "X"},
          {"quoted after blanks", "  \"a,b\"\r\n", "a,b", ""},
          {"quoted then blanks and comma", "\"a\"  ,b", "a", "b"},
          {"quoted then a comma", "\"a\",b", "a", "b"},
          {"quoted then blanks and line end", "\"a\"  \r\nX", "a", "X"},
          {"quoted then another byte", "\"a\"b\r\n", "a", "b\r\n"},
          {"quoted then a lone LF", "\"a\"\nb", "a", "\nb"},
          {"quoted then CR alone", "\"a\"\rb", "a", "b"},
          {"quoted without a closing quote", "\"abc", "abc", ""},
          {"quoted keeps its blanks", "\" a \"\r\n", " a ", ""},
          {"quoted empty", "\"\"\r\nX", "", "X"},
          {"quoted then NUL and comma", "\"a\"\0,b"s, "a", "b"},
          {"quoted drops NUL", "\"a\0b\"\r\n"s, "ab", ""},
          {"quoted keeps a lone LF", "\"a\nb\"\r\n", "a\nb", ""},
          {"a NUL before the quote", "\0\"a,b\"\r\n"s, "a,b", ""},
          {"blank NUL blank before the quote", " \0 \"a,b\"\r\n"s, "a,b", ""},
          {"CR at the data end", "ab\r", "ab", ""},
          {"blanks and tabs before a comma", " \t a b \t ,x", "a b \t", "x"},
          {"NUL then blanks before a comma", "a\0  ,x"s, "a", "x"},
      },
      text_field);
}

TEST(FieldRule, TextFormOfEveryShortLength) {
  // Values of each length a scan may take in steps of several bytes or
  // byte by byte, ended by each byte that stops a plain value, bytes with
  // the high bit set among them.
  struct End {
    std::string bytes;
    std::string more;  // what the value gains past the stop
    std::string rest;
  };
  // A stop of "" is the data end. With "\0b" or "\nb" the value goes on, because the NUL or lone
  // LF is dropped; that is why "more" is "b".
  const std::vector<End> ends = {
      {",z", "", "z"}, {",z\r\n", "", "z\r\n"}, {"\r\nz", "", "z"},     {"\r\nz,", "", "z,"}, {"\rz,", "", "z,"},
      {"", "", ""},    {"\0b\r\nz"s, "b", "z"}, {"\nb\r\nz", "b", "z"},
  };
  const std::string letters = {'a', 'b', '\xFC', 'c', '\x80', 'd'};
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string value;
    // The six letters repeat, so length 8 gives "ab\xFCc\x80dab".
    for (std::size_t i = 0; i < length; ++i) value += letters[i % letters.size()];
    for (const End& end : ends) {
      if (length == 0 && end.bytes.empty()) continue;  // no field at all: failure 62, tested above
      SCOPED_TRACE(visible(value + end.bytes));
      // Every length and stop is also read in pieces of 1, 2 and 3 by read_once.
      auto [read, rest] = read_once(value + end.bytes, [](ByteSource& s) { return read_text_field(s); });
      EXPECT_EQ(visible(read), visible(value + end.more));
      EXPECT_EQ(visible(rest), visible(end.rest));
    }
  }
}

// After the comma the blank before "The" is skipped. After the last line end nothing is left, so
// peek gives -1.
TEST(FieldRule, TextFormReadsOnAfterAComma) {
  TextSource source("Door, The\r\nEnd\r\n");
  EXPECT_EQ(read_text_field(source), "Door");
  EXPECT_EQ(read_text_field(source), "The");
  EXPECT_EQ(read_text_field(source), "End");
  EXPECT_EQ(source.peek(), -1);
}

// Blanks or NUL bytes alone before the data end are no field at all. After "abc" is read whole,
// the next read fails the same way.
TEST(FieldRule, TextFormAtTheDataEndIsFailure62) {
  expect_past_end("", text_field);
  expect_past_end("   ", text_field);
  expect_past_end("\0 \0"s, text_field);
  TextSource source("abc");
  EXPECT_EQ(read_text_field(source), "abc");
  EXPECT_FAILURE(62, read_text_field(source));
}

struct EndRow {
  std::string input;
  FieldEnd end;
};

// The FieldEnd out-parameter tells how the field stopped. A closing quote followed by a byte that
// is neither blank, comma nor line end gives kOther.
TEST(FieldRule, HowTheTextFieldEnded) {
  const std::vector<EndRow> rows = {
      {"a,b", FieldEnd::kComma},     {"a\r\n", FieldEnd::kLineEnd}, {"a", FieldEnd::kDataEnd},
      {"\"a\"", FieldEnd::kDataEnd}, {"\"a\" ,", FieldEnd::kComma}, {"\"a\"\r", FieldEnd::kLineEnd},
      {"\"a\" b", FieldEnd::kOther}, {"  ", FieldEnd::kDataEnd},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(visible(row.input));
    TextSource source(row.input);
    FieldEnd end = FieldEnd::kOther;
    try {
      read_text_field(source, &end);
    } catch (const Failure&) {
      // Of these rows, only the blanks-only input may fail. Any other failure reaches this check
      // and is reported.
      EXPECT_EQ(row.input, "  ");  // only the blank line has no field
      continue;
    }
    EXPECT_EQ(end, row.end);
  }
}

struct NumberRow {
  const char* name;
  std::string input;
  Integer value;
  std::string rest;
};

// The rows fix the number rule. A halfway value rounds to even: 2.5 gives 2 and 3.5 gives 4.
// Quotes make the value 0 and shield no comma. &H and E forms are read. Tabs, NUL bytes and lone
// LFs inside are skipped. Letters after the digits are taken with the rest of the line. A blank,
// though, ends the field and leaves any later byte for the next read.
TEST(FieldRule, NumberForm) {
  const std::vector<NumberRow> rows = {
      {"blank, 5, blank", " 5 \r\nX", 5, "X"},
      {"3.5 rounds to 4", "3.5\r\n", 4, ""},
      {"2.5 rounds to 2", "2.5\r\n", 2, ""},
      {"an empty line", "\r\nX", 0, "X"},
      {"a blank ends the field", "1 2\r\n", 1, "2\r\n"},
      {"a comma ends the field", "5,6\r\n", 5, "6\r\n"},
      {"blanks then a comma", "5  ,6", 5, "6"},
      {"blanks then another byte", "5  x\r\n", 5, "x\r\n"},
      {"letters after digits", "12abc\r\n", 12, ""},
      {"negative", "-32768\r\n", -32768, ""},
      {"largest", "32767", 32767, ""},
      {"quotes mean nothing", "\"5\"\r\n", 0, ""},
      {"quotes keep no comma", "\"5,6\"\r\n", 0, "6\"\r\n"},
      {"hexadecimal", "&HFF\r\n", 255, ""},
      {"exponent", "1E3\r\n", 1000, ""},
      {"NUL inside the field",
       "5\0"
       "0\r\n"s,
       50, ""},
      {"NUL before the blank", "5\0 0\r\n"s, 5, "0\r\n"},
      {"NUL before the comma", "5 \0 ,6"s, 5, "6"},
      {"NUL before the number", "\0 \0 7\r\n"s, 7, ""},
      {"CR without LF", "5\rX", 5, "X"},
      {"CR CR LF", "5\r\r\n", 5, "\r\n"},
      {"a lone LF does not end it", "1\n2\r\n", 12, ""},
      {"tab inside", "1\t2\r\n", 12, ""},
      {"zero", "0,1", 0, "1"},
      {"leading zeros", "00137\r\n", 137, ""},
      {"more than five digits, leading zeros", "000007\r\n", 7, ""},
      {"largest at a comma", "32767,1", 32767, "1"},
      {"a digit then a letter", "1a\r\n", 1, ""},
      {"a sign", "+5 \r\n", 5, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + ": \"" + visible(row.input) + "\"");
    // The number goes through std::to_string, so read_once can compare it the way it compares
    // text.
    auto [value, rest] = read_once(row.input, [](ByteSource& s) { return std::to_string(read_number_field(s)); });
    EXPECT_EQ(value, std::to_string(row.value));
    EXPECT_EQ(visible(rest), visible(row.rest));
  }
}

// A blank ends a field just as a comma or line end does, so four reads take the four numbers and
// leave nothing.
TEST(FieldRule, NumberFormReadsOn) {
  TextSource source("1 2\r\n5,6\r\n");
  EXPECT_EQ(read_number_field(source), 1);
  EXPECT_EQ(read_number_field(source), 2);
  EXPECT_EQ(read_number_field(source), 5);
  EXPECT_EQ(read_number_field(source), 6);
  EXPECT_EQ(source.peek(), -1);
}

TEST(FieldRule, NumberFormFailures) {
  // Each input is out of the range -32768 to 32767 that the rows above reach, including 1E10
  // through its exponent. Each is expected to fail with 6, not to wrap.
  for (std::string input : {"40000\r\n", "32768", "32768,1", "99999\r\n", "-32769\r\n", "1E10\r\n"}) {
    SCOPED_TRACE(visible(input));
    TextSource source(input);
    EXPECT_FAILURE(6, read_number_field(source));
  }
  // An empty or blank-only input is no number at all, so it fails with 62 rather than giving 0.
  expect_past_end("", read_number_field);
  expect_past_end("    ", read_number_field);
}

Text three_field(ByteSource& s) { return read_three_char_field(s); }

// The rows show that the value is padded with blanks or cut to three bytes. Leading blanks go
// first, so " A " gives "A  ". NUL bytes are dropped before the padding, and an empty line gives
// three blanks.
TEST(FieldRule, ThreeCharacterField) {
  check_rows(
      {
          {"three blanks", "   \r\nX", "   ", "X"},
          {"four letters cut", "NARX\r\nX", "NAR", "X"},
          {"blank letter blank", " A \r\n", "A  ", ""},
          {"letter and blanks", "N  \r\n", "N  ", ""},
          {"three letters", "NAR\r\n", "NAR", ""},
          {"three NUL bytes", "\0\0\0\r\n"s, "   ", ""},
          {"two letters", "AR\r\n", "AR ", ""},
          {"an empty line", "\r\n", "   ", ""},
      },
      three_field);
  expect_past_end("", three_field);
}

Text whole_line(ByteSource& s) { return read_whole_line(s); }

// No byte is trimmed and commas and quotes are ordinary. NUL bytes are dropped, while a lone LF
// stays. A CR that comes after a lone LF does not end the line, which is why "\n\r\nX" is read
// whole to the data end.
TEST(WholeLineRule, Rows) {
  check_rows(
      {
          {"commas and quotes are ordinary", "a, \"b\" \r\nX", "a, \"b\" ", "X"},
          {"nothing trimmed", "  x \t \r\n", "  x \t ", ""},
          {"an empty line", "\r\nX", "", "X"},
          {"a lone LF stays", "a\nb\r\nX", "a\nb", "X"},
          {"a CR after a lone LF stays", "a\n\rb\r\nX", "a\n\rb", "X"},
          {"a NUL between LF and CR", "a\n\0\rb\r\nX"s, "a\n\rb", "X"},
          {"NUL bytes dropped", "a\0b\0\r\n"s, "ab", ""},
          {"CR without LF", "a\rb", "a", "b"},
          {"CR CR LF", "a\r\r\n", "a", "\r\n"},
          {"no line end at the data end", "abc", "abc", ""},
          {"LF at the data end", "abc\n", "abc\n", ""},
          {"starts with LF", "\nabc\r\n", "\nabc", ""},
          {"LF CR LF", "\n\r\nX", "\n\r\nX", ""},
          {"a NUL between CR and LF", "a\r\0\nb\r\n"s, "a", "b\r\n"},
          {"NUL bytes before the line", "\0\0a\r\n"s, "a", ""},
          {"CR at the data end", "ab\r", "ab", ""},
      },
      whole_line);
}

// NUL bytes alone count as no line, the same as empty data.
TEST(WholeLineRule, AtTheDataEndIsFailure62) {
  expect_past_end("", whole_line);
  expect_past_end("\0\0"s, whole_line);
  TextSource source("a\r\n");
  EXPECT_EQ(read_whole_line(source), "a");
  EXPECT_FAILURE(62, read_whole_line(source));
}

// 32767 bytes fit in a line. 32768 fail with 5 even though no line end follows them.
TEST(WholeLineRule, LongLineIsFailure5) {
  std::string input(32768, 'x');
  TextSource source(input);
  EXPECT_FAILURE(5, read_whole_line(source));
  std::string fits = std::string(32767, 'x') + "\r\n";
  TextSource fitting(fits);
  EXPECT_EQ(read_whole_line(fitting).size(), 32767u);
}

// Pieces of 4096 and of 7 split the value over many refills, so the count must run across all of
// them.
TEST(FieldRule, LongValueInPiecesIsFailure5) {
  // The length is counted over every piece of the value, NUL bytes not at all.
  std::string too_long = std::string(20000, 'x') + std::string(3, '\0') + std::string(12768, 'y') + "\r\n";
  // 20000 + 12767 = 32767 counted bytes, exactly the most that fits. The trailing "X" shows that
  // the next read starts cleanly after the long value.
  std::string fits = std::string(20000, 'x') + std::string(3, '\0') + std::string(12767, 'y') + "\r\nX";
  for (std::size_t piece : {std::size_t{4096}, std::size_t{7}}) {
    SCOPED_TRACE("in pieces of " + std::to_string(piece));
    PieceSource long_field(too_long, piece);
    EXPECT_FAILURE(5, read_text_field(long_field));
    PieceSource long_line(too_long, piece);
    EXPECT_FAILURE(5, read_whole_line(long_line));
    PieceSource fitting(fits, piece);
    EXPECT_EQ(read_text_field(fitting).size(), 32767u);
    EXPECT_EQ(read_text_field(fitting), "X");
  }
}

// "<ended>" is appended only when an LF ended the line. A row can then tell a line that ended from
// one cut off by the data end.
Text lf_line(ByteSource& s) {
  FieldEnd how;
  Text value = read_lf_line(s, &how);
  return value + (how == FieldEnd::kLineEnd ? "<ended>" : "");
}

// Under this rule only an LF ends a line. A CR before it is kept as an ordinary byte, and NUL
// bytes are still dropped.
TEST(LfLineRule, Rows) {
  check_rows(
      {
          {"an LF ends the line", "a b\nX", "a b<ended>", "X"},
          {"a CR is an ordinary byte", "a\r\nX", "a\r<ended>", "X"},
          {"NUL bytes dropped", "a\0b\0\nX"s, "ab<ended>", "X"},
          {"no LF at the data end", "abc", "abc", ""},
          {"an empty line", "\nX", "<ended>", "X"},
      },
      lf_line);
}

}  // namespace
}  // namespace vestrel
