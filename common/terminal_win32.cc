// The console device on Windows: the console's key events turned into the
// bytes a VT terminal sends, UTF-16 out through WriteConsoleW, console modes
// for raw input and ANSI output; a pipe or file on either side as bare bytes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "common/console_terminal.h"
#include "common/cp437.h"
#include "common/terminal_device.h"

namespace vestrel {

namespace {

constexpr int kDefaultWidth = 80;
constexpr DWORD kConsoleModeForOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;

using Clock = std::chrono::steady_clock;

bool is_console(HANDLE h, DWORD* mode) { return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, mode); }

void write_bytes(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(h, bytes.data(), chunk, &put, nullptr) || put == 0) return;  // nowhere to report it
    bytes.remove_prefix(put);
  }
}

void write_utf8_to_console(HANDLE h, std::string_view utf8) {
  if (utf8.empty() || h == INVALID_HANDLE_VALUE) return;
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  for (std::size_t done = 0; done < text.size();) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
    if (!WriteConsoleW(h, text.data() + done, chunk, &put, nullptr) || put == 0) return;
    done += put;
  }
}

// The input mode to put back on every way out.
HANDLE g_raw_input = INVALID_HANDLE_VALUE;
DWORD g_cooked_mode = 0;
bool g_raw_active = false;

void put_back_cooked_mode() {
  if (g_raw_active) SetConsoleMode(g_raw_input, g_cooked_mode);
  g_raw_active = false;
}

extern "C" void restore_at_exit() { put_back_cooked_mode(); }

// The bytes a VT terminal sends for a key event: the character in UTF-8, a cursor key as its sequence.
std::string key_bytes(const KEY_EVENT_RECORD& key, char16_t& high_surrogate) {
  char16_t c = key.uChar.UnicodeChar;
  if (c == 0) {
    switch (key.wVirtualKeyCode) {
      case VK_LEFT: return "\x1b[D";
      case VK_RIGHT: return "\x1b[C";
      case VK_HOME: return "\x1b[H";
      case VK_END: return "\x1b[F";
      case VK_DELETE: return "\x1b[3~";
      default: return {};
    }
  }
  if (is_high_surrogate(c)) {
    high_surrogate = c;
    return {};
  }
  char32_t code_point = c;
  if (is_low_surrogate(c)) {
    if (!high_surrogate) return {};
    code_point = surrogate_pair(high_surrogate, c);
  }
  high_surrogate = 0;
  return encode_utf8(code_point);
}

class ConsoleDevice : public TerminalDevice {
 public:
  ConsoleDevice(HANDLE in, HANDLE out) : in_(in), out_(out) {
    out_console_ = is_console(out_, &out_mode_);
    in_console_ = is_console(in_, &in_mode_);
    if (out_console_) {
      vt_ = SetConsoleMode(out_, out_mode_ | kConsoleModeForOutput);
      CONSOLE_SCREEN_BUFFER_INFO info{};
      if (GetConsoleScreenBufferInfo(out_, &info)) original_attributes_ = info.wAttributes;
    }
  }

  ~ConsoleDevice() override {
    if (out_console_) SetConsoleMode(out_, out_mode_);
    if (raw_) put_back_cooked_mode();
    if (display_ != INVALID_HANDLE_VALUE && display_ != out_) CloseHandle(display_);
  }

  bool input_is_terminal() const override { return in_console_; }
  bool output_is_terminal() const override { return out_console_; }

  void write(std::string_view bytes) override {
    if (out_console_) {
      write_utf8_to_console(out_, bytes);
    } else {
      write_bytes(out_, bytes);
    }
  }

  void show(std::string_view utf8) override { write_utf8_to_console(display(), utf8); }

