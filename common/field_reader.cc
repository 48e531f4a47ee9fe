// The two reading rules over any byte source.
#include "common/field_reader.h"

#include "common/failure.h"
#include "common/text_to_number.h"

namespace vestrel {

namespace {

constexpr int kNul = 0;
constexpr int kLf = 10;
constexpr int kCr = 13;
constexpr int kBlank = 32;
constexpr int kQuote = 34;
constexpr int kComma = 44;

// NUL bytes count for nothing wherever they stand, so they go with the blanks.
void skip_blanks(ByteSource& s) {
  while (s.peek() == kBlank || s.peek() == kNul) s.advance();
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

void append(Text& value, int byte) {
  check_text_length(value.size() + 1);
  value += static_cast<char>(byte);
}

}  // namespace

Text read_text_field(ByteSource& s, FieldEnd* how) {
  FieldEnd end = FieldEnd::kDataEnd;
  skip_blanks(s);
  if (s.peek() < 0) throw Failure(FailureCode::kInputPastEnd);
  Text value;

  if (s.peek() == kQuote) {
    s.advance();
    for (int b = s.peek(); b >= 0 && b != kQuote; b = s.peek()) {
      if (b != kNul) append(value, b);
      s.advance();
    }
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
    for (int b = s.peek();; b = s.peek()) {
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
      if (b == kNul) continue;
      if (b == kLf) {
        after_lone_lf = true;  // dropped, and does not end the value
        continue;
      }
      if (b == kCr) {  // right after a lone LF: dropped too
        after_lone_lf = false;
        continue;
      }
      after_lone_lf = false;
      append(value, b);
    }
    std::size_t first = value.find_first_not_of(" \t");
    value.erase(0, first == Text::npos ? value.size() : first);
    std::size_t last = value.find_last_not_of(' ');
    value.erase(last == Text::npos ? 0 : last + 1);
  }
  if (how) *how = end;
  return value;
}

Integer read_number_field(ByteSource& s) {
  skip_blanks(s);
  if (s.peek() < 0) throw Failure(FailureCode::kInputPastEnd);
  Text field;
  for (int b = s.peek(); b >= 0 && b != kBlank && b != kComma && b != kCr; b = s.peek()) {
    if (b != kNul) append(field, b);
    s.advance();
  }
  skip_blanks(s);
  if (s.peek() == kComma) {
    s.advance();
  } else if (s.peek() == kCr) {
    consume_line_end(s);
  }
  return real_to_integer(text_to_number(field));
}

Text read_three_char_field(ByteSource& s) { return fit_three(read_text_field(s)); }

bool first_line_ends_in_lf(std::string_view data) {
  std::size_t first_end = data.find_first_of("\r\n");
  return first_end != std::string_view::npos && data[first_end] == '\n';
}

Text read_whole_line(ByteSource& s, FieldEnd* how) {
  skip_nul(s);
  if (s.peek() < 0) throw Failure(FailureCode::kInputPastEnd);
  Text value;
  bool after_lf = false;
  if (how) *how = FieldEnd::kDataEnd;
  for (int b = s.peek(); b >= 0; b = s.peek()) {
    if (b == kCr && !after_lf) {
      consume_line_end(s);
      if (how) *how = FieldEnd::kLineEnd;
      break;
    }
    s.advance();
    if (b == kNul) continue;
    after_lf = b == kLf;
    append(value, b);
  }
  return value;
}

}  // namespace vestrel
