// The console device over pipes (piped input and redirected output) and
// over a pseudo-terminal (ANSI output and the raw-mode line editor).
#include "common/terminal_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/console_terminal.h"
#include "common/cp437.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using ::vestrel::testing::visible;
using Clock = std::chrono::steady_clock;
using namespace std::string_view_literals;

// A write on a pipe or pseudo-terminal may take fewer bytes than asked, so the loop drops what was
// taken and writes the rest. A write that takes nothing or fails records a fatal failure, which
// returns from put only, not from the test.
void put(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ASSERT_GT(n, 0);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// What arrives, waiting up to first_ms for the first bytes and then until
// the descriptor stays quiet for quiet_ms.
std::string drain(int fd, int quiet_ms = 20, int first_ms = 2000) {
  std::string out;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The wait is first_ms until anything has arrived and quiet_ms after that. A time out or a
    // poll error ends the drain. With the defaults, output that arrives at 5 ms and then stops is
    // returned about 20 ms after its last chunk.
    if (::poll(&p, 1, out.empty() ? first_ms : quiet_ms) <= 0) return out;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read of 0 is the end of file, which a pipe gives once its write end is closed, as output()
    // does before draining.
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

long long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// The console terminal over the device of the descriptors, as the programs get theirs.
std::unique_ptr<Terminal> descriptor_terminal(int input_fd, int output_fd) {
  return std::make_unique<ConsoleTerminal>(descriptor_device(input_fd, output_fd));
}

// Piped input and output, as when a script drives a program.
class PipedTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each pipe's [0] is its read end. The terminal reads in_[0] while the test writes in_[1], and
    // the terminal writes out_[1] while the test reads out_[0].
    ASSERT_EQ(::pipe(in_), 0);
    ASSERT_EQ(::pipe(out_), 0);
    terminal_ = descriptor_terminal(in_[0], out_[1]);
  }
  void TearDown() override {
    // The terminal goes first because it uses the descriptors closed below.
    terminal_.reset();
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) {
      // A value of -1 marks an end that end_input or output already closed.
      if (fd >= 0) ::close(fd);
    }
  }
  // The whole input, then its end.
  void type_all(std::string_view bytes) {
    put(in_[1], bytes);
    end_input();
  }
  void end_input() {
    ::close(in_[1]);
    // Marked closed so that TearDown does not close the descriptor a second time.
    in_[1] = -1;
  }
  std::string output() {
    ::close(out_[1]);
    out_[1] = -1;
    return drain(out_[0]);
  }
  std::vector<std::string> all_lines() {
    std::vector<std::string> lines;
    while (std::optional<Text> line = terminal_->read_line()) lines.push_back(*line);
    return lines;
  }

  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
  std::unique_ptr<Terminal> terminal_;
};

TEST_F(PipedTerminal, LinesAreTakenAsTheyComeAndEchoed) {
  // The CR of "abc\r\n" is dropped, the empty line between two LFs is kept, and "last" counts as a
  // line with no LF after it. The echo ends every line with LF alone.
  type_all("abc\r\ndef\n\n a,b \nlast");
  EXPECT_EQ(all_lines(), (std::vector<std::string>{"abc", "def", "", " a,b ", "last"}));
  EXPECT_BYTES_EQ("abc\ndef\n\n a,b \nlast\n", output());
}

TEST_F(PipedTerminal, OnlyTheCrBeforeTheLfGoes) {
  // A lone CR stays in the line: "\r\r\n" gives the line "\r", keeping only the CR that is not
  // right before the LF. The CR that ends the input after "end" is dropped too.
  type_all("a\rb\n\r\r\nend\r");
  EXPECT_EQ(all_lines(), (std::vector<std::string>{"a\rb", "\r", "end"}));
  EXPECT_BYTES_EQ("a\rb\n\r\nend\n", output());
}

TEST_F(PipedTerminal, LongLinesAreCutAt255) {
  // The 300 x's give one 255-byte line, and the 45 x's after it do not start a new line. The "yz"
  // after the third run of 255 is dropped the same way.
  const std::string x255(255, 'x');
  type_all(std::string(300, 'x') + "\r\n" + x255 + "\r\n" + x255 + "yz\n" + "next\n");
  EXPECT_EQ(all_lines(), (std::vector<std::string>{x255, x255, x255, "next"}));
  EXPECT_BYTES_EQ(x255 + "\n" + x255 + "\n" + x255 + "\n" + "next\n", output());
}

