// The line editor's keys and screen updates, and the piped-line rules, the
// same on every terminal.
#include "common/line_editor.h"

#include <algorithm>

#include "common/cp437.h"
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
constexpr int kDel = 0x7F;

enum class Edit { kCharacter, kEnter, kStop, kBackspace, kDelete, kLeft, kRight, kHome, kEnd, kClear, kIgnored };

struct Keystroke {
  Edit edit;
  unsigned char byte = 0;  // of a character
};

// One line typed on a terminal in raw mode, edited in place. The line may
// run over several rows of the screen; the cursor is moved by rows and
// columns worked out from where the line began.
class LineEditor {
 public:
  LineEditor(KeyReader& keys, const std::function<void(std::string_view)>& show, int start_column, int width)
      : keys_(keys), show_(show), start_(static_cast<std::size_t>(start_column)),
        width_(static_cast<std::size_t>(width)) {}

  // The line, or nothing at Ctrl-C or the end of input (the cursor then
  // stands after the typed text).
  std::optional<Text> run() {
    for (;;) {
      Keystroke stroke = read_key();
      switch (stroke.edit) {
        case Edit::kCharacter: insert(stroke.byte); break;
        case Edit::kEnter:
          move_to(text_.size());
          // At the right edge the cursor already went on to a fresh row.
          if (text_.empty() || column(text_.size()) != 0) screen_ += "\r\n";
          flush();
          return text_;
        case Edit::kStop:
          move_to(text_.size());
          flush();
          return std::nullopt;
        case Edit::kBackspace:
          if (cursor_ > 0) erase(cursor_ - 1);
          break;
        case Edit::kDelete:
          if (cursor_ < text_.size()) erase(cursor_);
          break;
        case Edit::kLeft:
          if (cursor_ > 0) move_to(cursor_ - 1);
          break;
        case Edit::kRight:
          if (cursor_ < text_.size()) move_to(cursor_ + 1);
          break;
        case Edit::kHome: move_to(0); break;
        case Edit::kEnd: move_to(text_.size()); break;
        case Edit::kClear: {
          std::size_t old_size = text_.size();
          text_.clear();
          repaint(0, old_size, 0);
          break;
        }
        case Edit::kIgnored: break;
      }
      flush();
    }
  }

  // Cells from the start of the row where the line began to the cursor.
  std::size_t end_cell() const { return start_ + cursor_; }

 private:
  // A lone Esc clears the line, as DOS's line editor does.
  Keystroke read_key() {
    Key key = keys_.next();
    switch (key.kind) {
      case Key::Kind::kByte: break;
      case Key::Kind::kCharacter: return {Edit::kCharacter, key.byte};
      case Key::Kind::kEscape: return {Edit::kClear};
      case Key::Kind::kLeft: return {Edit::kLeft};
      case Key::Kind::kRight: return {Edit::kRight};
      case Key::Kind::kHome: return {Edit::kHome};
      case Key::Kind::kEnd: return {Edit::kEnd};
      case Key::Kind::kDelete: return {Edit::kDelete};
      case Key::Kind::kOtherSequence: return {Edit::kIgnored};
      case Key::Kind::kNoMore: return {Edit::kStop};
    }
    switch (key.byte) {
      case kCtrlC: return {Edit::kStop};
      case kCr:
      case kLf: return {Edit::kEnter};
      case kDel:
      case kCtrlH: return {Edit::kBackspace};
      case kCtrlD: return {Edit::kDelete};
      case kCtrlB: return {Edit::kLeft};
      case kCtrlF: return {Edit::kRight};
      case kCtrlA: return {Edit::kHome};
      case kCtrlE: return {Edit::kEnd};
      case kCtrlU: return {Edit::kClear};
      case kTab: return {Edit::kCharacter, key.byte};
      default: break;
    }
    if (key.byte < 0x20) return {Edit::kIgnored};
    return {Edit::kCharacter, key.byte};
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

  KeyReader& keys_;
  const std::function<void(std::string_view)>& show_;
  std::size_t start_;
  std::size_t width_;
  Text text_;
  std::size_t cursor_ = 0;
  std::string screen_;
};

}  // namespace

EditedLine edit_line(KeyReader& keys, const std::function<void(std::string_view)>& show, int start_column, int width) {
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

}  // namespace vestrel