  int width() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    HANDLE screen = display();
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info) && info.dwSize.X > 0) {
      return info.dwSize.X;
    }
    return kDefaultWidth;
  }

  int next() override {
    while (at_ >= pending_.size()) {
      if (ended_) return -1;
      take_input(INFINITE);
    }
    return static_cast<unsigned char>(pending_[at_++]);
  }

  bool wait(int timeout_ms) override {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    DWORD type = in_console_ ? FILE_TYPE_CHAR : GetFileType(in_);
    for (;;) {
      if (at_ < pending_.size() || ended_) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (in_console_) {
        if (left <= 0) return false;
        take_input(static_cast<DWORD>(left));
        continue;
      }
      // A file or a device always holds bytes; only a pipe can be asked, and only by looking.
      if (type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR) return true;
      DWORD available = 0;
      if (type == FILE_TYPE_PIPE && (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr) || available > 0)) {
        return true;
      }
      if (left <= 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void enter_raw_mode() override {
    if (raw_) return;
    static const bool exit_hook = std::atexit(restore_at_exit) == 0;
    (void)exit_hook;
    g_raw_input = in_;
    g_cooked_mode = in_mode_;
    DWORD raw = in_mode_ & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    g_raw_active = SetConsoleMode(in_, raw);
    raw_ = true;
  }

  void discard_input() override {
    pending_.clear();
    at_ = 0;
  }

  bool takes_ansi() const override { return vt_; }
  // The console's attribute bits are the PC's own: blue 1, green 2, red 4, bright 8.
  void set_attributes(int foreground, int background) override {
    SetConsoleTextAttribute(out_, static_cast<WORD>(foreground | (background << 4)));
  }
  void restore_attributes() override { SetConsoleTextAttribute(out_, original_attributes_); }
  void clear() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    COORD home{0, 0};
    FillConsoleOutputCharacterW(out_, L' ', cells, home, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out_, home);
  }

 private:
  // More input into pending_: the console's key events, or a pipe's or file's bytes.
  void take_input(DWORD timeout_ms) {
    if (at_ >= pending_.size()) discard_input();
    if (!in_console_) {
      char buffer[4096];
      DWORD got = 0;
      if (!ReadFile(in_, buffer, sizeof buffer, &got, nullptr) || got == 0) ended_ = true;
      pending_.append(buffer, got);
      return;
    }
    DWORD waited = WaitForSingleObject(in_, timeout_ms);
    if (waited == WAIT_TIMEOUT) return;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(in_, records, 64, &count)) {
      ended_ = true;
      return;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      std::string bytes = key_bytes(key, high_surrogate_);
      for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) pending_ += bytes;
    }
  }

  // Editing shows on the console that is typed at, also when the output goes elsewhere.
  HANDLE display() {
    if (out_console_) return out_;
    if (display_ == INVALID_HANDLE_VALUE) {
      display_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
      DWORD mode = 0;
      if (display_ != INVALID_HANDLE_VALUE && GetConsoleMode(display_, &mode)) {
        SetConsoleMode(display_, mode | kConsoleModeForOutput);
      }
    }
    return display_;
  }

  HANDLE in_;
  HANDLE out_;
  HANDLE display_ = INVALID_HANDLE_VALUE;
  DWORD out_mode_ = 0;
  DWORD in_mode_ = 0;
  bool out_console_ = false;
  bool in_console_ = false;
  bool vt_ = false;
  bool raw_ = false;
  WORD original_attributes_ = 7;
  std::string pending_;  // input taken and not yet read
  std::size_t at_ = 0;
  bool ended_ = false;
  char16_t high_surrogate_ = 0;
};

// What goes to a file or pipe is the bytes themselves, from the first
// byte a program writes: no CR added, no Ctrl-Z taken for an end.
struct BinaryStandardStreams {
  BinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
} const binary_standard_streams;

}  // namespace

bool standard_output_is_terminal() {
  DWORD mode = 0;
  return is_console(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

std::unique_ptr<Terminal> standard_terminal() {
  return std::make_unique<ConsoleTerminal>(
      std::make_unique<ConsoleDevice>(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE)));
}

}  // namespace vestrel