TEST_F(PipedTerminal, BytesPassUntranslated) {
  // On pipes nothing is translated in either direction: code-page bytes and an ESC pass through as
  // they are.
  type_all("\x82\xC9\x1B\x01\n");
  EXPECT_EQ(terminal_->read_line(), "\x82\xC9\x1B\x01");
  terminal_->write("\xC9\xCD\xBB\x1B[31m");
  terminal_->line_end();
  EXPECT_BYTES_EQ("\x82\xC9\x1B\x01\n\xC9\xCD\xBB\x1B[31m\n", output());
}

TEST_F(PipedTerminal, ColoursAndClearScreenWriteNothing) {
  // Piped output gets no colour or clear-screen sequences, only the written text.
  terminal_->write("a");
  terminal_->set_colour(14, 1);
  terminal_->clear_screen();
  terminal_->write("b");
  EXPECT_BYTES_EQ("ab", output());
}

TEST_F(PipedTerminal, EndOfInputIsNothingAndEchoesNothing) {
  end_input();
  EXPECT_EQ(terminal_->read_line(), std::nullopt);
  EXPECT_EQ(terminal_->read_line(), std::nullopt);
  EXPECT_EQ(output(), "");
}

TEST_F(PipedTerminal, PauseEndsAtOnceWhenInputWaitsAndLeavesIt) {
  // The line is already waiting, so pause returns early without consuming it.
  put(in_[1], "typed ahead\n");
  Clock::time_point start = Clock::now();
  terminal_->pause(5);
  EXPECT_LT(elapsed_ms(start), 1000);
  EXPECT_EQ(terminal_->read_line(), "typed ahead");
}

TEST_F(PipedTerminal, KeysAreTheBytesAsTheyCome) {
  // A Ctrl-C byte reads as nullopt, the same value as the end of input.
  type_all("q\n\x03");
  EXPECT_EQ(terminal_->read_key(), 'q');
  EXPECT_EQ(terminal_->read_key(), '\n');
  EXPECT_EQ(terminal_->read_key(), std::nullopt);  // Ctrl-C
  EXPECT_EQ(terminal_->read_key(), std::nullopt);  // the end of input
}

TEST_F(PipedTerminal, PauseEndsAtOnceAtTheEndOfInput) {
  end_input();
  Clock::time_point start = Clock::now();
  terminal_->pause(5);
  EXPECT_LT(elapsed_ms(start), 1000);
}

TEST_F(PipedTerminal, PauseWaitsTheSecondsWithoutInput) {
  // The bounds of 950 and 3000 ms leave room for clock and scheduling slack around one second.
  Clock::time_point start = Clock::now();
  terminal_->pause(1);
  EXPECT_GE(elapsed_ms(start), 950);
  EXPECT_LT(elapsed_ms(start), 3000);
}

