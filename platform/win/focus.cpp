// Activation, the keyboard focus and the mouse capture, and enabling windows.
//
// Activating top-level window B from A sends A WM_NCACTIVATE(0) and WM_ACTIVATE(WA_INACTIVE),
// then B WM_NCACTIVATE(1) and WM_ACTIVATE; the default procedure's WM_ACTIVATE gives B the
// focus (WM_KILLFOCUS to the old focus, then WM_SETFOCUS). A focus left in another
// top-level window after that is taken away.

#include "platform/display/backend.h"
#include "platform/win/dialog.h"
#include "platform/win/window.h"

namespace {

// Tracks the active window, the focus and the mouse capture as three handles, and sends the
// messages that go with each change. Window procedures run inside those sends and may destroy
// windows or move the focus, so code here keeps handles and looks windows up again with cv_win
// afterwards. SetFocus activates the target's top-level window first; activate in turn may call
// SetFocus(0), which never activates, so the two cannot loop.
HWND s_active = 0;
HWND s_focus = 0;
HWND s_capture = 0;

// A null root contains nothing, so when no window is active any remaining focus counts as outside
// and is dropped.
bool within(HWND hwnd, const CvWindow* root) {
  if (!hwnd || !root) return false;
  return hwnd == root->handle || IsChild(root->handle, hwnd);
}

void activate(CvWindow* top, UINT how) {
  const HWND target = top ? top->handle : 0;
  if (target == s_active) return;
  const HWND old = s_active;
  if (CvWindow* o = cv_win(old)) {
    cv_winSend(o, WM_NCACTIVATE, 0, 0);
    // The window may have been destroyed while handling WM_NCACTIVATE.
    if (CvWindow* again = cv_win(old)) {
      cv_winSend(again, WM_ACTIVATE, MAKELONG(WA_INACTIVE, (again->style & WS_MINIMIZE) != 0), static_cast<LPARAM>(target));
    }
  }
  // Set only after the old window has been told, so GetActiveWindow still names the old one during
  // its WA_INACTIVE message. A target destroyed meanwhile leaves no window active.
  s_active = cv_win(target) ? target : 0;
  cv_display().activeChanged(s_active);
  if (CvWindow* t = cv_win(s_active)) {
    cv_winRaise(t);
    cv_winSend(t, WM_NCACTIVATE, 1, 0);
    if ((t = cv_win(target))) {
      cv_winSend(t, WM_ACTIVATE, MAKELONG(how, (t->style & WS_MINIMIZE) != 0), static_cast<LPARAM>(cv_win(old) ? old : 0));
    }
  }
  if (s_focus && !within(s_focus, cv_win(s_active))) SetFocus(0);
}

// The window that takes the activation when w goes: its owner when it can, else the
// topmost other visible, enabled top-level window.
CvWindow* successor(CvWindow* w) {
  if (w->owner && w->owner->style & WS_VISIBLE && !(w->owner->style & WS_DISABLED) && !w->owner->dead) return w->owner;
  for (CvWindow* t : cv_winDesktop()->children) {
    if (t == w || t->dead || t->destroying) continue;
    if (t->style & WS_VISIBLE && !(t->style & (WS_DISABLED | WS_MINIMIZE))) return t;
  }
  return nullptr;
}

}  // namespace

