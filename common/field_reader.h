// The field rule (text and number forms) and the whole-line rule.
#pragma once

#include <string_view>

#include "common/text.h"

namespace vestrel {

// Where the data of a read comes from: a channel, or a typed line. The bytes
// at hand lie in one span, so that a rule can take a run of them at once;
// a source refills the span when it is used up.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The bytes from the read position on, as many as are at hand: empty only
  // at the end of the data.
  std::string_view at_hand() {
    if (next_ == end_ && !refill()) return {};
    return {next_, static_cast<std::size_t>(end_ - next_)};
  }
  // The next byte of data (0-255), or -1 at the end of the data.
  int peek() {
    if (next_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(*next_);
  }
  // Moves past bytes that are at hand (one that peek showed, or a part of at_hand).
  void advance(std::size_t count = 1) { next_ += count; }

 protected:
  // Puts the next bytes at hand through show; false at the end of the data.
  virtual bool refill() = 0;
  void show(const char* begin, const char* end) {
    next_ = begin;
    end_ = end;
  }
  const char* next() const { return next_; }

 private:
  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

// A text as a byte source; the end of the text is the end of the data.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : begin_(text.data()) { show(text.data(), text.data() + text.size()); }
  std::size_t position() const { return static_cast<std::size_t>(next() - begin_); }

 protected:
  bool refill() override { return false; }

 private:
  const char* begin_;
};

// How a field ended, for the console prompt rules.
enum class FieldEnd { kComma, kLineEnd, kDataEnd, kOther };

// Whether only NUL bytes, which are no data, are left.
bool at_data_end(ByteSource& source);

// Text form. Failure 62 when the data ends before any byte but blanks.
Text read_text_field(ByteSource& source, FieldEnd* how = nullptr);
// The same into value, whose room is used again.
void read_text_field(ByteSource& source, Text& value, FieldEnd* how = nullptr);

// Number form: text-to-number of the field, to an integer.
Integer read_number_field(ByteSource& source);

// Text form fitted to three characters.
Text read_three_char_field(ByteSource& source);
void read_three_char_field(ByteSource& source, Text& value);

// Whether a file's lines end in LF alone, as its first line's end says: a
// file written on Linux. A file with no line end is taken for CR LF.
bool first_line_ends_in_lf(std::string_view data);

// Every byte up to a CR that does not follow an LF; failure 62 at the end of the data.
Text read_whole_line(ByteSource& source, FieldEnd* how = nullptr);

// Every byte up to an LF alone, which is taken with it, for a file whose
// lines end in LF alone.
Text read_lf_line(ByteSource& source, FieldEnd* how);

}  // namespace vestrel