// A screen that draws what the line editor sends: glyphs, CR, LF, the bell
// and the cursor moves, with the right-edge wait of VT terminals.
class ScreenModel {
 public:
  // The model starts with one blank row. Each cell holds one glyph's whole UTF-8 sequence, so
  // columns count glyphs, not bytes.
  explicit ScreenModel(int width)
      : width_(width), rows_(1, std::vector<std::string>(static_cast<std::size_t>(width), " ")) {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      // The model only takes CSI moves of the form ESC [ n letter. The number starts two bytes
      // after the ESC, and a missing number or a 0 means 1. For example "\x1b[3D" at column 5
      // moves to column 2.
      if (b == '\x1b') {
        std::size_t end = bytes.find_first_of("ABCDGHJKm", i);
        ASSERT_NE(end, std::string_view::npos) << visible(bytes.substr(i));
        int n = std::atoi(std::string(bytes.substr(i + 2, end - i - 2)).c_str());
        n = n == 0 ? 1 : n;
        switch (bytes[end]) {
          case 'A': row_ -= n; break;
          case 'B': row_ += n; break;
          // Right and left moves stop at the edges as a VT terminal's do. Up and down moves are
          // not clamped but must stay within the rows drawn so far.
          case 'C': column_ = std::min(column_ + n, width_ - 1); break;
          case 'D': column_ = std::max(column_ - n, 0); break;
          default: FAIL() << "unexpected sequence " << visible(bytes.substr(i, end - i + 1));
        }
        ASSERT_GE(row_, 0);
        ASSERT_LT(row_, static_cast<int>(rows_.size()));
        // Any cursor move cancels a pending wrap at the right edge.
        at_edge_ = false;
        i = end + 1;
      } else if (b == '\r') {
        column_ = 0, at_edge_ = false, ++i;
      } else if (b == '\n') {
        // LF moves down only, keeping the column, and adds a row below the last one when needed.
        next_row(), at_edge_ = false, ++i;
      } else if (b == '\a') {
        ++bells, ++i;
      } else {
        // The lead byte gives the length of its UTF-8 sequence, and the whole sequence goes into
        // one cell. A length of 0 fails the test.
        std::size_t length = static_cast<std::size_t>(utf8_sequence_length(b));
        ASSERT_GT(length, 0u);
        put_glyph(std::string(bytes.substr(i, length)));
        i += length;
      }
    }
  }

  // The rows, trailing blanks removed.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto& cells : rows_) {
      std::string row;
      for (const auto& cell : cells) row += cell;
      // For a row that is all blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // row reads as "".
      out.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    return out;
  }
  int row() const { return row_; }
  int column() const { return column_; }
  int bells = 0;

 private:
  void next_row() {
    // A row is appended only when the cursor steps past the last row, so rows_ grows as text flows
    // down.
    if (++row_ == static_cast<int>(rows_.size())) rows_.emplace_back(static_cast<std::size_t>(width_), " ");
  }
  void put_glyph(std::string glyph) {
    // This is the right-edge wait. At width 20 the 20th glyph lands in column 19 and the cursor
    // stays there with at_edge_ set. The 21st glyph then goes to column 0 of the next row.
    if (at_edge_) next_row(), column_ = 0, at_edge_ = false;
    rows_[row_][column_] = std::move(glyph);
    if (column_ == width_ - 1) at_edge_ = true;
    else ++column_;
  }

  int width_;
  std::vector<std::vector<std::string>> rows_;
  int row_ = 0;
  int column_ = 0;
  // Set while a glyph sits in the last column and the wrap waits for the next glyph.
  bool at_edge_ = false;
};

// A pseudo-terminal: the program's side is the slave, the test types and
// reads the screen on the master.
class PtyTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // Machines without pseudo-terminals skip these tests instead of failing them.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) GTEST_SKIP() << "no pseudo-terminals";
    // O_NOCTTY keeps the test process from taking the slave as its controlling terminal.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) GTEST_SKIP() << "no pseudo-terminals";
    // cooked_ keeps the slave's starting settings so that tests can restore them and compare
    // against them.
    ASSERT_EQ(::tcgetattr(slave_, &cooked_), 0);
    set_width(80);
    // Keys typed before the editor starts must not meet the line discipline.
    termios raw = cooked_;
    ::cfmakeraw(&raw);
    // The slave is made raw before the terminal is built.
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &raw), 0);
    // The same descriptor serves for input and output, as it does for an interactive program.
    terminal_ = descriptor_terminal(slave_, slave_);
  }
  void TearDown() override {
    terminal_.reset();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  void set_width(int columns) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    // The row count is fixed at 24, and only the column count varies between tests.
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  void type(std::string_view keys) { put(master_, keys); }
  std::string screen(int quiet_ms = 20, int first_ms = 2000) { return drain(master_, quiet_ms, first_ms); }

  int master_ = -1;
  int slave_ = -1;
  termios cooked_{};
  std::unique_ptr<Terminal> terminal_;
};

