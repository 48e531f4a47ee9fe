// No system bounds a blocking lock wait the same way (Windows not at all),
// so the wait is made on a thread of its own, and the timeout is kept by
// the thread that asked.
#include "common/lock_wait.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/failure.h"
#include "common/retry.h"

namespace vestrel {

namespace {

// Between two waits, where the system answers that the lock is held
// rather than wait for its holder.
constexpr std::chrono::milliseconds kRetryPause{10};

struct Wait {
  enum class State { kWaiting, kTaken, kFailed, kGivenUp };

  std::mutex mutex;
  std::condition_variable ended;
  State state = State::kWaiting;
  std::exception_ptr failure;
  std::unique_ptr<PlatformFile> file;

  // Whether a state other than waiting was set first; a given up wait
  // lets go of what it got.
  bool end(State reached, std::exception_ptr failed = nullptr) {
    std::lock_guard guard(mutex);
    if (state == State::kGivenUp) return false;
    state = reached;
    failure = std::move(failed);
    ended.notify_one();
    return true;
  }
  bool given_up() {
    std::lock_guard guard(mutex);
    return state == State::kGivenUp;
  }
};

void wait_on(const std::shared_ptr<Wait>& wait) {
  try {
    while (!wait->file->wait_lock_byte_zero()) {
      if (wait->given_up()) return;
      std::this_thread::sleep_for(kRetryPause);
    }
  } catch (const Failure& failure) {
    // A copy, which the thread that asked then owns alone.
    wait->end(Wait::State::kFailed, std::make_exception_ptr(failure));
    return;
  } catch (...) {
    wait->end(Wait::State::kFailed, std::current_exception());
    return;
  }
  if (!wait->end(Wait::State::kTaken)) {
    try {
      wait->file->unlock_byte_zero();
    } catch (...) {
      // closing lets it go too
    }
  }
}

}  // namespace

bool lock_within(std::unique_ptr<PlatformFile>& file, std::chrono::milliseconds timeout) {
  auto wait = std::make_shared<Wait>();
  wait->file = std::move(file);
  try {
    std::thread([wait] { wait_on(wait); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the lock is tried until the timeout.
    file = std::move(wait->file);
    return retry_within(timeout, kRetryPause, [&] { return file->try_lock_byte_zero(); });
  }
  std::unique_lock guard(wait->mutex);
  if (!wait->ended.wait_for(guard, timeout, [&] { return wait->state != Wait::State::kWaiting; })) {
    wait->state = Wait::State::kGivenUp;
    return false;
  }
  file = std::move(wait->file);
  if (std::exception_ptr failure = std::move(wait->failure)) std::rethrow_exception(failure);
  return true;
}

}  // namespace vestrel