// The getters filter through cv_win, so a handle whose window no longer exists reads as 0.
HWND GetActiveWindow() { return cv_win(s_active) ? s_active : 0; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
HWND GetFocus() { return cv_win(s_focus) ? s_focus : 0; }
HWND GetCapture() { return cv_win(s_capture) ? s_capture : 0; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND old = GetActiveWindow();
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  CvWindow* top = cv_winTopLevel(w);
  if (!top) return 0;
  activate(top, WA_ACTIVE);
  return old;
}

// SetActiveWindow returns the previous window, which is 0 also when none was active; the second
// test tells that success from a failure.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd; }

void cv_focusActivate(CvWindow* top, UINT how) { activate(top, how); }

HWND SetFocus(HWND hwnd) {
  const HWND old = GetFocus();
  if (!hwnd) {
    // Cleared before the message, so the handler of WM_KILLFOCUS already sees no focus.
    s_focus = 0;
    if (CvWindow* o = cv_win(old)) cv_winSend(o, WM_KILLFOCUS, 0, 0);
    return old;
  }
  CvWindow* w = cv_win(hwnd);
  if (!w || w == cv_winDesktop()) return 0;
  CvWindow* top = cv_winTopLevel(w);
  if (top && top->handle != s_active) {
    activate(top, WA_ACTIVE);
    if (!cv_win(hwnd)) return 0;
  }
  // Read again because activation may have moved the focus, perhaps to hwnd itself. The return
  // value stays the focus from before the call.
  const HWND before = GetFocus();
  if (before == hwnd) return old;
  s_focus = hwnd;
  if (CvWindow* o = cv_win(before)) cv_winSend(o, WM_KILLFOCUS, hwnd, 0);
  // A WM_KILLFOCUS handler may have set the focus elsewhere; that later choice stands, and hwnd
  // gets no WM_SETFOCUS.
  if (s_focus == hwnd) {
    if (CvWindow* n = cv_win(hwnd)) cv_winSend(n, WM_SETFOCUS, cv_win(before) ? before : 0, 0);
  }
  // The same holds after WM_SETFOCUS: the parent's default-button look is updated only if the
  // focus stayed.
  if (s_focus == hwnd) {
    if (CvWindow* n = cv_win(hwnd); n && n->style & WS_CHILD && n->parent) cv_dlgFocusMoved(n->parent->handle, hwnd);
  }
  return old;
}

HWND SetCapture(HWND hwnd) {
  const HWND old = GetCapture();
  if (!cv_win(hwnd)) return old;
  s_capture = hwnd;
  if (old && old != hwnd) {
    if (CvWindow* o = cv_win(old)) cv_winSend(o, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
  }
  cv_display().captureChanged(hwnd);
  return old;
}

BOOL ReleaseCapture() {
  const HWND old = GetCapture();
  // Cleared first, so a WM_CAPTURECHANGED handler that calls ReleaseCapture again finds no capture
  // and sends nothing more.
  s_capture = 0;
  if (old) {
    cv_display().captureChanged(0);
    if (CvWindow* o = cv_win(old)) cv_winSend(o, WM_CAPTURECHANGED, 0, 0);
  }
  return 1;
}

void cv_focusWindowHidden(CvWindow* w) {
  const HWND hwnd = w->handle;
  if (within(GetCapture(), w)) ReleaseCapture();
  if (!(w = cv_win(hwnd))) return;
  // A top-level window passes the activation on (the focus follows); a child passes its
  // focus to its parent.
  if (cv_winIsTopLevel(w) && s_active == hwnd) {
    // With no successor this deactivates the window and leaves none active.
    activate(successor(w), WA_ACTIVE);
    if (!(w = cv_win(hwnd))) return;
  }
  if (within(GetFocus(), w)) {
    CvWindow* parent = w->style & WS_CHILD ? w->parent : nullptr;
    SetFocus(parent && !parent->dead ? parent->handle : 0);
  }
}

// Sends no messages and only forgets the handles. It compares this one window, not its children.
void cv_focusWindowGone(CvWindow* w) {
  if (s_focus == w->handle) s_focus = 0;
  if (s_active == w->handle) s_active = 0;
  if (s_capture == w->handle) {
    s_capture = 0;
    cv_display().captureChanged(0);
  }
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    cv_winSend(w, WM_ENABLE, 1, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so it can end a drag or menu first; the handler may
    // destroy it, hence the check after.
    cv_winSend(w, WM_CANCELMODE, 0, 0);
    if (!cv_win(hwnd)) return wasDisabled;
    w->style |= WS_DISABLED;
    // The focus is also taken from a control inside the disabled window.
    if (within(GetFocus(), w)) SetFocus(0);
    if (within(GetCapture(), w)) ReleaseCapture();
    if (cv_win(hwnd)) cv_winSend(w, WM_ENABLE, 0, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  // Looks at the window's own style only: a control in a disabled dialog still reports enabled.
  return w && !(w->style & WS_DISABLED);
}