TEST_F(PtyTerminal, EditingKeys) {
  struct Case {
    const char* keys;
    const char* line;
  };
  // Both DEL and BS erase left, and ESC [ D moves left. ESC [ H, ESC O H, ESC [ 1 ~ and Ctrl-A are
  // Home, while ESC [ F, ESC [ 4 ~ and Ctrl-E are End. ESC [ 3 ~ and Ctrl-D delete under the
  // cursor. Ctrl-U and a lone ESC clear the line, and a bell, Ctrl-Z and Up are ignored. Typed
  // UTF-8 is stored in the code page, and an unmapped or invalid sequence becomes '?'.
  const Case cases[] = {
      {"abc\r", "abc"},
      {"abc\n", "abc"},
      {"abc\x7F\x7F"
       "d\r",
       "ad"},
      {"abc\b\r", "ab"},
      {"\x7F"
       "ab\r",
       "ab"},
      {"abc\x1b[D\x1b[DX\r", "aXbc"},
      {"\x1b[Dab\r", "ab"},
      {"ab\x1b[C\x1b[C!\r", "ab!"},
      {"abc\x1b[D\x1b[C!\r", "abc!"},
      {"abc\x1b[H>\r", ">abc"},
      {"abc\x1bOH>\r", ">abc"},
      {"abc\x1b[1~>\r", ">abc"},
      {"abc\x01>\x05<\r", ">abc<"},
      {"abc\x1b[H\x1b[F<\r", "abc<"},
      {"abc\x1b[H\x1b[4~<\r", "abc<"},
      {"abc\x1b[H\x1b[3~\r", "bc"},
      {"abc\x02\x04\r", "ab"},
      {"abc\x1b[3~\r", "abc"},
      {"abc\x1b[1;5D!\r", "ab!c"},
      {"abc\x15xy\r", "xy"},
      {"abc\x1bxy\r", "xy"},  // Esc clears the line
      {"a\x07\x1a"
       "b\x1b[A\r",
       "ab"},
      {"\tx\r", "\tx"},
      {"caf\xC3\xA9\r", "caf\x82"},
      {"\xE2\x95\x94\xE2\x95\x90\r", "\xC9\xCD"},
      {"\xE2\x98\xBA\r", "\x01"},
      {"5\xE2\x82\xAC\r", "5?"},
      {"\xC3(\r", "?("},
      {"\r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys));
    type(c.keys);
    EXPECT_EQ(terminal_->read_line(), c.line);
    // The echo of each case is drained so that it does not mix with the next case's.
    screen();
  }
}

TEST_F(PtyTerminal, CtrlCIsNothing) {
  type("abc\x03");
  EXPECT_EQ(terminal_->read_line(), std::nullopt);
  EXPECT_EQ(screen(), "abc");  // no line end: the break message follows on the console's own line end
}

TEST_F(PtyTerminal, LineHoldsAt255Characters) {
  // The line holds 255 k's, and the five k's past that are refused with one bell each, so five
  // bells ring. The DEL then removes the 255th k, and "!" takes its place.
  type(std::string(260, 'k') + "\x7F!\r");
  EXPECT_EQ(terminal_->read_line(), std::string(254, 'k') + "!");
  ScreenModel model(80);
  model.feed(screen());
  EXPECT_EQ(model.bells, 5);
}

TEST_F(PtyTerminal, EchoShowsCodePage437AsUtf8) {
  terminal_->write("Name? ");
  screen();
  type("\xC3\xA9\xE2\x98\xBA\r");
  EXPECT_EQ(terminal_->read_line(), "\x82\x01");
  // The line is stored as code-page bytes, but the echo sends UTF-8 back, and Enter shows CR LF.
  EXPECT_BYTES_EQ("é☺\r\n", screen());
}

// Where the line editor leaves text and cursor while a line that runs over
// several rows of a narrow terminal is edited, and after Enter.
TEST_F(PtyTerminal, EditingALineOverSeveralRows) {
  // With a 6-character prompt at width 20, row 0 holds 14 characters of the line. A cursor at 30
  // is cell 36, which is row 1, column 16. A line of exactly 14 expects row 1, column 0, not the
  // pending-wrap spot at column 19.
  constexpr int kWidth = 20;
  set_width(kWidth);
  const std::string prompt = "Name? ";
  struct Case {
    const char* name;
    std::string keys;
    std::string line;
    std::size_t cursor;  // in the line, before Enter
  };
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  const Case cases[] = {
      {"typing on", alphabet + "0123", alphabet + "0123", 30},
      {"insert at the start", alphabet + "0123\x1b[HXY", "XY" + alphabet + "0123", 2},
      {"back over a row and delete", alphabet + "\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x7F\x7F",
       "abcdefghijklmnopqtuvwxyz", 17},
      {"exactly to the edge", "abcdefghijklmn", "abcdefghijklmn", 14},
      {"to the edge, then shorter", "abcdefghijklmno\x7F\x7F", "abcdefghijklm", 13},
      {"filled to the edge of a later row, then the first character deleted", alphabet + "01234567\x1b[H\x1b[3~",
       alphabet.substr(1) + "01234567", 0},
      {"end after home", alphabet + "\x01\x05", alphabet, 26},
      {"clear a long line", alphabet + "0123\x15ok", "ok", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel model(kWidth);
    terminal_->write(prompt);
    model.feed(screen());
    std::optional<Text> line;
    // read_line blocks until Enter, so it runs on its own thread while the test types and watches
    // the screen.
    std::thread editor([&] { line = terminal_->read_line(); });
    type(c.keys);
    model.feed(screen(200));  // the editor works in its own thread
    std::size_t cell = prompt.size() + c.cursor;
    EXPECT_EQ(model.row(), static_cast<int>(cell / kWidth));
    EXPECT_EQ(model.column(), static_cast<int>(cell % kWidth));
    type("\r");
    editor.join();
    // A first wait of 200 ms instead of 2000 keeps the test short when Enter sends nothing.
    model.feed(screen(20, 200));  // at the right edge Enter has nothing to show
    ASSERT_EQ(line, c.line);

    const std::string shown = prompt + c.line;
    std::vector<std::string> rows;
    // The expected rows are prompt plus line cut into 20-character pieces. "typing on" is 36
    // characters, giving rows of 20 and 16.
    for (std::size_t at = 0; at < shown.size(); at += kWidth) rows.push_back(shown.substr(at, kWidth));
    std::vector<std::string> drawn = model.rows();
    ASSERT_GE(drawn.size(), rows.size());
    // Rows below the line must be blank, as after clearing a long line down to "ok".
    for (std::size_t r = rows.size(); r < drawn.size(); ++r) EXPECT_EQ(drawn[r], "") << "row " << r;
    drawn.resize(rows.size());
    EXPECT_EQ(drawn, rows);
    // Enter leaves the cursor at the start of the row after the line.
    EXPECT_EQ(model.row(), static_cast<int>(rows.size()));
    EXPECT_EQ(model.column(), 0);
  }
}

TEST_F(PtyTerminal, OutputShowsGlyphsAndNeverRawControlBytes) {
  terminal_->write("\xC9\xCD\xBB \x1B[31m\x07\x00\x7F"sv);
  terminal_->line_end();
  EXPECT_BYTES_EQ("╔═╗ ←[31m• ⌂\r\n", screen());
}

TEST_F(PtyTerminal, OneCrToALineEndWhetherOrNotTheTerminalAddsIt) {
  terminal_->write("raw");
  terminal_->line_end();
  EXPECT_BYTES_EQ("raw\r\n", screen());
  // The terminal is rebuilt so that it sees the restored setting, and the output must still carry
  // a single CR.
  ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &cooked_), 0);  // LF becomes CR LF on the way out
  terminal_ = descriptor_terminal(slave_, slave_);
  terminal_->write("cooked");
  terminal_->line_end();
  EXPECT_BYTES_EQ("cooked\r\n", screen());
}

