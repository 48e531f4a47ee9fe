// The console's input over a device that answers from a script: a wait
// lasts its time however often the device comes back early, bytes come in
// the order taken, and the end of input stays the end.
#include "common/terminal_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace vestrel {
namespace {

// Answers each look at the input with the next of its answers; past the
// last, the end of input. Remembers the time each look was given.
class ScriptedDevice : public TerminalDevice {
 public:
  struct Answer {
    Taken taken;
    std::string bytes;  // of kInput
  };
  explicit ScriptedDevice(std::deque<Answer> answers) : answers_(std::move(answers)) {}

  bool input_is_terminal() const override { return true; }
  bool output_is_terminal() const override { return true; }
  Taken take_input(std::string& bytes, int timeout_ms) override {
    asked.push_back(timeout_ms);
    if (answers_.empty()) return Taken::kEnded;
    Answer answer = answers_.front();
    answers_.pop_front();
    bytes += answer.bytes;
    return answer.taken;
  }
  void discard_input() override { ++discards; }
  void write(std::string_view) override {}
  void show(std::string_view) override {}
  int width() override { return 0; }
  void enter_raw_mode() override {}

  std::vector<int> asked;
  int discards = 0;

 private:
  std::deque<Answer> answers_;
};

TEST(TerminalInput, AWaitAsksAgainForTheTimeLeftUntilInputOrItsEnd) {
  struct Case {
    const char* name;
    std::deque<ScriptedDevice::Answer> answers;
    bool waited_for;   // what the wait answers
    int looks;         // how often it looked at the device
    std::string read;  // then every byte up to the end of input
  };
  const Case cases[] = {
      {"input at once", {{Taken::kInput, "ab"}}, true, 1, "ab"},
      {"back early twice, then input",
       {{Taken::kNothingYet, ""}, {Taken::kNothingYet, ""}, {Taken::kInput, "x"}},
       true,
       3,
       "x"},
      {"the time up", {{Taken::kTimeUp, ""}, {Taken::kInput, "late"}}, false, 1, "late"},
      {"back early, then the time up", {{Taken::kNothingYet, ""}, {Taken::kTimeUp, ""}}, false, 2, ""},
      {"the end of input", {{Taken::kEnded, ""}}, true, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDevice device(c.answers);
    TerminalInput input(device);
    EXPECT_EQ(input.wait(60'000), c.waited_for);
    ASSERT_EQ(static_cast<int>(device.asked.size()), c.looks);
    EXPECT_EQ(device.asked.front(), 60'000) << "the first look is given the whole time";
    for (int i = 1; i < c.looks; ++i) {
      EXPECT_LE(device.asked[i], device.asked[i - 1]) << "each later look only the time left";
      EXPECT_GT(device.asked[i], 0);
    }
    std::string read;
    for (int b; (b = input.next()) >= 0;) read += static_cast<char>(b);
    EXPECT_EQ(read, c.read);
    std::size_t looks = device.asked.size();
    EXPECT_EQ(input.next(), -1);
    EXPECT_TRUE(input.wait(10));
    EXPECT_EQ(device.asked.size(), looks) << "the end of input is not looked for again";
  }
}

// A device that keeps coming back early, as a pipe looked at now and then
// does: the wait still ends when its time is up, having asked for less each time.
TEST(TerminalInput, AWaitEndsWhenItsTimeIsUp) {
  class Restless : public ScriptedDevice {
   public:
    Restless() : ScriptedDevice({}) {}
    Taken take_input(std::string&, int timeout_ms) override {
      asked.push_back(timeout_ms);
      if (timeout_ms == 0) return Taken::kTimeUp;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout_ms, 5)));
      return Taken::kNothingYet;
    }
  };
  Restless device;
  TerminalInput input(device);
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(input.wait(40));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(40));
  ASSERT_GE(device.asked.size(), 2u);
  EXPECT_EQ(device.asked.front(), 40);
  EXPECT_EQ(device.asked.back(), 0);
  for (std::size_t i = 1; i < device.asked.size(); ++i) EXPECT_LT(device.asked[i], device.asked[i - 1]);
}

// What was taken and not read goes with what waits at the device.
TEST(TerminalInput, DiscardDropsWhatWasTaken) {
  ScriptedDevice device({{Taken::kInput, "\x1b[A"}, {Taken::kInput, "ok"}});
  TerminalInput input(device);
  EXPECT_EQ(input.next(), 0x1B);
  input.discard();
  EXPECT_EQ(device.discards, 1);
  EXPECT_EQ(input.next(), 'o');
  EXPECT_EQ(input.next(), 'k');
  EXPECT_EQ(input.next(), -1);
}

}  // namespace
}  // namespace vestrel
