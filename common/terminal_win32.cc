// The console device on Windows. On a console: code page 437 glyphs in
// UTF-16 through WriteConsoleW, colours and cursor moves as ANSI sequences
// (or console attributes where the console takes none), keys read raw for
// the line editor, Ctrl-C as a key. Redirected: the bare bytes, exactly as
// on POSIX, and typed lines taken as they come.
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

#include "common/cp437.h"
#include "common/line_editor.h"
#include "common/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace vestrel {

namespace {

constexpr int kCtrlC = 0x03;
constexpr int kEscape = 0x1B;
constexpr int kDefaultWidth = 80;
constexpr int kLongestPause = 24 * 60 * 60;  // seconds

bool is_console(HANDLE h, DWORD* mode) { return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, mode); }

void write_bytes(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(h, bytes.data(), chunk, &put, nullptr) || put == 0) return;  // nowhere to report it
    bytes.remove_prefix(put);
  }
}

void write_wide(HANDLE h, const std::wstring& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
    if (!WriteConsoleW(h, text.data() + done, chunk, &put, nullptr) || put == 0) return;
    done += put;
  }
}

std::wstring from_utf8(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// A PC shows NUL as a blank.
std::wstring glyphs(std::string_view cp437) {
  std::u16string text = cp437_to_utf16(cp437);
  std::wstring out(text.begin(), text.end());
  std::replace(out.begin(), out.end(), L'\0', L' ');
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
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

// The console's keys as a terminal would send them: characters in UTF-8,
// the cursor keys as ANSI sequences, Ctrl-C as its byte.
class ConsoleKeys : public KeyBytes {
 public:
  explicit ConsoleKeys(HANDLE in) : in_(in) {}

  int next() override {
    while (at_ >= pending_.size()) {
      if (ended_) return -1;
      take_records(INFINITE);
    }
    return static_cast<unsigned char>(pending_[at_++]);
  }

  bool wait(int timeout_ms) override {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (at_ < pending_.size() || ended_) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      take_records(static_cast<DWORD>(left.count()));
    }
  }

  // Everything typed so far is gone.
  void drop() {
    pending_.clear();
    at_ = 0;
  }

 private:
  void take_records(DWORD timeout_ms) {
    DWORD waited = WaitForSingleObject(in_, timeout_ms);
    if (waited == WAIT_TIMEOUT) return;
    if (waited != WAIT_OBJECT_0) {
      ended_ = true;
      return;
    }
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputW(in_, records, 64, &count)) {
      ended_ = true;
      return;
    }
    if (at_ >= pending_.size()) drop();
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      if (!key.bKeyDown) continue;
      std::string bytes = key_bytes(key);
      for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) pending_ += bytes;
    }
  }

  std::string key_bytes(const KEY_EVENT_RECORD& key) {
    wchar_t c = key.uChar.UnicodeChar;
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
    if (c >= 0xD800 && c <= 0xDBFF) {
      high_surrogate_ = c;
      return {};
    }
    char32_t code_point = c;
    if (c >= 0xDC00 && c <= 0xDFFF) {
      if (!high_surrogate_) return {};
      code_point = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (c - 0xDC00);
    }
    high_surrogate_ = 0;
    std::string out;
    append_utf8(out, code_point);
    return out;
  }

  HANDLE in_;
  std::string pending_;
  std::size_t at_ = 0;
  bool ended_ = false;
  char32_t high_surrogate_ = 0;
};

// Standard input that is not a console: a pipe, a file or nothing.
class StreamInput {
 public:
  explicit StreamInput(HANDLE in) : in_(in) {}

  int next() {
    if (at_ >= buffer_.size()) {
      if (ended_) return -1;
      buffer_.resize(4096);
      DWORD got = 0;
      if (!ReadFile(in_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) || got == 0) {
        buffer_.clear();
        ended_ = true;
        return -1;
      }
      buffer_.resize(got);
      at_ = 0;
    }
    return static_cast<unsigned char>(buffer_[at_++]);
  }