TEST_F(PtyTerminal, ColoursAsAnsiSequences) {
  struct Case {
    int foreground, background;
    const char* sequence;
  };
  // The foreground number's bit 0 gives ANSI blue, bit 1 green and bit 2 red, so 1 gives 34 and 4
  // gives 31. Bit 3 picks the bright 90-97 range, so 14 gives 93. Backgrounds use 40-47.
  const Case cases[] = {
      {7, 0, "\x1b[0;37;40m"}, {0, 7, "\x1b[0;30;47m"},  {1, 0, "\x1b[0;34;40m"},  {4, 0, "\x1b[0;31;40m"},
      {3, 6, "\x1b[0;36;43m"}, {6, 3, "\x1b[0;33;46m"},  {2, 5, "\x1b[0;32;45m"},  {8, 0, "\x1b[0;90;40m"},
      {9, 1, "\x1b[0;94;44m"}, {12, 4, "\x1b[0;91;41m"}, {14, 1, "\x1b[0;93;44m"}, {15, 0, "\x1b[0;97;40m"},
  };
  for (const Case& c : cases) {
    terminal_->set_colour(c.foreground, c.background);
    EXPECT_BYTES_EQ(c.sequence, screen()) << c.foreground << "," << c.background;
  }
}

TEST_F(PtyTerminal, ClearScreenFillsWithTheCurrentBackground) {
  terminal_->clear_screen();
  EXPECT_BYTES_EQ("\x1b[0m\x1b[2J\x1b[H", screen());  // the terminal's own colours until one is set
  terminal_->set_colour(14, 1);
  screen();
  terminal_->clear_screen();
  EXPECT_BYTES_EQ("\x1b[0;93;44m\x1b[2J\x1b[H", screen());
  terminal_.reset();
  EXPECT_BYTES_EQ("\x1b[0m", screen());  // the shell gets its colours back
}

