// The two reading rules over any byte source.
#include "common/field_reader.h"

#include "common/byte_scan.h"
#include "common/failure.h"
#include "common/text_to_number.h"

namespace vestrel {

namespace {

using namespace std::string_view_literals;

constexpr int kNul = 0;
constexpr int kLf = 10;
constexpr int kCr = 13;
constexpr int kBlank = 32;
constexpr int kQuote = 34;
constexpr int kComma = 44;

// The bytes that end a value or change how it is read: a rule takes the
// bytes between them as one run. NUL is one of each: it counts for nothing
// wherever it stands.
template <char... kStops>
struct StopBytes {
  // The length of the run of other bytes that the text starts with.
  static std::size_t run_in(std::string_view text) { return run_before<'\0', kStops...>(text); }
};

constexpr StopBytes<',', '\r', '\n'> kInPlainText;
constexpr StopBytes<'"'> kInQuotes;
constexpr StopBytes<' ', ',', '\r'> kInNumber;
constexpr StopBytes<'\r'> kInLine;
constexpr StopBytes<'\n'> kInLfLine;

// Appends the bytes up to the next stop other than NUL, or to the end of
// the data, NUL bytes dropped. Gives whether it appended any.
template <class Stops>
bool take_run(ByteSource& s, Text& value, Stops stops) {
  bool took = false;
  for (std::string_view at_hand = s.at_hand(); !at_hand.empty(); at_hand = s.at_hand()) {
    std::size_t run = stops.run_in(at_hand);
    if (run > 0) {
      check_text_length(value.size() + run);
      value.append(at_hand.data(), run);
      s.advance(run);
      took = true;
    }
    if (run == at_hand.size()) continue;  // the bytes at hand are used up: more may follow
    if (at_hand[run] != kNul) break;
    s.advance();
  }
  return took;
}

void append(Text& value, int byte) {
  check_text_length(value.size() + 1);
  value += static_cast<char>(byte);
}

// NUL bytes count for nothing wherever they stand, so they go with the blanks.
inline void skip_blanks(ByteSource& s) {
  for (std::string_view at_hand = s.at_hand(); !at_hand.empty(); at_hand = s.at_hand()) {
    std::size_t n = 0;
    while (n < at_hand.size() && (at_hand[n] == kBlank || at_hand[n] == kNul)) ++n;
    s.advance(n);
    if (n < at_hand.size()) return;
  }
}

void skip_nul(ByteSource& s) {
  while (s.peek() == kNul) s.advance();
}

// After a value: a CR is consumed with an LF right after it, NUL bytes
// between them being nothing.
void consume_line_end(ByteSource& s) {
  s.advance();
  skip_nul(s);
  if (s.peek() == kLf) s.advance();
}

// Leading blanks and tabs go, and trailing blanks.
inline std::string_view trimmed(std::string_view value) {
  std::size_t end = value.size();
  while (end > 0 && value[end - 1] == ' ') --end;
  std::size_t first = 0;
  while (first < end && (value[first] == ' ' || value[first] == '\t')) ++first;
  return value.substr(first, end - first);
}

// A plain value whose comma or CR is among the bytes at hand, the usual
// case, is taken in one scan and made at its final size. False, nothing
// taken, for any other: the byte-wise rule below reads it.
bool take_plain_field(ByteSource& s, std::string_view at_hand, Text& value, FieldEnd& end) {
  if (at_hand[0] == kQuote) return false;
  std::size_t run = kInPlainText.run_in(at_hand);
  if (run == at_hand.size() || (at_hand[run] != kComma && at_hand[run] != kCr)) return false;
  check_text_length(run);
  value.assign(trimmed(at_hand.substr(0, run)));
  if (at_hand[run] == kComma) {
    s.advance(run + 1);
    end = FieldEnd::kComma;
  } else if (run + 1 < at_hand.size() && at_hand[run + 1] == kLf) {
    s.advance(run + 2);
    end = FieldEnd::kLineEnd;
  } else {
    s.advance(run);
    consume_line_end(s);
    end = FieldEnd::kLineEnd;
  }
  return true;
}

// After a number: blanks, then a comma or a line end is consumed.
void end_number_field(ByteSource& s) {
  skip_blanks(s);
  int b = s.peek();
  if (b == kComma) {
    s.advance();
  } else if (b == kCr) {
    consume_line_end(s);
  }
}

// A run of at most five digits ended by a blank, comma or CR among the
// bytes at hand, up to 32767: exactly what text-to-number and rounding
// give for it. Any other field goes the general way.
bool take_plain_number(ByteSource& s, std::string_view at_hand, Integer& value) {
  std::size_t run = kInNumber.run_in(at_hand.substr(0, 6));
  if (run == 0 || run > 5 || run == at_hand.size() || at_hand[run] == kNul) return false;
  int number = 0;
  for (std::size_t i = 0; i < run; ++i) {
    unsigned digit = static_cast<unsigned char>(at_hand[i]) - '0';
    if (digit > 9) return false;
    number = number * 10 + static_cast<int>(digit);
  }
  if (number > 32767) return false;
  s.advance(run);
  value = static_cast<Integer>(number);
  return true;
}

}  // namespace

bool at_data_end(ByteSource& s) {
  skip_nul(s);
  return s.at_hand().empty();
}

Text read_text_field(ByteSource& s, FieldEnd* how) {
  Text value;
  read_text_field(s, value, how);
  return value;
}

void read_text_field(ByteSource& s, Text& value, FieldEnd* how) {
  FieldEnd end = FieldEnd::kDataEnd;
  skip_blanks(s);
  std::string_view at_hand = s.at_hand();
  if (at_hand.empty()) throw Failure(FailureCode::kInputPastEnd);
  if (take_plain_field(s, at_hand, value, end)) {
    if (how) *how = end;
    return;
  }
  value.clear();

  if (s.peek() == kQuote) {
    s.advance();
    take_run(s, value, kInQuotes);
    if (s.peek() == kQuote) s.advance();
    skip_blanks(s);
    int b = s.peek();
    if (b == kComma) {
      s.advance();
      end = FieldEnd::kComma;
    } else if (b == kCr) {
      consume_line_end(s);
      end = FieldEnd::kLineEnd;
    } else if (b >= 0) {
      end = FieldEnd::kOther;  // left for the next read
    }
  } else {
    bool after_lone_lf = false;
    for (;;) {
      if (take_run(s, value, kInPlainText)) after_lone_lf = false;
      int b = s.peek();
      if (b < 0) break;
      if (b == kComma) {
        s.advance();
        end = FieldEnd::kComma;
        break;
      }
      if (b == kCr && !after_lone_lf) {
        consume_line_end(s);
        end = FieldEnd::kLineEnd;
        break;
      }
      s.advance();
      // An LF is dropped and does not end the value; a CR right after it is dropped too.
      after_lone_lf = b == kLf;
    }
    std::string_view kept = trimmed(value);
    std::size_t first = static_cast<std::size_t>(kept.data() - value.data());
    value.resize(first + kept.size());
    value.erase(0, first);
  }
  if (how) *how = end;
}

Integer read_number_field(ByteSource& s) {
  skip_blanks(s);
  std::string_view at_hand = s.at_hand();
  if (at_hand.empty()) throw Failure(FailureCode::kInputPastEnd);
  Integer value = 0;
  if (take_plain_number(s, at_hand, value)) {
    end_number_field(s);
    return value;
  }
  Text field;
  take_run(s, field, kInNumber);
  end_number_field(s);
  return real_to_integer(text_to_number(field));
}

Text read_three_char_field(ByteSource& s) {
  Text value;
  read_three_char_field(s, value);
  return value;
}

void read_three_char_field(ByteSource& s, Text& value) {
  read_text_field(s, value);
  fit_three_in_place(value);
}

bool first_line_ends_in_lf(std::string_view data) {
  std::size_t first_end = data.find_first_of("\r\n");
  return first_end != std::string_view::npos && data[first_end] == '\n';
}

Text read_whole_line(ByteSource& s, FieldEnd* how) {
  skip_nul(s);
  std::string_view at_hand = s.at_hand();
  if (at_hand.empty()) throw Failure(FailureCode::kInputPastEnd);
  // The usual line, its CR at hand with no NUL before it nor an LF right
  // before it, is taken in one scan and made at its final size.
  std::size_t run = kInLine.run_in(at_hand);
  if (run < at_hand.size() && at_hand[run] == kCr && (run == 0 || at_hand[run - 1] != kLf)) {
    check_text_length(run);
    Text line(at_hand.substr(0, run));
    s.advance(run);
    consume_line_end(s);
    if (how) *how = FieldEnd::kLineEnd;
    return line;
  }
  Text value;
  bool after_lf = false;
  if (how) *how = FieldEnd::kDataEnd;
  for (;;) {
    if (take_run(s, value, kInLine)) after_lf = value.back() == kLf;
    if (s.peek() < 0) break;
    if (!after_lf) {  // a CR: it ends the line unless it follows an LF
      consume_line_end(s);
      if (how) *how = FieldEnd::kLineEnd;
      break;
    }
    s.advance();
    append(value, kCr);
    after_lf = false;
  }
  return value;
}

Text read_lf_line(ByteSource& s, FieldEnd* how) {
  Text value;
  take_run(s, value, kInLfLine);
  *how = FieldEnd::kDataEnd;
  if (s.peek() == kLf) {
    s.advance();
    *how = FieldEnd::kLineEnd;
  }
  return value;
}

}  // namespace vestrel
