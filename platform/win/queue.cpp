// The message queue: posting, sending, taking and dispatching messages, the quit
// request, waiting through the display backend, registered messages and the
// application window.

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win/caret.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"
#include "platform/win/procs.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"
#include "platform/win32.h"

namespace {

// Messages are delivered from several sources through take, which PeekMessageA, GetMessageA and
// WaitMessage share. Posted messages sit in a deque, while quit, paint and timer messages are made
// up on demand from state kept elsewhere. When nothing is waiting, WaitMessage presents what was
// drawn and sleeps in the display backend. DispatchMessageA then calls a timer procedure or sends
// to the window, and the message taken last supplies GetMessagePos and GetMessageTime.
std::deque<MSG> s_posted;
bool s_quit = false;
int s_quitCode = 0;
int s_sendDepth = 0;
MSG s_last{};
std::vector<HWND> s_modalLoops;
HWND s_application = 0;

bool inRange(UINT message, UINT first, UINT last) {
  // Limits of 0 and 0 mean no limit, as in Win32.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// hwnd 0: every message; 0xFFFFFFFF: messages without a window; else the window and its
// children.
bool forWindow(HWND target, HWND filter) {
  if (filter == 0) return true;
  if (filter == 0xFFFFFFFF) return target == 0;
  return target == filter || IsChild(filter, target);
}

// Each coordinate keeps its low 16 bits: (-5, 10) packs to 0x000AFFFB, and the reader must
// sign-extend the halves.
DWORD packedPoint(POINT p) { return MAKELONG(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)); }

void stamp(MSG* msg) {
  msg->time = cv_clockNow();
  POINT p{};
  GetCursorPos(&p);
  msg->pt = p;
}

bool take(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  cv_winCollect();
  const bool remove = flags & PM_REMOVE;
  for (auto it = s_posted.begin(); it != s_posted.end(); ++it) {
    if (forWindow(it->hwnd, hwnd) && inRange(it->message, first, last)) {
      *msg = *it;
      if (remove) s_posted.erase(it);
      s_last = *msg;
      return true;
    }
  }
  if (cv_inputTake(hwnd, first, last, msg, remove)) {
    if (remove) cv_inputTaken(*msg);
    s_last = *msg;
    return true;
  }
  // Quit is a flag, not a queue entry, so messages already posted and waiting input come first. A
  // range without WM_QUIT leaves it pending.
  if (s_quit && inRange(WM_QUIT, first, last)) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(s_quitCode);
    stamp(msg);
    if (remove) s_quit = false;
    s_last = *msg;
    return true;
  }
  // PM_REMOVE plays no part here: WM_PAINT keeps coming until the window is validated.
  if (inRange(WM_PAINT, first, last) && cv_paintTake(hwnd, msg)) {
    stamp(msg);
    s_last = *msg;
    return true;
  }
  if (inRange(WM_TIMER, first, last) && cv_timerTake(hwnd, msg, remove)) {
    s_last = *msg;
    return true;
  }
  return false;
}

}  // namespace

CvSendScope::CvSendScope() { ++s_sendDepth; }
CvSendScope::~CvSendScope() { --s_sendDepth; }
int cv_sendDepth() { return s_sendDepth; }

static bool s_unwinding = false;
void cv_loopSetUnwinding(bool on) { s_unwinding = on; }
bool cv_loopUnwinding() { return s_unwinding; }

CvLoopScope::CvLoopScope(HWND modalDialog) { s_modalLoops.push_back(modalDialog); }
CvLoopScope::~CvLoopScope() { s_modalLoops.pop_back(); }
HWND cv_loopModalDialog() {
  // Searches from the innermost loop outwards and passes over loops entered without a dialog.
  for (auto it = s_modalLoops.rbegin(); it != s_modalLoops.rend(); ++it) {
    if (*it) return *it;
  }
  return 0;
}

void cv_queueWindowGone(HWND hwnd) {
  cv_timerWindowGone(hwnd);
  cv_caretWindowGone(hwnd);
}

void cv_winSetApplication(HWND hwnd) { s_application = hwnd; }

HWND cv_winApplication() {
  if (s_application && IsWindow(s_application)) return s_application;
  CvWindow* best = nullptr;
  for (CvWindow* t : cv_winDesktop()->children) {
    if (t->owner || !(t->style & WS_VISIBLE)) continue;
    // The list is in z-order, so the lowest serial is needed to find the window created first.
    if (!best || t->serial < best->serial) best = t;
  }
  return best ? best->handle : 0;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Handlers may create or destroy windows, so the handles are copied and each is looked up
    // before its send.
    std::vector<HWND> tops;
    for (CvWindow* t : cv_winDesktop()->children) tops.push_back(t->handle);
    for (HWND h : tops) {
      if (CvWindow* t = cv_win(h)) cv_winSend(t, message, wParam, lParam);
    }
    return 0;
  }
  CvWindow* w = cv_win(hwnd);
  if (!w || w == cv_winDesktop()) return 0;
  return cv_winSend(w, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Posting runs no window procedure, so the list can be walked directly.
    for (CvWindow* t : cv_winDesktop()->children) PostMessageA(t->handle, message, wParam, lParam);
    return 1;
  }
  if (hwnd && !cv_win(hwnd)) return 0;
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  stamp(&msg);
  s_posted.push_back(msg);
  return 1;
}

void PostQuitMessage(int exitCode) {
  // A second request before the first is taken only replaces the exit code.
  s_quit = true;
  s_quitCode = exitCode;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  MSG local{};
  if (!take(msg ? msg : &local, hwnd, first, last, remove)) return 0;
  return 1;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last) {
  MSG local{};
  MSG* out = msg ? msg : &local;
  while (!take(out, hwnd, first, last, PM_REMOVE)) WaitMessage();
  return out->message != WM_QUIT;
}

BOOL WaitMessage() {
  MSG peek{};
  // Looking without removing leaves the message for the caller's next take.
  if (take(&peek, 0, 0, 0, PM_NOREMOVE)) return 1;
  cv_paintPresent();
  CvWaitContext context;
  context.modalDialog = cv_loopModalDialog();
  cv_display().wait(cv_timerNextDue(), context);
  return 1;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // A timer procedure is called directly, even without a window. If the value is no timer
    // handle, the message goes to the window as usual.
    if (const CvProc* proc = cv_procGet(static_cast<uint32_t>(msg->lParam), CvProcKind::Timer)) {
      auto fn = reinterpret_cast<CvTimerProcFn>(proc->fn);
      fn(proc->data, msg->hwnd, WM_TIMER, msg->wParam, msg->time);
      return 0;
    }
  }
  CvWindow* w = cv_win(msg->hwnd);
  if (!w) return 0;
  LRESULT result = cv_winSend(w, msg->message, msg->wParam, msg->lParam);
  // Done by handle, since the paint handler may have destroyed the window.
  if (msg->message == WM_PAINT) cv_paintDispatched(msg->hwnd);
  return result;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // This call bypasses SendMessageA, so it counts itself as a send, which keeps window records
  // from being deleted while the procedure runs.
  CvSendScope scope;
  return cv_procCall(proc, CvProcKind::Window, hwnd, message, wParam, lParam);
}

// The atom serves as the message number, so the same name gives the same message.
UINT RegisterWindowMessageA(const char* name) { return GlobalAddAtomA(name); }

DWORD GetMessagePos() { return packedPoint(s_last.pt); }
LONG GetMessageTime() { return static_cast<LONG>(s_last.time); }
BOOL InSendMessage() { return 0; }
