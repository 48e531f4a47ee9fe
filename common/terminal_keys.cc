// Escape sequences and UTF-8 characters read from the keyboard's bytes.
#include "common/terminal_keys.h"

#include <string>
#include <utility>

#include "common/cp437.h"

namespace vestrel {

namespace {

constexpr int kEscapeByte = 0x1B;
// How long the rest of an escape sequence may take before Esc counts as a key of its own.
constexpr int kEscapeWaitMs = 50;

}  // namespace

int KeyReader::next_byte() {
  if (held_ >= 0) return std::exchange(held_, -1);
  return bytes_.next();
}

Key KeyReader::next() {
  int b = next_byte();
  if (b < 0) return {Key::Kind::kNoMore};
  if (b == kEscapeByte) return read_escape();
  if (b < 0x80) return {Key::Kind::kByte, static_cast<unsigned char>(b)};
  return {Key::Kind::kCharacter, read_character(static_cast<unsigned char>(b))};
}

// The cursor keys come as "ESC [" or "ESC O" sequences; anything else after
// Esc is a key of its own.
Key KeyReader::read_escape() {
  if (!bytes_.wait(kEscapeWaitMs)) return {Key::Kind::kEscape};
  int b = next_byte();
  if (b == 'O') {
    switch (next_byte()) {
      case 'C': return {Key::Kind::kRight};
      case 'D': return {Key::Kind::kLeft};
      case 'H': return {Key::Kind::kHome};
      case 'F': return {Key::Kind::kEnd};
      default: return {Key::Kind::kOtherSequence};
    }
  }
  if (b != '[') {
    held_ = b;
    return {Key::Kind::kEscape};
  }
  std::string parameters;
  int final_byte = next_byte();
  for (; final_byte >= 0x20 && final_byte < 0x40; final_byte = next_byte()) {
    parameters += static_cast<char>(final_byte);
  }
  std::string first = parameters.substr(0, parameters.find(';'));
  switch (final_byte) {
    case 'C': return {Key::Kind::kRight};
    case 'D': return {Key::Kind::kLeft};
    case 'H': return {Key::Kind::kHome};
    case 'F': return {Key::Kind::kEnd};
    case '~':
      if (first == "1" || first == "7") return {Key::Kind::kHome};
      if (first == "4" || first == "8") return {Key::Kind::kEnd};
      if (first == "3") return {Key::Kind::kDelete};
      return {Key::Kind::kOtherSequence};
    default: return {Key::Kind::kOtherSequence};
  }
}

unsigned char KeyReader::read_character(unsigned char lead) {
  std::string sequence(1, static_cast<char>(lead));
  for (int i = 1; i < utf8_sequence_length(lead); ++i) {
    int b = next_byte();
    if (b < 0x80 || b >= 0xC0) {  // not a continuation: it begins the next key
      held_ = b;
      break;
    }
    sequence += static_cast<char>(b);
  }
  return cp437_byte_of_utf8(sequence).value_or('?');
}

}  // namespace vestrel
