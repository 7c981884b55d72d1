// The window system's clock: real (CLOCK_MONOTONIC) or virtual.

#include "platform/win/clock.h"

#include <time.h>

#include "platform/win/user.h"

namespace {

bool s_virtual = false;
DWORD s_virtualNow = 0;

DWORD realNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The seconds are widened to 64 bits before the multiplication; the cast to DWORD then wraps
  // after about 49.7 days.
  return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

}  // namespace

DWORD cv_clockNow() { return s_virtual ? s_virtualNow : realNow(); }

void cv_clockAdvance(DWORD milliseconds) {
  if (s_virtual) s_virtualNow += milliseconds;
}

bool cv_clockIsVirtual() { return s_virtual; }

void cv_clockSetVirtual(bool on) {
  // Only a change from real to virtual restarts at 0; switching on again keeps the time reached so
  // far.
  if (on && !s_virtual) s_virtualNow = 0;
  s_virtual = on;
}

DWORD GetTickCount() {
  if (!s_virtual) return realNow();
  return ++s_virtualNow;
}
