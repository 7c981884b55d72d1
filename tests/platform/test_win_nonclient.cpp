// The non-client area: layout, AdjustWindowRect, hit testing, the caption buttons,
// moving and sizing by the mouse, window scroll bars, minimising and maximising.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/win/clock.h"
#include "platform/win/nonclient.h"
#include "tests/platform/win_fixture.h"

namespace {

using wintest::log;

class NonClient : public wintest::WinTest {
 protected:
  // Presses the left button at a screen point, moves to another, releases there, and
  // lets the queue take it all.
  void drag(POINT from, POINT to) {
    cv_inputMouse(from, 0, false);
    cv_inputMouse(from, 1, true);
    cv_inputMouse(to, 0, false);
    cv_inputMouse(to, 1, false);
    wintest::pump();
  }
  POINT windowPoint(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{r.left + x, r.top + y};
  }
};

TEST_F(NonClient, TheClientLiesInsideFrameCaptionEdgeAndBars) {
  const struct {
    DWORD style, exStyle;
    RECT client;  // in a 300 x 200 window
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, {4, 23, 296, 196}},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, {3, 22, 297, 197}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 299, 199}},
      {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 298, 198}},
      {WS_POPUP, WS_EX_STATICEDGE, {1, 1, 299, 199}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 284, 184}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 18, 297, 197}},
  };
  for (const auto& c : cases) {
    const CvNcLayout l = cv_ncLayout(c.style, c.exStyle, 300, 200);
    EXPECT_EQ(l.client.left, c.client.left) << std::hex << c.style;
    EXPECT_EQ(l.client.top, c.client.top) << std::hex << c.style;
    EXPECT_EQ(l.client.right, c.client.right) << std::hex << c.style;
    EXPECT_EQ(l.client.bottom, c.client.bottom) << std::hex << c.style;
    RECT r{10, 20, 110, 70};
    AdjustWindowRectEx(&r, c.style, 0, c.exStyle);
    EXPECT_EQ(r.left, 10 - c.client.left);
    EXPECT_EQ(r.top, 20 - c.client.top);
    EXPECT_EQ(r.right, 110 + (300 - c.client.right));
    EXPECT_EQ(r.bottom, 70 + (200 - c.client.bottom));
  }
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 292);
  EXPECT_EQ(client.bottom, 173);
  DestroyWindow(w);
}

TEST_F(NonClient, HitTestingFindsEveryPart) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 100, 100, 300, 200);
  const CvNcLayout l = cv_ncLayout(WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 300, 200);
  auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  const struct {
    POINT at;  // window coordinates
    int hit;
  } cases[] = {
      {{150, 100}, HTCLIENT},      {{150, 10}, HTCAPTION},    {middle(l.closeButton), HTCLOSE},
      {middle(l.maxButton), HTMAXBUTTON}, {middle(l.minButton), HTMINBUTTON}, {middle(l.sysIcon), HTSYSMENU},
      {{1, 100}, HTLEFT},          {{298, 100}, HTRIGHT},     {{150, 1}, HTTOP},
      {{150, 198}, HTBOTTOM},      {{1, 1}, HTTOPLEFT},       {{298, 198}, HTBOTTOMRIGHT},
      {{290, 100}, HTVSCROLL},     {{-1, 100}, HTNOWHERE},    {{300, 100}, HTNOWHERE},
  };
  for (const auto& c : cases) {
    const POINT screen{100 + c.at.x, 100 + c.at.y};
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), c.hit) << c.at.x << "," << c.at.y;
  }
  DestroyWindow(w);
}

TEST_F(NonClient, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  wintest::pump();
  const CvNcLayout l = cv_ncLayout(WS_OVERLAPPEDWINDOW, 0, 300, 200);
  const POINT close = windowPoint(w, (l.closeButton.left + l.closeButton.right) / 2, (l.closeButton.top + l.closeButton.bottom) / 2);
  std::vector<WPARAM> commands;
  wintest::onMessage(w, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_SYSCOMMAND) commands.push_back(wp & 0xFFF0);
    return false;
  });
  drag(close, POINT{close.x - 100, close.y + 50});  // pressed, then dragged away
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(IsWindow(w));
  drag(close, close);
  EXPECT_FALSE(IsWindow(w));
  // The caption's move arrived first, and the close button's SC_CLOSE after it.
  ASSERT_GE(commands.size(), 1u);
  EXPECT_EQ(commands.back(), SC_CLOSE + 0u);
}

