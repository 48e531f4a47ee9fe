// The system clock on POSIX: local time with hundredths of a second.
#include <ctime>

#include "common/clock.h"

namespace vestrel {

namespace {

class PosixClock : public Clock {
 public:
  ClockReading now() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tzset();
    tm local{};
    localtime_r(&now.tv_sec, &local);
    ClockReading r;
    r.year = local.tm_year + 1900;
    r.month = local.tm_mon + 1;
    r.day = local.tm_mday;
    r.hour = local.tm_hour;
    r.minute = local.tm_min;
    r.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    r.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return r;
  }
};

}  // namespace

std::unique_ptr<Clock> system_clock() { return std::make_unique<PosixClock>(); }

}  // namespace vestrel
