// The console device on POSIX: on a terminal, ANSI colours, code page 437
// glyphs in UTF-8 and a raw-mode line editor; elsewhere the bare bytes, and
// typed lines taken as they come.
#include "common/terminal_posix.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "common/cp437.h"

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
constexpr int kDefaultWidth = 80;
constexpr int kLongestPause = 24 * 60 * 60;  // seconds; keeps the wait within poll's reach

// The ANSI colour of each colour of the text palette 0-7 (blue and red, cyan and brown swap places).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // a console that takes no output loses it; there is nowhere to report that
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// One byte of input, or -1 at the end of input or when it cannot be read.
int read_byte(int fd) {
  for (;;) {
    unsigned char byte = 0;
    ssize_t got = ::read(fd, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

// True as soon as input, or its end, is waiting; false after timeout_ms without.
bool wait_for_input(int fd, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  bool watch = true;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd poll_fd{fd, POLLIN, 0};
    int ready = ::poll(&poll_fd, watch ? 1 : 0, static_cast<int>(std::max<decltype(left)>(left, 0)));
    if (ready == 0) return false;
    if (ready > 0 && !(poll_fd.revents & POLLNVAL)) return true;
    if (ready > 0 || errno != EINTR) watch = false;  // nothing to watch: just wait the time out
  }
}

int terminal_width(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

// The mode to put back on the exit paths that run no destructors.
volatile std::sig_atomic_t g_raw_active = 0;
int g_raw_fd = -1;
termios g_cooked_mode{};

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT};
struct sigaction g_previous_actions[sizeof kFatalSignals / sizeof kFatalSignals[0]];
bool g_taken_over[sizeof kFatalSignals / sizeof kFatalSignals[0]];

void put_back_cooked_mode() {
  if (g_raw_active) ::tcsetattr(g_raw_fd, TCSANOW, &g_cooked_mode);
  g_raw_active = 0;
}

extern "C" void restore_at_exit() { put_back_cooked_mode(); }

// Installed with SA_RESETHAND, so the raised signal takes its default course once this returns.
extern "C" void restore_on_signal(int signal_number) {
  put_back_cooked_mode();
  ::raise(signal_number);
}

// Raw mode for the life of the object: every byte as it is typed, no echo,
// Ctrl-C as a byte. Put back also at exit and at a fatal signal.
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    if (::tcgetattr(fd, &cooked_) != 0) return;
    termios raw = cooked_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    static const bool exit_hook = std::atexit(restore_at_exit) == 0;
    (void)exit_hook;
    g_raw_fd = fd;
    g_cooked_mode = cooked_;
    g_raw_active = 1;
    take_over_signals();
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
      g_raw_active = 0;
      give_back_signals();
      return;
    }
    active_ = true;
  }

  ~RawMode() {
    if (!active_) return;
    ::tcsetattr(fd_, TCSANOW, &cooked_);
    g_raw_active = 0;
    give_back_signals();
  }

  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  // Only signals that would end the program as they stand; a program's own handlers are left alone.
  static void take_over_signals() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
      g_taken_over[i] = false;
      struct sigaction current {};
      if (::sigaction(kFatalSignals[i], nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = restore_on_signal;
      ours.sa_flags = SA_RESETHAND;
      sigemptyset(&ours.sa_mask);
      g_taken_over[i] = ::sigaction(kFatalSignals[i], &ours, &g_previous_actions[i]) == 0;
    }
  }

  static void give_back_signals() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
      if (g_taken_over[i]) ::sigaction(kFatalSignals[i], &g_previous_actions[i], nullptr);
      g_taken_over[i] = false;
    }
  }

  int fd_;
  termios cooked_{};
  bool active_ = false;
};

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
  LineEditor(int input_fd, int display_fd, int start_column, int width)
      : in_(input_fd), out_(display_fd), start_(static_cast<std::size_t>(start_column)),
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
    return read_byte(in_);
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
    if (!wait_for_input(in_, kEscapeWaitMs)) return {Key::kClear};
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
    write_all(out_, screen_);
    screen_.clear();
  }

  int in_;
  int out_;
  std::size_t start_;
  std::size_t width_;
  Text text_;
  std::size_t cursor_ = 0;
  int pushed_back_ = -1;
  std::string screen_;
};

class PosixTerminal : public Terminal {
 public:
  PosixTerminal(int input_fd, int output_fd)
      : in_(input_fd), out_(output_fd), in_tty_(::isatty(input_fd) == 1), out_tty_(::isatty(output_fd) == 1) {
    // A terminal that turns LF into CR LF itself gets LF alone, or every line end would carry two CRs.
    termios mode{};
    if (out_tty_ && ::tcgetattr(out_, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR)) {
      line_end_ = "\n";
    }
  }

  ~PosixTerminal() override {
    if (out_tty_ && coloured_) write_all(out_, "\x1b[0m");  // leave the shell its own colours
  }

  void write(std::string_view bytes) override {
    if (!out_tty_) {
      write_all(out_, bytes);
      return;
    }
    write_all(out_, cp437_to_utf8(bytes));
    cells_ += bytes.size();
  }

