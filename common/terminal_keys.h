// Keys as a terminal sends them: a byte, an escape sequence or a UTF-8
// character is one key. Read the same way by the line editor and by the
// one-key reader of every console.
#pragma once

namespace vestrel {

// The bytes that come from the keyboard.
class KeyBytes {
 public:
  virtual ~KeyBytes() = default;
  // One byte, or -1 at the end of input.
  virtual int next() = 0;
  // True as soon as a byte, or the end of input, waits; false after timeout_ms without.
  virtual bool wait(int timeout_ms) = 0;
};

struct Key {
  enum class Kind {
    kByte,       // a byte below 0x80 as it was typed, control bytes too
    kCharacter,  // a character typed in UTF-8, as its code page 437 byte ('?' where there is none)
    kEscape,     // Esc alone
    kLeft,
    kRight,
    kHome,
    kEnd,
    kDelete,
    kOtherSequence,  // an escape sequence of a key that has no meaning here
    kNoMore,         // the end of input
  };
  Kind kind;
  unsigned char byte = 0;  // of kByte and kCharacter
};

class KeyReader {
 public:
  explicit KeyReader(KeyBytes& bytes) : bytes_(bytes) {}

  Key next();
  // A byte read with the key before it waits, to begin the next key.
  bool holds_byte() const { return held_ >= 0; }
  void forget_held_byte() { held_ = -1; }

 private:
  int next_byte();
  Key read_escape();
  unsigned char read_character(unsigned char lead);

  KeyBytes& bytes_;
  int held_ = -1;
};

}  // namespace vestrel
