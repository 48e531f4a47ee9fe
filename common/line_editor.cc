// The line editor's keys and screen updates, the piped-line rules, and the
// ANSI colours, the same on every terminal.
#include "common/line_editor.h"

#include <algorithm>
#include <utility>

#include "common/cp437.h"
#include "common/pc_colours.h"
#include "common/terminal.h"

namespace vestrel {

namespace {

constexpr int kCtrlA = 0x01;
constexpr int kCtrlB = 0x02;
constexpr int kCtrlC = 0x03;
constexpr int kCtrlD = 0x04;
constexpr int kCtrlE = 0x05;
constexpr int kCtrlF = 0x06;
constexpr int kCtrlH = 0x08;
constexpr int kTab = 0x09;
constexpr int kLf = 0x0A;
constexpr int kCr = 0x0D;
constexpr int kCtrlU = 0x15;
constexpr int kEscape = 0x1B;
constexpr int kDel = 0x7F;

// How long the rest of an escape sequence may take before Esc counts as a key of its own.
constexpr int kEscapeWaitMs = 50;

enum class Key { kCharacter, kEnter, kStop, kBackspace, kDelete, kLeft, kRight, kHome, kEnd, kClear, kIgnored };

struct Keystroke {
  Key key;
  unsigned char byte = 0;  // of a character
};

// One line typed on a terminal in raw mode, edited in place. The line may
// run over several rows of the screen; the cursor is moved by rows and
// columns worked out from where the line began.
class LineEditor {
 public:
  LineEditor(KeyBytes& keys, const std::function<void(std::string_view)>& show, int start_column, int width)
      : keys_(keys), show_(show), start_(static_cast<std::size_t>(start_column)),
        width_(static_cast<std::size_t>(width)) {}

  // The line, or nothing at Ctrl-C or the end of input (the cursor then
  // stands after the typed text).
  std::optional<Text> run() {
    for (;;) {
      Keystroke stroke = read_key();
      switch (stroke.key) {
        case Key::kCharacter: insert(stroke.byte); break;
        case Key::kEnter:
          move_to(text_.size());
          // At the right edge the cursor already went on to a fresh row.
          if (text_.empty() || column(text_.size()) != 0) screen_ += "\r\n";
          flush();
          return text_;
        case Key::kStop:
          move_to(text_.size());
          flush();
          return std::nullopt;
        case Key::kBackspace:
          if (cursor_ > 0) erase(cursor_ - 1);
          break;
        case Key::kDelete:
          if (cursor_ < text_.size()) erase(cursor_);
          break;
        case Key::kLeft:
          if (cursor_ > 0) move_to(cursor_ - 1);
          break;
        case Key::kRight:
          if (cursor_ < text_.size()) move_to(cursor_ + 1);
          break;
        case Key::kHome: move_to(0); break;
        case Key::kEnd: move_to(text_.size()); break;
        case Key::kClear: {
          std::size_t old_size = text_.size();
          text_.clear();
          repaint(0, old_size, 0);
          break;
        }
        case Key::kIgnored: break;
      }
      flush();
    }
  }

  // Cells from the start of the row where the line began to the cursor.
  std::size_t end_cell() const { return start_ + cursor_; }

 private:
  int next_byte() {
    if (pushed_back_ >= 0) return std::exchange(pushed_back_, -1);
    return keys_.next();
  }

  Keystroke read_key() {
    int b = next_byte();
    switch (b) {
      case -1:
      case kCtrlC: return {Key::kStop};
      case kCr:
      case kLf: return {Key::kEnter};
      case kDel:
      case kCtrlH: return {Key::kBackspace};
      case kCtrlD: return {Key::kDelete};
      case kCtrlB: return {Key::kLeft};
      case kCtrlF: return {Key::kRight};
      case kCtrlA: return {Key::kHome};
      case kCtrlE: return {Key::kEnd};
      case kCtrlU: return {Key::kClear};
      case kEscape: return read_escape();
      case kTab: return {Key::kCharacter, static_cast<unsigned char>(b)};
      default: break;
    }
    if (b < 0x20) return {Key::kIgnored};
    if (b < 0x80) return {Key::kCharacter, static_cast<unsigned char>(b)};
    return {Key::kCharacter, read_utf8(static_cast<unsigned char>(b))};
  }

