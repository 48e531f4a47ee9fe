// The console device on POSIX: a pair of descriptors, termios for raw mode,
// poll for waiting keys, the window size by ioctl.
#include "common/terminal_posix.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "common/terminal_device.h"

namespace vestrel {

namespace {

constexpr std::size_t kDiscardBuffer = 64;  // a key and the rest of its escape sequence

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // a console that takes no output loses it; there is nowhere to report that
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Whether input, or its end, waits by the time timeout_ms is up.
Taken wait_for_input(int fd, int timeout_ms) {
  pollfd poll_fd{fd, POLLIN, 0};
  int ready = ::poll(&poll_fd, 1, timeout_ms);
  if (ready == 0) return Taken::kTimeUp;
  if (ready > 0 && !(poll_fd.revents & POLLNVAL)) return Taken::kInput;
  if (ready < 0 && errno == EINTR) return Taken::kNothingYet;
  // Nothing to watch: just wait the time out.
  ::poll(nullptr, 0, timeout_ms);
  return Taken::kTimeUp;
}

// The mode to put back on the exit paths that run no destructors.
volatile std::sig_atomic_t g_raw_active = 0;
int g_raw_fd = -1;
termios g_cooked_mode{};

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT};
struct sigaction g_previous_actions[std::size(kFatalSignals)];
bool g_taken_over[std::size(kFatalSignals)];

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

// Only signals that would end the program as they stand; a program's own handlers are left alone.
void take_over_signals() {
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

void give_back_signals() {
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (g_taken_over[i]) ::sigaction(kFatalSignals[i], &g_previous_actions[i], nullptr);
    g_taken_over[i] = false;
  }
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
  int fd_;
  termios cooked_{};
  bool active_ = false;
};

class DescriptorDevice : public TerminalDevice {
 public:
  DescriptorDevice(int input_fd, int output_fd)
      : in_(input_fd), out_(output_fd), in_tty_(::isatty(input_fd) == 1), out_tty_(::isatty(output_fd) == 1) {
    termios mode{};
    adds_cr_ = out_tty_ && ::tcgetattr(out_, &mode) == 0 && (mode.c_oflag & OPOST) && (mode.c_oflag & ONLCR);
  }

  bool input_is_terminal() const override { return in_tty_; }
  bool output_is_terminal() const override { return out_tty_; }
  bool output_adds_cr() const override { return adds_cr_; }

  void write(std::string_view bytes) override { write_all(out_, bytes); }
  void show(std::string_view utf8) override { write_all(display(), utf8); }

  int width() override {
    winsize size{};
    return ::ioctl(display(), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }

  Taken take_input(std::string& bytes, int timeout_ms) override {
    if (timeout_ms != kWaitForever) {
      if (Taken waited = wait_for_input(in_, timeout_ms); waited != Taken::kInput) return waited;
    }
    char byte = 0;
    ssize_t got = ::read(in_, &byte, 1);
    if (got < 0 && errno == EINTR) return Taken::kNothingYet;
    if (got != 1) return Taken::kEnded;
    bytes += byte;
    return Taken::kInput;
  }

  void enter_raw_mode() override {
    if (!raw_) raw_ = std::make_unique<RawMode>(in_);
  }

  void discard_input() override {
    char keys[kDiscardBuffer];
    if (wait_for_input(in_, 0) != Taken::kInput) return;
    while (::read(in_, keys, sizeof keys) < 0 && errno == EINTR) {
    }
  }

 private:
  int display() const { return out_tty_ ? out_ : in_; }

  std::unique_ptr<RawMode> raw_;
  int in_;
  int out_;
  bool in_tty_;
  bool out_tty_;
  bool adds_cr_ = false;
};

}  // namespace

std::unique_ptr<TerminalDevice> descriptor_device(int input_fd, int output_fd) {
  return std::make_unique<DescriptorDevice>(input_fd, output_fd);
}

std::unique_ptr<TerminalDevice> standard_terminal_device() { return descriptor_device(STDIN_FILENO, STDOUT_FILENO); }

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace vestrel
