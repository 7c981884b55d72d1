// Timers: SetTimer and KillTimer, and the WM_TIMER the queue makes when one is due. A
// timer without a window gets its id from the handle table; one with a window keeps the
// id it was given. Intervals below 10 ms count as 10 ms.

#include <vector>

#include "platform/win/clock.h"
#include "platform/win/handles.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"

namespace {

struct Timer {
  HWND hwnd;
  UINT id;
  UINT interval;
  DWORD due;
  TIMERPROC proc;
};

std::vector<Timer> s_timers;  // in the order they were set
int s_windowlessTag;          // the object behind windowless timer handles

constexpr UINT kMinimumInterval = 10;

Timer* find(HWND hwnd, UINT id) {
  for (Timer& t : s_timers) {
    if (t.hwnd == hwnd && t.id == id) return &t;
  }
  return nullptr;
}

// Whether due lies at or before now, for a clock that wraps after 49 days.
bool reached(DWORD due, DWORD now) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  const UINT interval = milliseconds < kMinimumInterval ? kMinimumInterval : milliseconds;
  if (hwnd) {
    if (Timer* t = find(hwnd, id)) {
      *t = Timer{hwnd, id, interval, cv_clockNow() + interval, proc};
      return id ? id : 1;
    }
    s_timers.push_back(Timer{hwnd, id, interval, cv_clockNow() + interval, proc});
    return id ? id : 1;
  }
  if (id && find(0, id)) {  // a windowless timer given again by its id
    *find(0, id) = Timer{0, id, interval, cv_clockNow() + interval, proc};
    return id;
  }
  const UINT handle = cv_handleNew(CvHandleKind::Timer, &s_windowlessTag);
  if (!handle) return 0;
  s_timers.push_back(Timer{0, handle, interval, cv_clockNow() + interval, proc});
  return handle;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  for (auto it = s_timers.begin(); it != s_timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      if (!hwnd) cv_handleFree(id, CvHandleKind::Timer);
      s_timers.erase(it);
      return 1;
    }
  }
  return 0;
}

void cv_timerWindowGone(HWND hwnd) {
  std::vector<Timer> keep;
  for (const Timer& t : s_timers) {
    if (t.hwnd != hwnd) keep.push_back(t);
  }
  s_timers.swap(keep);
}

int cv_timerNextDue() {
  if (s_timers.empty()) return -1;
  const DWORD now = cv_clockNow();
  int best = -1;
  for (const Timer& t : s_timers) {
    int left = reached(t.due, now) ? 0 : static_cast<int>(t.due - now);
    if (best < 0 || left < best) best = left;
  }
  return best;
}

bool cv_timerTake(HWND filter, MSG* msg, bool remove) {
  const DWORD now = cv_clockNow();
  for (Timer& t : s_timers) {
    if (!reached(t.due, now)) continue;
    if (filter && filter != 0xFFFFFFFF && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
    if (filter == 0xFFFFFFFF && t.hwnd) continue;
    *msg = MSG{};
    msg->hwnd = t.hwnd;
    msg->message = WM_TIMER;
    msg->wParam = t.id;
    msg->lParam = static_cast<LPARAM>(t.proc);
    msg->time = now;
    GetCursorPos(&msg->pt);
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}