TEST_F(NonClient, TheCaptionMovesTheWindowAndTheFrameSizesIt) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  wintest::pump();
  log().ignored = {WM_NCHITTEST, WM_SETCURSOR, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_GETMINMAXINFO,
                   WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCCALCSIZE, WM_MOUSEMOVE, WM_CAPTURECHANGED,
                   WM_NCMOUSEMOVE, WM_LBUTTONUP, WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE};
  log().take();
  drag(windowPoint(w, 100, 10), windowPoint(w, 130, -20));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 70);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(log().take(), (std::vector<std::string>{"WM_MOVE w"}));
  // The bottom-right corner, past the smallest size: the tracking limits hold.
  drag(windowPoint(w, 298, 198), windowPoint(w, 348, 218));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 350);
  EXPECT_EQ(r.bottom - r.top, 220);
  drag(windowPoint(w, 348, 218), windowPoint(w, 0, 0));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
  DestroyWindow(w);
}

TEST_F(NonClient, MaximiseMinimiseAndRestore) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  std::vector<UINT> sizeTypes;
  wintest::onMessage(w, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_SIZE) sizeTypes.push_back(wp);
    return false;
  });
  SendMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(w));
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 1024);  // the frame lies outside the screen
  EXPECT_EQ(client.bottom, 768 - 19);
  SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(sizeTypes, (std::vector<UINT>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_RESTORED}));
  DestroyWindow(w);
}

TEST_F(NonClient, ScrollBarsTrackArrowsPagesAndTheThumb) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 200);
  wintest::pump();
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, 1), 90);  // the position stops at max - page + 1
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 0, 1), 90);
  std::vector<std::pair<UINT, UINT>> scrolls;
  wintest::onMessage(w, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_VSCROLL) scrolls.emplace_back(LOWORD(wp), HIWORD(wp));
    return false;
  });
  const CvNcLayout l = cv_ncLayout(WS_POPUP | WS_VSCROLL, 0, 200, 200);
  const POINT down{(l.vscroll.left + l.vscroll.right) / 2, l.vscroll.bottom - 8};
  // Held: one line at once, one when the first delay (400 ms) is over, one every 50 ms
  // after that; the release ends it.
  int step = 0;
  backend->onWait = [&] {
    if (step == 0) cv_clockAdvance(460);
    if (step == 1) cv_clockAdvance(60);
    if (step == 2) cv_inputMouse(down, 1, false);
    ++step;
  };
  cv_inputMouse(down, 0, false);
  cv_inputMouse(down, 1, true);
  wintest::pump();
  EXPECT_EQ(scrolls, (std::vector<std::pair<UINT, UINT>>{
                         {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  // The thumb: 168 pixels of track, a 16-pixel thumb, 90 positions; half-way is 45.
  scrolls.clear();
  backend->onWait = nullptr;
  const CvScrollParts parts = cv_scrollParts(l.vscroll, true, cv_win(w)->vscroll);
  const POINT thumb{down.x, (parts.thumb.top + parts.thumb.bottom) / 2};
  drag(thumb, POINT{thumb.x, thumb.y + 76});
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[scrolls.size() - 3], std::make_pair(static_cast<UINT>(SB_THUMBTRACK), 45u));
  EXPECT_EQ(scrolls[scrolls.size() - 2], std::make_pair(static_cast<UINT>(SB_THUMBPOSITION), 45u));
  EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL + 0u);
  // An empty range hides the bar; a range shows it again.
  SetScrollRange(w, SB_VERT, 0, 0, 1);
  EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  SetScrollRange(w, SB_VERT, 0, 10, 1);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  int lo, hi;
  EXPECT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
  EXPECT_EQ(hi, 10);
  DestroyWindow(w);
}

}  // namespace
