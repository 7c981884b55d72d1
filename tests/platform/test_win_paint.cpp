// Painting on the top-level window's surface: the non-client area, erasing with the
// class brush, DCs clipped to their window (and, as the styles ask, without children and
// siblings), the caret.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/win/queue.h"
#include "tests/platform/win_fixture.h"

namespace {

class Paint : public wintest::WinTest {
 protected:
  // The colour at a point of a window's top-level surface (window coordinates of top).
  COLORREF at(HWND top, int x, int y) { return cv_colorref(cv_paintSurface(top)->pixel(x, y)); }
  void fill(HWND hwnd, COLORREF c) {
    HDC hdc = GetDC(hwnd);
    RECT r{-1000, -1000, 1000, 1000};
    HBRUSH b = CreateSolidBrush(c);
    FillRect(hdc, &r, b);
    DeleteObject(b);
    ReleaseDC(hwnd, hdc);
  }
};

TEST_F(Paint, FrameCaptionAndBackgroundArePainted) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  wintest::pump();
  EXPECT_EQ(at(w, 100, 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(at(w, 100, 60), GetSysColor(COLOR_WINDOW));  // the class brush
  EXPECT_EQ(at(w, 0, 50), GetSysColor(COLOR_3DLIGHT));   // the frame's outer edge
  EXPECT_EQ(at(w, 199, 50), GetSysColor(COLOR_3DDKSHADOW));
  // Deactivated, the caption turns to the inactive colour.
  HWND other = wintest::topLevel("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 100, 100);
  wintest::pump();
  EXPECT_EQ(at(w, 100, 10), GetSysColor(COLOR_INACTIVECAPTION));
  DestroyWindow(other);
  DestroyWindow(w);
}

TEST_F(Paint, DCsAreClippedToTheirWindowAndItsStyles) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND a = wintest::child(w, "a", 1, 10, 10, 50, 50);
  HWND b = wintest::child(w, "b", 2, 40, 40, 50, 50, WS_VISIBLE | WS_CLIPSIBLINGS);
  wintest::pump();
  fill(w, RGB(1, 2, 3));  // the parent without WS_CLIPCHILDREN paints over its children
  EXPECT_EQ(at(w, 20, 20), RGB(1, 2, 3));
  SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_CLIPCHILDREN);
  fill(w, RGB(4, 5, 6));
  EXPECT_EQ(at(w, 20, 20), RGB(1, 2, 3));   // inside a: kept
  EXPECT_EQ(at(w, 150, 20), RGB(4, 5, 6));  // outside the children
  // b clips the sibling above it (a is on top: it was made first).
  fill(b, RGB(7, 8, 9));
  EXPECT_EQ(at(w, 45, 45), RGB(1, 2, 3));   // covered by a
  EXPECT_EQ(at(w, 80, 80), RGB(7, 8, 9));
  fill(a, RGB(10, 11, 12));                 // a does not clip siblings: it is on top anyway
  EXPECT_EQ(at(w, 45, 45), RGB(10, 11, 12));
  EXPECT_EQ(at(w, 61, 61), RGB(7, 8, 9));   // just outside a
  // A hidden child draws nothing.
  ShowWindow(a, SW_HIDE);
  fill(a, RGB(13, 14, 15));
  EXPECT_EQ(at(w, 20, 20), RGB(10, 11, 12));
  DestroyWindow(w);
}

TEST_F(Paint, InvalidatingAParentRepaintsTheChildrenItPaintsOver) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND c = wintest::child(w, "c", 1, 10, 10, 50, 50);
  wintest::pump();
  std::vector<std::string> painted;
  for (HWND h : {w, c}) {
    wintest::onMessage(h, [&painted](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
      if (m == WM_PAINT) painted.push_back(wintest::log().labels[hwnd]);
      return false;
    });
  }
  RECT r{0, 0, 30, 30};
  InvalidateRect(w, &r, 1);
  wintest::pump();
  EXPECT_EQ(painted, (std::vector<std::string>{"w", "c"}));  // parents first
  painted.clear();
  SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(w, &r, 1);
  wintest::pump();
  EXPECT_EQ(painted, (std::vector<std::string>{"w"}));
  // Moving a child paints what it uncovered in its parent.
  painted.clear();
  MoveWindow(c, 100, 10, 50, 50, 1);
  wintest::pump();
  EXPECT_EQ(painted, (std::vector<std::string>{"w", "c"}));
  DestroyWindow(w);
}

TEST_F(Paint, TheCaretInvertsItsRectangleAndStepsAsideForPainting) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  wintest::pump();
  const COLORREF white = GetSysColor(COLOR_WINDOW);
  ASSERT_EQ(at(w, 11, 11), white);
  EXPECT_TRUE(CreateCaret(w, 0, 2, 12));
  SetCaretPos(10, 10);
  EXPECT_EQ(at(w, 11, 11), white);  // a new caret is hidden
  ShowCaret(w);
  EXPECT_EQ(at(w, 11, 11), RGB(0, 0, 0));
  EXPECT_EQ(at(w, 12, 11), white);  // 2 pixels wide
  SetCaretPos(30, 10);
  EXPECT_EQ(at(w, 11, 11), white);
  EXPECT_EQ(at(w, 31, 21), RGB(0, 0, 0));
  // Painting hides it first and shows it after: the painted pixels are not inverted.
  InvalidateRect(w, nullptr, 1);
  wintest::pump();
  EXPECT_EQ(at(w, 31, 21), RGB(0, 0, 0));
  EXPECT_EQ(at(w, 29, 21), white);
  HideCaret(w);
  EXPECT_EQ(at(w, 31, 21), white);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 30);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(ShowCaret(w));
  DestroyWindow(w);
}

}  // namespace
