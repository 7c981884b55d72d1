// The message queue inside the window system (one thread, one queue).
//
// GetMessage and PeekMessage look, in this order, at: posted messages; input (keys and
// the mouse, routed when they are taken); the quit request; a window that needs
// painting (only now, with nothing else waiting, is WM_PAINT made; WM_NCPAINT is sent
// first when the frame needs it); a timer that is due (at most one WM_TIMER per timer
// waits at any time). Sent messages are direct calls and never queue.
#pragma once

#include "platform/win/user.h"

// Counts the sends in progress: a destroyed window's record is deleted only when none is.
class CvSendScope {
 public:
  CvSendScope();
  ~CvSendScope();
  CvSendScope(const CvSendScope&) = delete;
  CvSendScope& operator=(const CvSendScope&) = delete;
};
int cv_sendDepth();

// A window is gone: its timers stop, its caret goes.
void cv_queueWindowGone(HWND hwnd);

// Waiting loops: a modal dialog's loop tells the queue which dialog waits, for the
// unattended rule (platform/display/headless.cpp).
class CvLoopScope {
 public:
  explicit CvLoopScope(HWND modalDialog);
  ~CvLoopScope();
  CvLoopScope(const CvLoopScope&) = delete;
  CvLoopScope& operator=(const CvLoopScope&) = delete;
};
HWND cv_loopModalDialog();  // the innermost waiting modal dialog, or 0

// Unwinding: while the language unwinds a BREAK or QUIT raised in code a native loop
// called (a window procedure run from a modal dialog or a mouse-tracking loop), the
// loops end at their next message: the dialog is destroyed, the capture released, and
// the call that ran the loop returns (a modal dialog with -1).
void cv_loopSetUnwinding(bool on);
bool cv_loopUnwinding();

// The top-level window the program treats as its application window (the unattended
// rule closes it): the one set here while it lives, else the first visible owner-less
// top-level window in creation order.
void cv_winSetApplication(HWND hwnd);
HWND cv_winApplication();

// The next due timer's time from now in milliseconds; -1 when no timer runs.
int cv_timerNextDue();
// Makes the WM_TIMER of a due timer, as GetMessage does; false when none is due.
bool cv_timerTake(HWND filter, MSG* msg, bool remove);
void cv_timerWindowGone(HWND hwnd);

// Painting (paint.cpp): the first window needing paint that matches the filter, after
// its frame is painted; false when none.
bool cv_paintTake(HWND filter, MSG* msg);
// After WM_PAINT is dispatched: whatever is still invalid is validated.
void cv_paintDispatched(HWND hwnd);
// The surface of the top-level window a window belongs to (nullptr when none).
struct CvSurface;
const CvSurface* cv_paintSurface(HWND hwnd);
// Shows what was drawn since the last call (the queue calls it before waiting).
void cv_paintPresent();
// Top-level surfaces follow the window's life and size.
struct CvWindow;
void cv_paintTopLevelCreated(CvWindow* w);
void cv_paintTopLevelDestroyed(CvWindow* w);
void cv_paintTopLevelResized(CvWindow* w);
