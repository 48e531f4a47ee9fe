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
#include "common/line_editor.h"

namespace vestrel {

namespace {


constexpr int kCtrlC = 0x03;
constexpr int kEscape = 0x1B;
// How long the rest of an escape sequence may take before Esc counts as a key of its own.
constexpr int kEscapeWaitMs = 50;
constexpr int kDefaultWidth = 80;
constexpr int kLongestPause = 24 * 60 * 60;  // seconds; keeps the wait within poll's reach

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

class DescriptorKeys : public KeyBytes {
 public:
  explicit DescriptorKeys(int fd) : fd_(fd) {}
  int next() override { return read_byte(fd_); }
  bool wait(int timeout_ms) override { return wait_for_input(fd_, timeout_ms); }

 private:
  int fd_;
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
    int b = pushed_back_ >= 0 ? std::exchange(pushed_back_, -1) : read_byte(in_);
    if (b < 0 || b == kCtrlC) return std::nullopt;
    if (!in_tty_) return static_cast<unsigned char>(b);
    // The rest of the key's escape sequence or UTF-8 character, so that none of it counts as the next key.
    if (b == kEscape) {
      if (!wait_for_input(in_, kEscapeWaitMs)) return kEscape;
      int next = read_byte(in_);
      if (next == '[') {
        for (int c = read_byte(in_); c >= 0x20 && c < 0x40; c = read_byte(in_)) {
        }
      } else if (next == 'O') {
        read_byte(in_);
      } else {
        pushed_back_ = next;  // Esc, then a key of its own
      }
      return kEscape;
    }
    if (b < 0x80) return static_cast<unsigned char>(b);
    std::string sequence(1, static_cast<char>(b));
    for (int i = 1; i < utf8_sequence_length(static_cast<unsigned char>(b)); ++i) {
      int c = read_byte(in_);
      if (c < 0x80 || c >= 0xC0) {
        pushed_back_ = c;
        break;
      }
      sequence += static_cast<char>(c);
    }
    std::optional<char32_t> code_point = decode_utf8(sequence);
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
  // Echoed, so that the output reads as the screen would.
  std::optional<Text> take_line() {
    std::optional<Text> line = take_piped_line([this] { return read_byte(in_); });
    if (!line) return line;
    write(*line);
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
      DescriptorKeys keys(in_);
      auto show = [display](std::string_view bytes) { write_all(display, bytes); };
      EditedLine edited = vestrel::edit_line(keys, show, static_cast<int>(start), width);
      line = edited.line;
      end_cell = edited.end_cell;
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

  std::string colour_sequence() const { return ansi_colour(coloured_, foreground_, background_); }

  std::unique_ptr<RawMode> raw_;
  int pushed_back_ = -1;  // a key read with the one before it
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
