// The lock's wait: over a file whose wait the test answers, and over the
// machine's own files with the holder in another process.
#include "common/lock_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "common/failure.h"
#include "common/platform_files.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using namespace std::chrono_literals;

// What a scripted file was asked; it outlives the file, which a given up
// wait keeps.
struct Asked {
  enum class Answer { kTaken, kCannotWait, kFails };

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Answer> answers;  // a wait blocks until the test gives one
  int tries = 0;
  int waits = 0;
  int unlocks = 0;
  bool closed = false;

  void answer(Answer given) {
    std::lock_guard guard(mutex);
    answers.push_back(given);
    changed.notify_all();
  }
  // Whether what the test waits for came about within a few seconds.
  template <typename Condition>
  bool comes(Condition condition) {
    std::unique_lock guard(mutex);
    return changed.wait_for(guard, 5s, [&] { return condition(); });
  }
};

class ScriptedFile : public PlatformFile {
 public:
  explicit ScriptedFile(std::shared_ptr<Asked> asked) : asked_(std::move(asked)) {}
  ~ScriptedFile() override {
    std::lock_guard guard(asked_->mutex);
    asked_->closed = true;
    asked_->changed.notify_all();
  }

  std::size_t read_at(std::uint64_t, char*, std::size_t) override { return 0; }
  std::size_t write_some_at(std::uint64_t, const char*, std::size_t size) override { return size; }
  std::uint64_t size() override { return 0; }
  void truncate(std::uint64_t) override {}
  void sync() override {}
  void close() override {}
  bool try_lock_byte_zero() override {
    std::lock_guard guard(asked_->mutex);
    ++asked_->tries;
    return false;
  }
  bool wait_lock_byte_zero() override {
    std::unique_lock guard(asked_->mutex);
    ++asked_->waits;
    asked_->changed.notify_all();
    asked_->changed.wait(guard, [&] { return !asked_->answers.empty(); });
    Asked::Answer given = asked_->answers.front();
    asked_->answers.pop_front();
    if (given == Asked::Answer::kFails) throw Failure(FailureCode::kDeviceIoError);
    return given == Asked::Answer::kTaken;
  }
  void unlock_byte_zero() override {
    std::lock_guard guard(asked_->mutex);
    ++asked_->unlocks;
    asked_->changed.notify_all();
  }

 private:
  std::shared_ptr<Asked> asked_;
};

class LockWaitTest : public ::testing::Test {
 protected:
  std::shared_ptr<Asked> asked = std::make_shared<Asked>();
  std::unique_ptr<PlatformFile> file = std::make_unique<ScriptedFile>(asked);
  PlatformFile* const given = file.get();

  // Answers the wait a little after it has begun, from another thread.
  std::thread answer_once_waiting(Asked::Answer answer) {
    return std::thread([this, answer] {
      EXPECT_TRUE(asked->comes([&] { return asked->waits > 0; }));
      std::this_thread::sleep_for(50ms);
      asked->answer(answer);
    });
  }
};

// One blocking wait, not tries again and again.
TEST_F(LockWaitTest, TheLockIsHadWhenTheWaitEnds) {
  std::thread answers = answer_once_waiting(Asked::Answer::kTaken);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(lock_within(file, 30s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  answers.join();
  EXPECT_EQ(file.get(), given);
  EXPECT_EQ(asked->tries, 0);
  EXPECT_EQ(asked->waits, 1);
  EXPECT_EQ(asked->unlocks, 0);
  EXPECT_FALSE(asked->closed);
}

// Where the system cannot wait for the holder, the wait is made again.
TEST_F(LockWaitTest, AWaitTheSystemCannotMakeIsMadeAgain) {
  asked->answer(Asked::Answer::kCannotWait);
  asked->answer(Asked::Answer::kCannotWait);
  asked->answer(Asked::Answer::kTaken);
  EXPECT_TRUE(lock_within(file, 30s));
  EXPECT_EQ(file.get(), given);
  EXPECT_EQ(asked->waits, 3);
}

TEST_F(LockWaitTest, AFailedWaitIsTheCallersFailureWithItsFileBack) {
  asked->answer(Asked::Answer::kFails);
  EXPECT_FAILURE(57, lock_within(file, 30s));
  EXPECT_EQ(file.get(), given);
  EXPECT_FALSE(asked->closed);
}

// At the timeout the wait keeps the file; however it ends later, the file
// is closed, and a lock it got is let go first.
TEST_F(LockWaitTest, AWaitGivenUpLetsGoOfWhatItGetsLater) {
  struct Case {
    const char* name;
    Asked::Answer later;
    int unlocks;
  };
  const Case cases[] = {
      {"taken", Asked::Answer::kTaken, 1},
      {"cannot wait", Asked::Answer::kCannotWait, 0},
      {"fails", Asked::Answer::kFails, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto asked = std::make_shared<Asked>();
    std::unique_ptr<PlatformFile> file = std::make_unique<ScriptedFile>(asked);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(lock_within(file, 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(asked->closed);
    asked->answer(c.later);
    EXPECT_TRUE(asked->comes([&] { return asked->closed; }));
    EXPECT_EQ(asked->unlocks, c.unlocks);
    EXPECT_EQ(asked->waits, 1);
  }
}

// The machine's own wait: one call that ends when the other process lets go.
TEST(LockWaitOnTheSystem, TheSystemsWaitEndsWhenTheHolderLetsGo) {
  testing::TempDir dir;
  std::optional<testing::LockHeldElsewhere> holder;
  holder.emplace(dir / "vestrel.dat", "vestrel.lck");
  Opened opened = system_platform_files().open(dir / "vestrel.lck", OpenFor::kLock, PathStatus{});
  ASSERT_NE(opened.file, nullptr);
  EXPECT_FALSE(opened.file->try_lock_byte_zero());
  std::thread lets_go([&] {
    std::this_thread::sleep_for(200ms);
    holder.reset();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(opened.file->wait_lock_byte_zero());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  lets_go.join();
}

// A node that gave up waiting does not keep the lock from the next one
// once the holder lets go, though it runs on.
TEST(LockWaitOnTheSystem, AWaitGivenUpLeavesTheLockFreeOnceTheHolderLetsGo) {
  testing::TempDir dir;
  std::optional<testing::LockHeldElsewhere> holder;
  holder.emplace(dir / "vestrel.dat", "vestrel.lck");
  EXPECT_FAILURE(70, system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", 100ms));
  holder.reset();
  std::unique_ptr<FileLock> next;
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!next && std::chrono::steady_clock::now() < deadline) {
    testing::failure_of([&] { next = system_file_system().lock_beside(dir / "vestrel.dat", "vestrel.lck", 0ms); });
    if (!next) std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(next, nullptr);
}

}  // namespace
}  // namespace vestrel
