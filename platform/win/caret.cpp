// The caret.

#include "platform/win/caret.h"

#include "platform/gdi/gdi.h"
#include "platform/win/user.h"

namespace {

// Keeps the one caret and draws it by inverting pixels, so a second inversion restores what was
// there. Visible changes go through draw, which compares the wish with the drawn flag. The caret
// shows only when the hidden count is 0 and no paint is hiding it. A new caret starts with a count
// of 1, so ShowCaret must follow CreateCaret.
struct Caret {
  HWND owner = 0;
  HBITMAP bitmap = 0;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 1;      // ShowCaret count still to come; drawn at 0
  bool drawn = false;  // inverted on the screen now
  bool paintHidden = false;
  UINT blink = 530;
} s_caret;

void invert() {
  HDC hdc = GetDC(s_caret.owner);
  if (!hdc) return;
  if (s_caret.bitmap) {
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, s_caret.bitmap);
    BitBlt(hdc, s_caret.pos.x, s_caret.pos.y, s_caret.width, s_caret.height, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    PatBlt(hdc, s_caret.pos.x, s_caret.pos.y, s_caret.width, s_caret.height, DSTINVERT);
  }
  ReleaseDC(s_caret.owner, hdc);
}

void draw(bool on) {
  if (s_caret.drawn == on || !s_caret.owner || !IsWindow(s_caret.owner)) return;
  invert();
  s_caret.drawn = on;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!IsWindow(hwnd)) return 0;
  // Restores the pixels under the old caret while its owner and place are still known.
  DestroyCaret();
  s_caret.owner = hwnd;
  // Handle 1 is no real bitmap; it gives a plain inverted rectangle.
  s_caret.bitmap = bitmap > 1 ? bitmap : 0;
  if (s_caret.bitmap) {
    BITMAP bm{};
    GetObjectA(bitmap, sizeof bm, &bm);
    width = bm.bmWidth;
    height = bm.bmHeight;
  }
  s_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  s_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  s_caret.pos = POINT{0, 0};
  s_caret.hidden = 1;
  s_caret.drawn = false;
  s_caret.paintHidden = false;
  return 1;
}

BOOL DestroyCaret() {
  if (!s_caret.owner) return 0;
  draw(false);
  // Everything is reset except the blink time, which outlives the caret.
  s_caret = Caret{0, 0, 0, 0, {0, 0}, 1, false, false, s_caret.blink};
  return 1;
}

BOOL ShowCaret(HWND hwnd) {
  if (!s_caret.owner || (hwnd && hwnd != s_caret.owner)) return 0;
  // Calls must balance: after two HideCaret calls the first ShowCaret leaves 1 and the second
  // draws. Extra calls at 0 change nothing.
  if (s_caret.hidden > 0 && --s_caret.hidden == 0 && !s_caret.paintHidden) draw(true);
  return 1;
}

BOOL HideCaret(HWND hwnd) {
  if (!s_caret.owner || (hwnd && hwnd != s_caret.owner)) return 0;
  draw(false);
  ++s_caret.hidden;
  return 1;
}

BOOL SetCaretPos(int x, int y) {
  if (!s_caret.owner) return 0;
  const bool was = s_caret.drawn;
  // Erased at the old place first, because inverting elsewhere would leave it behind.
  draw(false);
  s_caret.pos = POINT{x, y};
  if (was) draw(true);
  return 1;
}

BOOL GetCaretPos(POINT* point) {
  if (!point) return 0;
  *point = s_caret.pos;
  return 1;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
  s_caret.blink = milliseconds;
  return 1;
}

UINT GetCaretBlinkTime() { return s_caret.blink; }

void cv_caretHideForPaint(HWND hwnd) {
  if (hwnd != s_caret.owner || s_caret.paintHidden) return;
  draw(false);
  // Kept apart from the hidden count, so ShowCaret and HideCaret calls during a paint still count
  // correctly.
  s_caret.paintHidden = true;
}

void cv_caretShowAfterPaint(HWND hwnd) {
  if (hwnd != s_caret.owner || !s_caret.paintHidden) return;
  s_caret.paintHidden = false;
  if (s_caret.hidden == 0) draw(true);
}

void cv_caretWindowGone(HWND hwnd) {
  if (hwnd == s_caret.owner) {
    s_caret.drawn = false;  // the pixels go with the window
    DestroyCaret();
  }
}