  // A lone Esc clears the line, as DOS's line editor does; the cursor keys
  // come as "ESC [" or "ESC O" sequences.
  Keystroke read_escape() {
    if (!keys_.wait(kEscapeWaitMs)) return {Key::kClear};
    int b = next_byte();
    if (b == 'O') {
      switch (next_byte()) {
        case 'C': return {Key::kRight};
        case 'D': return {Key::kLeft};
        case 'H': return {Key::kHome};
        case 'F': return {Key::kEnd};
        default: return {Key::kIgnored};
      }
    }
    if (b != '[') {
      pushed_back_ = b;  // Esc, then a key of its own
      return {Key::kClear};
    }
    std::string parameters;
    int final_byte = next_byte();
    for (; final_byte >= 0x20 && final_byte < 0x40; final_byte = next_byte()) {
      parameters += static_cast<char>(final_byte);
    }
    std::string first = parameters.substr(0, parameters.find(';'));
    switch (final_byte) {
      case 'C': return {Key::kRight};
      case 'D': return {Key::kLeft};
      case 'H': return {Key::kHome};
      case 'F': return {Key::kEnd};
      case '~':
        if (first == "1" || first == "7") return {Key::kHome};
        if (first == "4" || first == "8") return {Key::kEnd};
        if (first == "3") return {Key::kDelete};
        return {Key::kIgnored};
      default: return {Key::kIgnored};
    }
  }

  // A character typed in UTF-8, as its code page 437 byte, "?" where there is none.
  unsigned char read_utf8(unsigned char lead) {
    std::string sequence(1, static_cast<char>(lead));
    for (int i = 1; i < utf8_sequence_length(lead); ++i) {
      int b = next_byte();
      if (b < 0x80 || b >= 0xC0) {  // not a continuation: it begins the next key
        pushed_back_ = b;
        break;
      }
      sequence += static_cast<char>(b);
    }
    std::optional<char32_t> code_point = decode_utf8(sequence);
    std::optional<unsigned char> byte = code_point ? cp437_byte(*code_point) : std::nullopt;
    return byte.value_or('?');
  }

  void insert(unsigned char byte) {
    if (text_.size() >= kMaxTypedLine) {
      screen_ += '\a';  // refused
      return;
    }
    std::size_t old_size = text_.size();
    text_.insert(cursor_, 1, static_cast<char>(byte));
    repaint(cursor_, old_size, cursor_ + 1);
  }

  void erase(std::size_t at) {
    std::size_t old_size = text_.size();
    text_.erase(at, 1);
    repaint(at, old_size, at);
  }

  std::size_t row(std::size_t at) const { return (start_ + at) / width_; }
  std::size_t column(std::size_t at) const { return (start_ + at) % width_; }

  void move_to(std::size_t at) {
    if (row(at) < row(cursor_)) screen_ += "\x1b[" + std::to_string(row(cursor_) - row(at)) + "A";
    if (row(at) > row(cursor_)) screen_ += "\x1b[" + std::to_string(row(at) - row(cursor_)) + "B";
    if (column(at) != column(cursor_)) {
      screen_ += '\r';
      if (column(at) > 0) screen_ += "\x1b[" + std::to_string(column(at)) + "C";
    }
    cursor_ = at;
  }

  // Redraws the line from `from` on after a change, blanking the cells that
  // a shorter line no longer covers.
  void repaint(std::size_t from, std::size_t old_size, std::size_t cursor_after) {
    move_to(from);
    screen_ += cp437_to_utf8(std::string_view(text_).substr(from));
    std::size_t end = std::max(old_size, text_.size());
    screen_.append(end - text_.size(), ' ');
    // A terminal holds the cursor on the last column until the next
    // character comes; go on to the next row now so that moves count right.
    if (end > from && column(end) == 0) screen_ += "\r\n";
    cursor_ = end;
    move_to(cursor_after);
  }

  void flush() {
    if (!screen_.empty()) show_(screen_);
    screen_.clear();
  }

  KeyBytes& keys_;
  const std::function<void(std::string_view)>& show_;
  std::size_t start_;
  std::size_t width_;
  Text text_;
  std::size_t cursor_ = 0;
  int pushed_back_ = -1;
  std::string screen_;
};

}  // namespace

EditedLine edit_line(KeyBytes& keys, const std::function<void(std::string_view)>& show, int start_column,
                     int width) {
  LineEditor editor(keys, show, start_column, width);
  EditedLine edited;
  edited.line = editor.run();
  edited.end_cell = editor.end_cell();
  return edited;
}

std::optional<Text> take_piped_line(const std::function<int()>& read_byte) {
  Text line;
  std::size_t length = 0;
  int b = read_byte();
  if (b < 0) return std::nullopt;
  for (; b >= 0 && b != kLf; b = read_byte()) {
    if (line.size() <= kMaxTypedLine) line += static_cast<char>(b);  // one more than fits, to see a last CR
    ++length;
  }
  if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxTypedLine) line.resize(kMaxTypedLine);
  return line;
}

std::string ansi_colour(bool coloured, int foreground, int background) {
  if (!coloured) return "\x1b[0m";
  foreground &= 15;
  background &= 7;
  int ansi_foreground = (foreground < 8 ? 30 : 90) + ansi_colour_number(foreground);
  return "\x1b[0;" + std::to_string(ansi_foreground) + ";" + std::to_string(40 + ansi_colour_number(background)) + "m";
}

}  // namespace vestrel
