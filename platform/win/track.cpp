// Mouse loops under the capture: pressing caption buttons, moving and sizing windows.

#include <algorithm>

#include "platform/win/address.h"
#include "platform/win/messages.h"
#include "platform/win/nonclient.h"
#include "platform/win/queue.h"

namespace {

// Runs modal mouse loops for a button held down on a window's frame. cv_trackLoop takes the
// capture, pulls messages itself and reports moves and timer ticks through callbacks that share a
// context pointer; caption buttons, moving and sizing are built on it. It returns true only when
// the left button was released, and false on Escape, lost capture, a quit message or a destroyed
// window. Other messages are still dispatched meanwhile, so callers keep the handle and check the
// window again afterwards.
constexpr UINT kTrackTimer = 0xFFF0;

// Mouse messages carry client coordinates, which shift when the window itself moves. Screen
// coordinates stay comparable throughout a drag.
POINT toScreen(HWND hwnd, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &p);
  return p;
}

}  // namespace

// The release point is written only when the result is true.
bool cv_trackLoop(HWND hwnd, const CvTrack& track, POINT* release) {
  if (!IsWindow(hwnd)) return false;
  SetCapture(hwnd);
  bool timing = false;
  if (track.repeatEvery && track.repeat) {
    SetTimer(hwnd, kTrackTimer, track.firstDelay ? track.firstDelay : track.repeatEvery, 0);
    timing = true;
  }
  bool firstTick = true;
  bool done = false, ok = false;
  while (!done) {
    // Checked on every pass, because a dispatched message or a callback may have destroyed the
    // window or moved the capture.
    if (!IsWindow(hwnd) || GetCapture() != hwnd || cv_loopUnwinding()) break;
    MSG msg;
    if (!GetMessageA(&msg, 0, 0, 0)) {
      // The quit message has been consumed here, so it is posted again for the outer message loop
      // to end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
      if (track.move) track.move(toScreen(hwnd, msg.lParam), track.context);
      continue;
    }
    if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) {
      if (release) *release = toScreen(hwnd, msg.lParam);
      done = ok = true;
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kTrackTimer) {
      // Setting the same timer id again replaces the first, longer delay with the repeat interval.
      if (firstTick && track.firstDelay) SetTimer(hwnd, kTrackTimer, track.repeatEvery, 0);
      firstTick = false;
      track.repeat(track.context);
      continue;
    }
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) break;
    // Swallowed so that no window reacts to other mouse input during the press.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;  // other buttons wait
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (timing && IsWindow(hwnd)) KillTimer(hwnd, kTrackTimer);
  // Released only if still held, so a capture that has passed to another window is left alone.
  if (GetCapture() == hwnd) ReleaseCapture();
  return ok;
}

void cv_trackCaptionButton(CvWindow* w, int button) {
  const HWND hwnd = w->handle;
  struct Ctx {
    HWND hwnd;
    int button;
  } ctx{hwnd, button};
  cv_ncSetPressed(w, button);
  CvTrack t;
  t.context = &ctx;
  t.move = [](POINT screen, void* c) {
    auto* x = static_cast<Ctx*>(c);
    if (CvWindow* win = cv_win(x->hwnd)) cv_ncSetPressed(win, cv_ncHitTest(win, screen) == x->button ? x->button : 0);
  };
  POINT up{};
  const bool released = cv_trackLoop(hwnd, t, &up);
  w = cv_win(hwnd);
  if (!w) return;
  cv_ncSetPressed(w, 0);
  // Letting go away from the button cancels the press.
  if (!released || cv_ncHitTest(w, up) != button) return;
  UINT command = 0;
  switch (button) {
    case HTCLOSE: command = SC_CLOSE; break;
    // The button restores a window that is already minimized; the maximize button works likewise.
    case HTMINBUTTON: command = w->style & WS_MINIMIZE ? SC_RESTORE : SC_MINIMIZE; break;
    case HTMAXBUTTON: command = w->style & WS_MAXIMIZE ? SC_RESTORE : SC_MAXIMIZE; break;
    case HTHELP: command = SC_CONTEXTHELP; break;
    default: return;
  }
  SendMessageA(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(up.x, up.y));
}

namespace {

// The starting point and rectangle stay fixed during the drag. Each move is computed from them, so
// clamping at a limit leaves no error behind.
struct MoveSize {
  HWND hwnd;
  int edge;  // 0 for a move, else HTLEFT .. HTBOTTOMRIGHT
  POINT start;
  RECT rect;  // in the parent's client coordinates
  POINT minTrack, maxTrack;
};

void moveSizeTo(POINT screen, void* context) {
  auto* m = static_cast<MoveSize*>(context);
  const int dx = screen.x - m->start.x, dy = screen.y - m->start.y;
  RECT r = m->rect;
  if (m->edge == 0) {
    OffsetRect(&r, dx, dy);
    SetWindowPos(m->hwnd, 0, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const int e = m->edge;
  if (e == HTLEFT || e == HTTOPLEFT || e == HTBOTTOMLEFT) r.left += dx;
  if (e == HTRIGHT || e == HTTOPRIGHT || e == HTBOTTOMRIGHT) r.right += dx;
  if (e == HTTOP || e == HTTOPLEFT || e == HTTOPRIGHT) r.top += dy;
  if (e == HTBOTTOM || e == HTBOTTOMLEFT || e == HTBOTTOMRIGHT) r.bottom += dy;
  // Keep the size inside the tracking limits, moving the edge that was dragged.
  const int w = std::clamp(static_cast<int>(r.right - r.left), static_cast<int>(m->minTrack.x), static_cast<int>(m->maxTrack.x));
  const int h = std::clamp(static_cast<int>(r.bottom - r.top), static_cast<int>(m->minTrack.y), static_cast<int>(m->maxTrack.y));
  // A left edge that differs from the start is the one being dragged, so the right edge stays put.
  // With left 100, right 300 and a minimum width of 120, dragging left by 150 gives 250, then 300
  // - 120 = 180.
  if (r.left != m->rect.left) r.left = r.right - w;
  else r.right = r.left + w;
  if (r.top != m->rect.top) r.top = r.bottom - h;
  else r.bottom = r.top + h;
  SetWindowPos(m->hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void runMoveSize(CvWindow* w, int edge, POINT screen) {
  MoveSize m{w->handle, edge, screen, w->rect, {}, {}};
  if (edge) cv_winTrackLimits(w, &m.minTrack, &m.maxTrack);
  SendMessageA(m.hwnd, WM_ENTERSIZEMOVE, 0, 0);
  CvTrack t;
  t.context = &m;
  t.move = moveSizeTo;
  POINT up{};
  if (cv_trackLoop(m.hwnd, t, &up)) {
    // Applies the release point itself, which may differ from the last reported move.
    moveSizeTo(up, &m);
  } else if (IsWindow(m.hwnd)) {  // cancelled: back where it was
    SetWindowPos(m.hwnd, 0, m.rect.left, m.rect.top, m.rect.right - m.rect.left, m.rect.bottom - m.rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SendMessageA(m.hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

void cv_trackMove(CvWindow* w, POINT screen) {
  if (w->style & WS_MAXIMIZE) return;
  runMoveSize(w, 0, screen);
}

void cv_trackSize(CvWindow* w, int edge, POINT screen) {
  // The range check also keeps out 0, which runMoveSize would take as a move.
  if (w->style & (WS_MAXIMIZE | WS_MINIMIZE) || edge < HTLEFT || edge > HTBOTTOMRIGHT) return;
  runMoveSize(w, edge, screen);
}