TEST_F(PtyTerminal, PauseEndsAtAKeyAndTakesIt) {
  // The key that ends the pause is consumed, so the next line is only "ab".
  type("q");
  Clock::time_point start = Clock::now();
  terminal_->pause(5);
  EXPECT_LT(elapsed_ms(start), 2000);
  type("ab\r");
  EXPECT_EQ(terminal_->read_line(), "ab");
}

// One key at a time, no Enter: a cursor key or a typed UTF-8 character is
// one key, and nothing of it is left for the next.
TEST_F(PtyTerminal, KeysComeOneAtATime) {
  struct Case {
    const char* typed;
    std::optional<unsigned char> key;
  };
  // An ESC [ A cursor key comes back as the single key 0x1B with the rest of the sequence
  // swallowed. The 'x' after each input checks that nothing of it is left over.
  const Case cases[] = {{"q", 'q'},         {"\r", '\r'},          {"\x1b[A", 0x1B},
                        {"\xc3\xa9", 0x82}, {"\xe2\x82\xac", '?'}, {"\x03", std::nullopt}};
  for (const Case& c : cases) {
    type(std::string(c.typed) + "x");
    EXPECT_EQ(terminal_->read_key(), c.key) << visible(c.typed);
    EXPECT_EQ(terminal_->read_key(), 'x') << visible(c.typed);
  }
  EXPECT_EQ(screen(20, 50), "") << "a key is not echoed";
}

TEST_F(PtyTerminal, PauseWaitsTheSecondsWithoutAKey) {
  Clock::time_point start = Clock::now();
  terminal_->pause(1);
  EXPECT_GE(elapsed_ms(start), 950);
}

TEST_F(PtyTerminal, RawModeLastsFromTheFirstPromptToTheEnd) {
  // The test starts from cooked settings so that the terminal's own switch to raw mode is what the
  // check sees.
  ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &cooked_), 0);
  type("x\r");
  EXPECT_EQ(terminal_->read_line(), "x");
  termios between{};
  ASSERT_EQ(::tcgetattr(slave_, &between), 0);
  EXPECT_EQ(between.c_lflag & (ECHO | ICANON | ISIG), 0u) << "keys typed between prompts must not echo";
  // A Ctrl-C typed while the program works is the next prompt's break.
  type("\x03");
  EXPECT_EQ(terminal_->read_line(), std::nullopt);
  // The key ends the pause. The terminal's destruction must then give back every setting the test
  // compares.
  type("y");
  terminal_->pause(1);
  terminal_.reset();
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, cooked_.c_lflag);
  EXPECT_EQ(after.c_iflag, cooked_.c_iflag);
  EXPECT_EQ(after.c_oflag, cooked_.c_oflag);
  EXPECT_EQ(after.c_cc[VMIN], cooked_.c_cc[VMIN]);
}

}  // namespace
}  // namespace vestrel
