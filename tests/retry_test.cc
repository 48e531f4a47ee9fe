#include "common/retry.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vestrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(RetryWithin, StopsAtTheFirstSuccess) {
  struct Case {
    int succeeds_at;  // the try that succeeds
    int tries;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{5, 5}}) {
    int tries = 0;
    EXPECT_TRUE(retry_within(10s, 1ms, [&] { return ++tries == c.succeeds_at; }));
    EXPECT_EQ(tries, c.tries) << "success at try " << c.succeeds_at;
  }
}

TEST(RetryWithin, GivesUpAtTheTimeoutNotBefore) {
  int tries = 0;
  auto start = Clock::now();
  EXPECT_FALSE(retry_within(100ms, 10ms, [&] { return ++tries, false; }));
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_GE(tries, 2);
}

// A pause longer than the time left is cut to it: the timeout holds.
TEST(RetryWithin, APauseEndsAtTheTimeout) {
  int tries = 0;
  auto start = Clock::now();
  EXPECT_FALSE(retry_within(50ms, 60s, [&] { return ++tries, false; }));
  auto waited = Clock::now() - start;
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 30s);
  // More where a system's sleep ends early (wine): it never runs long.
  EXPECT_GE(tries, 2);
}

TEST(RetryWithin, AZeroTimeoutTriesOnce) {
  int tries = 0;
  EXPECT_FALSE(retry_within(0ms, 10ms, [&] { return ++tries, false; }));
  EXPECT_EQ(tries, 1);
}

}  // namespace
}  // namespace vestrel
