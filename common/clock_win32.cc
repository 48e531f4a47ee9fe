// The system clock on Windows: local time with hundredths of a second, in
// the time zone Windows is set to.
#include <windows.h>

#include "common/clock.h"

namespace vestrel {

namespace {

class WindowsClock : public Clock {
 public:
  ClockReading now() override {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    ClockReading r;
    r.year = local.wYear;
    r.month = local.wMonth;
    r.day = local.wDay;
    r.hour = local.wHour;
    r.minute = local.wMinute;
    r.second = local.wSecond > 59 ? 59 : local.wSecond;
    r.hundredths = local.wMilliseconds / 10;
    return r;
  }
};

}  // namespace

std::unique_ptr<Clock> system_clock() { return std::make_unique<WindowsClock>(); }

}  // namespace vestrel
