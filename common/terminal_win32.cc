// The console device on Windows: the console's key events turned into the
// bytes a VT terminal sends, UTF-16 out through WriteConsoleW, console modes
// for raw input and ANSI output; a pipe or file on either side as bare bytes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/cp437.h"
#include "common/terminal_device.h"

namespace vestrel {

namespace {

constexpr DWORD kConsoleModeForOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
// How long a wait on a pipe sleeps between two looks at it.
constexpr DWORD kPipeLookPause = 10;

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
    in_type_ = in_console_ ? FILE_TYPE_CHAR : GetFileType(in_);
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
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return 0;
    return info.dwSize.X;
  }

  Taken take_input(std::string& bytes, int timeout_ms) override {
    if (in_console_) return take_keys(bytes, timeout_ms == kWaitForever ? INFINITE : static_cast<DWORD>(timeout_ms));
    // A file or a device always holds bytes; only a pipe can be asked, and
    // only by looking; input that is no file at all never holds any.
    DWORD available = 0;
    bool none =
        in_type_ == FILE_TYPE_UNKNOWN ||
        (in_type_ == FILE_TYPE_PIPE && PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr) && available == 0);
    if (none && timeout_ms != kWaitForever) {
      auto wait = static_cast<DWORD>(timeout_ms);
      DWORD pause = in_type_ == FILE_TYPE_PIPE ? std::min(wait, kPipeLookPause) : wait;
      Sleep(pause);
      return pause == wait ? Taken::kTimeUp : Taken::kNothingYet;
    }
    char byte = 0;
    DWORD got = 0;
    if (!ReadFile(in_, &byte, 1, &got, nullptr) || got == 0) return Taken::kEnded;
    bytes += byte;
    return Taken::kInput;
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
    if (in_console_) FlushConsoleInputBuffer(in_);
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
  // The bytes of the key events that come within the time.
  Taken take_keys(std::string& bytes, DWORD timeout_ms) {
    DWORD waited = WaitForSingleObject(in_, timeout_ms);
    if (waited == WAIT_TIMEOUT) return Taken::kTimeUp;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(in_, records, 64, &count)) return Taken::kEnded;
    std::size_t before = bytes.size();
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      std::string typed = key_bytes(key, high_surrogate_);
      for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) bytes += typed;
    }
    return bytes.size() > before ? Taken::kInput : Taken::kNothingYet;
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
  DWORD in_type_ = FILE_TYPE_UNKNOWN;
  bool vt_ = false;
  bool raw_ = false;
  WORD original_attributes_ = 7;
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

std::unique_ptr<TerminalDevice> standard_terminal_device() {
  return std::make_unique<ConsoleDevice>(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace vestrel
