// The field rule (text and number forms) and the whole-line rule.
#pragma once

#include <string_view>

#include "common/text.h"

namespace vestrel {

// Where the data of a read comes from: a channel, or a typed line.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte of data (0-255), or -1 at the end of the data.
  virtual int peek() = 0;
  virtual void advance() = 0;
};

// A text as a byte source; the end of the text is the end of the data.
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  int peek() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  void advance() override { ++at_; }
  std::size_t position() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// How a field ended, for the console prompt rules.
enum class FieldEnd { kComma, kLineEnd, kDataEnd, kOther };

// Text form. Failure 62 when the data ends before any byte but blanks.
Text read_text_field(ByteSource& source, FieldEnd* how = nullptr);

// Number form: text-to-number of the field, to an integer.
Integer read_number_field(ByteSource& source);

// Text form fitted to three characters.
Text read_three_char_field(ByteSource& source);

// Whether a file's lines end in LF alone, as its first line's end says: a
// file written on Linux. A file with no line end is taken for CR LF.
bool first_line_ends_in_lf(std::string_view data);

// Every byte up to a CR that does not follow an LF; failure 62 at the end of the data.
Text read_whole_line(ByteSource& source, FieldEnd* how = nullptr);

}  // namespace vestrel