  // True as soon as input, or its end, waits; false after timeout_ms without.
  bool wait(int timeout_ms) {
    if (at_ < buffer_.size() || ended_) return true;
    DWORD type = GetFileType(in_);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR) return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (type == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  HANDLE in_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

class WindowsTerminal : public Terminal {
 public:
  WindowsTerminal(HANDLE in, HANDLE out) : in_(in), out_(out), stream_(in), keys_(in) {
    out_console_ = is_console(out_, &out_mode_);
    in_console_ = is_console(in_, &in_mode_);
    if (out_console_) {
      vt_ = SetConsoleMode(out_, out_mode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
      CONSOLE_SCREEN_BUFFER_INFO info{};
      if (GetConsoleScreenBufferInfo(out_, &info)) original_attributes_ = info.wAttributes;
    }
  }

  ~WindowsTerminal() override {
    if (out_console_ && coloured_) {
      if (vt_) {
        write_wide(out_, L"\x1b[0m");  // leave the shell its own colours
      } else {
        SetConsoleTextAttribute(out_, original_attributes_);
      }
    }
    if (out_console_) SetConsoleMode(out_, out_mode_);
    if (raw_) put_back_cooked_mode();
    if (display_ != INVALID_HANDLE_VALUE && display_ != out_) CloseHandle(display_);
  }

  void write(std::string_view bytes) override {
    if (!out_console_) {
      write_bytes(out_, bytes);
      return;
    }
    write_wide(out_, glyphs(bytes));
    cells_ += bytes.size();
  }

  void line_end() override {
    write_bytes(out_, out_console_ ? "\r\n" : "\n");
    cells_ = 0;
  }

  void clear_screen() override {
    if (!out_console_) return;
    cells_ = 0;
    if (vt_) {
      // The erase fills with the background of the colours just set.
      write_wide(out_, from_utf8(ansi_colour(coloured_, foreground_, background_) + "\x1b[2J\x1b[H"));
      return;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    COORD home{0, 0};
    FillConsoleOutputCharacterW(out_, L' ', cells, home, &done);
    FillConsoleOutputAttribute(out_, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out_, home);
  }

  void set_colour(int foreground, int background) override {
    foreground_ = foreground & 15;
    background_ = background & 7;
    coloured_ = true;
    if (!out_console_) return;
    if (vt_) {
      write_wide(out_, from_utf8(ansi_colour(true, foreground_, background_)));
    } else {
      // The console's attribute bits are the PC's own: blue 1, green 2, red 4, bright 8.
      SetConsoleTextAttribute(out_, static_cast<WORD>(foreground_ | (background_ << 4)));
    }
  }

  std::optional<Text> read_line() override { return in_console_ ? edit_line() : take_line(); }

  std::optional<unsigned char> read_key() override {
    if (!in_console_) {
      int b = stream_.next();
      if (b < 0) return std::nullopt;
      return static_cast<unsigned char>(b);
    }
    keep_raw_mode();
    int b = keys_.next();
    if (b < 0 || b == kCtrlC) return std::nullopt;
    if (b == kEscape) {
      keys_.drop();  // the rest of a cursor key's sequence is no key of its own
      return static_cast<unsigned char>(b);
    }
    if (b < 0x80) return static_cast<unsigned char>(b);
    std::string sequence(1, static_cast<char>(b));
    for (int i = 1; i < utf8_sequence_length(static_cast<unsigned char>(b)); ++i) sequence += static_cast<char>(keys_.next());
    std::optional<char32_t> code_point = decode_utf8(sequence);
    std::optional<unsigned char> byte = code_point ? cp437_byte(*code_point) : std::nullopt;
    return byte.value_or('?');
  }

  void pause(int seconds) override {
    if (seconds <= 0) return;
    int wait_ms = 1000 * std::min(seconds, kLongestPause);
    if (!in_console_) {
      stream_.wait(wait_ms);  // input that waits stays for the next prompt
      return;
    }
    keep_raw_mode();
    if (keys_.wait(wait_ms)) keys_.drop();  // the key ends the pause and reaches no prompt
  }

 private:
  // Echoed, so that the output reads as the screen would.
  std::optional<Text> take_line() {
    std::optional<Text> line = take_piped_line([this] { return stream_.next(); });
    if (!line) return line;
    write(*line);
    line_end();
    return line;
  }

  std::optional<Text> edit_line() {
    // Editing shows on the console that is typed at, also when the output goes elsewhere.
    HANDLE display = out_console_ ? out_ : console_display();
    int width = kDefaultWidth;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (display != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(display, &info) && info.dwSize.X > 0) {
      width = info.dwSize.X;
    }
    std::size_t start = out_console_ ? cells_ % static_cast<std::size_t>(width) : 0;
    if (out_console_ && cells_ > 0 && start == 0) write_bytes(out_, "\r\n");
    keep_raw_mode();
    auto show = [display](std::string_view bytes) {
      if (display != INVALID_HANDLE_VALUE) write_wide(display, from_utf8(bytes));
    };
    EditedLine edited = vestrel::edit_line(keys_, show, static_cast<int>(start), width);
    cells_ = edited.line ? 0 : edited.end_cell;
    if (edited.line && !out_console_) {
      write(*edited.line);
      line_end();
    }
    return edited.line;
  }

  HANDLE console_display() {
    if (display_ == INVALID_HANDLE_VALUE) {
      display_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
      DWORD mode = 0;
      if (display_ != INVALID_HANDLE_VALUE && GetConsoleMode(display_, &mode)) {
        SetConsoleMode(display_, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
      }
    }
    return display_;
  }

  // From the first prompt or pause to the end of the program: every key as
  // it is typed, no echo, Ctrl-C as a key, so that a Ctrl-C between two
  // prompts ends the program there as a break.
  void keep_raw_mode() {
    if (raw_) return;
    static const bool exit_hook = std::atexit(restore_at_exit) == 0;
    (void)exit_hook;
    g_raw_input = in_;
    g_cooked_mode = in_mode_;
    DWORD raw = in_mode_ & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    g_raw_active = SetConsoleMode(in_, raw);
    raw_ = true;
  }

  HANDLE in_;
  HANDLE out_;
  HANDLE display_ = INVALID_HANDLE_VALUE;
  StreamInput stream_;
  ConsoleKeys keys_;
  DWORD out_mode_ = 0;
  DWORD in_mode_ = 0;
  bool out_console_ = false;
  bool in_console_ = false;
  bool vt_ = false;
  bool raw_ = false;
  WORD original_attributes_ = 7;
  std::size_t cells_ = 0;  // written since the last line end, for the line editor
  bool coloured_ = false;  // until the first set_colour the console keeps its own colours
  int foreground_ = 7;
  int background_ = 0;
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
  return std::make_unique<WindowsTerminal>(GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
}

}  // namespace vestrel