  void line_end() override {
    write_all(out_, line_end_);
    cells_ = 0;
  }

  void clear_screen() override {
    if (!out_tty_) return;
    // The erase fills with the background of the colours just set.
    write_all(out_, colour_sequence() + "\x1b[2J\x1b[H");
    cells_ = 0;
  }

  void set_colour(int foreground, int background) override {
    foreground_ = foreground & 15;
    background_ = background & 7;
    coloured_ = true;
    if (out_tty_) write_all(out_, colour_sequence());
  }

  std::optional<Text> read_line() override { return in_tty_ ? edit_line() : take_line(); }

  std::optional<unsigned char> read_key() override {
    if (in_tty_) keep_raw_mode();
    int b = read_byte(in_);
    if (b < 0 || b == kCtrlC) return std::nullopt;
    if (!in_tty_ || (b != kEscape && b < 0x80)) return static_cast<unsigned char>(b);
    // The rest of the key's escape sequence or UTF-8 character, so that none of it counts as the next key.
    std::string sequence(1, static_cast<char>(b));
    while (wait_for_input(in_, kEscapeWaitMs) && sequence.size() < 16) {
      char more[16];
      ssize_t got = ::read(in_, more, sizeof more - sequence.size());
      if (got <= 0) break;
      sequence.append(more, static_cast<std::size_t>(got));
      if (b != kEscape && sequence.size() >= static_cast<std::size_t>(utf8_sequence_length(b))) break;
    }
    if (b == kEscape) return static_cast<unsigned char>(b);
    std::optional<char32_t> code_point =
        decode_utf8(std::string_view(sequence).substr(0, static_cast<std::size_t>(utf8_sequence_length(b))));
    std::optional<unsigned char> byte = code_point ? cp437_byte(*code_point) : std::nullopt;
    return byte.value_or('?');
  }

  void pause(int seconds) override {
    if (seconds <= 0) return;
    int wait_ms = 1000 * std::min(seconds, kLongestPause);
    if (!in_tty_) {
      wait_for_input(in_, wait_ms);  // input that waits stays for the next prompt
      return;
    }
    keep_raw_mode();
    if (wait_for_input(in_, wait_ms)) {
      char key[64];  // the key, and the rest of its escape sequence, so that none of it reaches the next prompt
      while (::read(in_, key, sizeof key) < 0 && errno == EINTR) {
      }
    }
  }

 private:
  // The line as it comes: a CR before the LF dropped, a line over 255
  // characters cut there. Echoed, so that the output reads as the screen would.
  std::optional<Text> take_line() {
    Text line;
    std::size_t length = 0;
    int b = read_byte(in_);
    if (b < 0) return std::nullopt;
    for (; b >= 0 && b != kLf; b = read_byte(in_)) {
      if (line.size() <= kMaxTypedLine) line += static_cast<char>(b);  // one more than fits, to see a last CR
      ++length;
    }
    if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxTypedLine) line.resize(kMaxTypedLine);
    write(line);
    line_end();
    return line;
  }

  std::optional<Text> edit_line() {
    // Editing shows on the terminal that is typed at, also when the output goes elsewhere.
    int display = out_tty_ ? out_ : in_;
    int width = terminal_width(display);
    std::size_t start = out_tty_ ? cells_ % static_cast<std::size_t>(width) : 0;
    if (out_tty_ && cells_ > 0 && start == 0) {
      write_all(out_, "\r\n");  // the cursor waits at the right edge: begin the line on the next row
    }
    std::optional<Text> line;
    std::size_t end_cell = 0;
    {
      keep_raw_mode();
      LineEditor editor(in_, display, static_cast<int>(start), width);
      line = editor.run();
      end_cell = editor.end_cell();
    }
    cells_ = line ? 0 : end_cell;
    if (line && !out_tty_) {
      write(*line);
      line_end();
    }
    return line;
  }

  // From the first prompt or pause to the end of the program: keys typed
  // between two prompts wait unechoed for the next one, and a Ctrl-C among
  // them ends the program there as a break, not as a signal.
  void keep_raw_mode() {
    if (!raw_) raw_ = std::make_unique<RawMode>(in_);
  }

  std::string colour_sequence() const {
    if (!coloured_) return "\x1b[0m";
    int foreground = foreground_ < 8 ? 30 + kAnsiColour[foreground_] : 90 + kAnsiColour[foreground_ - 8];
    return "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(40 + kAnsiColour[background_]) + "m";
  }

  std::unique_ptr<RawMode> raw_;
  int in_;
  int out_;
  bool in_tty_;
  bool out_tty_;
  const char* line_end_ = out_tty_ ? "\r\n" : "\n";
  std::size_t cells_ = 0;  // written since the last line end, for the line editor
  bool coloured_ = false;  // until the first set_colour the terminal keeps its own colours
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace

std::unique_ptr<Terminal> descriptor_terminal(int input_fd, int output_fd) {
  return std::make_unique<PosixTerminal>(input_fd, output_fd);
}

std::unique_ptr<Terminal> standard_terminal() { return descriptor_terminal(STDIN_FILENO, STDOUT_FILENO); }

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace vestrel
