// The message order on create, show and destroy; sends, posts and the queue's order;
// WM_PAINT, WM_TIMER and WM_QUIT; stale handles.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/messages.h"
#include "tests/platform/win_fixture.h"

namespace {

using wintest::log;
using Lines = std::vector<std::string>;

class Messages : public wintest::WinTest {};

TEST_F(Messages, CreateShowAndDestroyComeInOrder) {
  HWND w = wintest::topLevel("top", WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(log().take(), (Lines{"WM_GETMINMAXINFO top", "WM_NCCREATE top", "WM_NCCALCSIZE top", "WM_CREATE top",
                                 "WM_SIZE top", "WM_MOVE top"}));
  ShowWindow(w, SW_SHOWNORMAL);
  EXPECT_EQ(log().take(), (Lines{"WM_SHOWWINDOW top", "WM_WINDOWPOSCHANGING top", "WM_NCACTIVATE top",
                                 "WM_ACTIVATE top", "WM_SETFOCUS top", "WM_WINDOWPOSCHANGED top"}));
  HWND c = wintest::child(w, "child", 5, 0, 0, 50, 20);
  EXPECT_EQ(log().take(), (Lines{"WM_NCCREATE child", "WM_NCCALCSIZE child", "WM_CREATE child", "WM_SIZE child",
                                 "WM_MOVE child", "WM_PARENTNOTIFY top", "WM_SHOWWINDOW child",
                                 "WM_WINDOWPOSCHANGING child", "WM_WINDOWPOSCHANGED child"}));
  DestroyWindow(w);
  // Hidden and deactivated first; WM_DESTROY goes to the parent before its children,
  // WM_NCDESTROY to the children before their parent.
  EXPECT_EQ(log().take(), (Lines{"WM_WINDOWPOSCHANGING top", "WM_WINDOWPOSCHANGED top", "WM_NCACTIVATE top",
                                 "WM_ACTIVATE top", "WM_KILLFOCUS top", "WM_DESTROY top", "WM_DESTROY child",
                                 "WM_NCDESTROY child", "WM_NCDESTROY top"}));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(Messages, CreateStructTravelsAsA32BitRecord) {
  CvCreateStruct seen;
  wintest::onNextWindow([&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_CREATE) {
      EXPECT_TRUE(cv_readCreateStruct(l, &seen));
    }
    return false;
  });
  HWND w = wintest::topLevel("Caption text", WS_POPUP, 7, 8, 90, 40);
  ASSERT_TRUE(w);
  EXPECT_EQ(seen.name, "Caption text");
  EXPECT_EQ(seen.className, "LOGWND");
  EXPECT_EQ(seen.x, 7);
  EXPECT_EQ(seen.y, 8);
  EXPECT_EQ(seen.cx, 90);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_EQ(seen.style, WS_POPUP | WS_CLIPSIBLINGS);
  EXPECT_EQ(cv_addrCount(), 0u);  // the record and its texts are gone after the send
  char text[64];
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 12);
  EXPECT_STREQ(text, "Caption text");
  DestroyWindow(w);
}

TEST_F(Messages, CreationCanBeRefused) {
  wintest::onNextWindow([](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  });
  EXPECT_EQ(wintest::topLevel("refused", WS_POPUP), 0u);
  Lines lines = log().take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "WM_DESTROY refused");
  EXPECT_EQ(lines.back(), "WM_NCDESTROY refused");
  EXPECT_EQ(CreateWindowExA(0, "NOSUCHCLASS", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS + 0u);
  EXPECT_EQ(CreateWindowExA(0, "LOGWND", "", WS_CHILD, 0, 0, 1, 1, 0x4000, 0, 0, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE + 0u);
}

TEST_F(Messages, SendsNestAndReturnTheirResults) {
  HWND a = wintest::topLevel("a", WS_POPUP);
  HWND b = wintest::topLevel("b", WS_POPUP);
  int depth = 0, deepest = 0;
  wintest::onMessage(a, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    ++depth;
    deepest = std::max(deepest, depth);
    *r = w == 0 ? 1 : static_cast<LRESULT>(SendMessageA(b, WM_USER, w - 1, 0)) + 1;
    --depth;
    return true;
  });
  wintest::onMessage(b, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_USER) return false;
    *r = static_cast<LRESULT>(SendMessageA(a, WM_USER, w, 0)) * 10;
    return true;
  });
  log().take();
  EXPECT_EQ(SendMessageA(a, WM_USER, 2, 0), 111);  // ((1 * 10 + 1) * 10) + 1
  EXPECT_EQ(deepest, 3);
  EXPECT_EQ(log().take(), (Lines{"WM_USER a", "WM_USER b", "WM_USER a", "WM_USER b", "WM_USER a"}));
  DestroyWindow(a);
  EXPECT_EQ(SendMessageA(a, WM_USER, 0, 0), 0);  // a stale handle reaches nothing
  DestroyWindow(b);
}

TEST_F(Messages, PostedMessagesComeInOrderAheadOfPaint) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  wintest::pump();
  log().take();
  InvalidateRect(w, nullptr, 1);
  PostMessageA(w, WM_USER, 1, 0);
  PostMessageA(w, WM_USER + 1, 2, 0);
  PostMessageA(0, WM_USER + 2, 3, 0);  // a message for no window
  MSG msg;
  std::vector<UINT> order;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2, WM_PAINT}));
  // A filter takes the later message first; the earlier one waits.
  PostMessageA(w, WM_USER, 0, 0);
  PostMessageA(w, WM_USER + 1, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, w, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 0u);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(0x4000, WM_USER, 0, 0));  // no such window
  DestroyWindow(w);
}

TEST_F(Messages, PaintComesOnlyWhenInvalidAndTheQueueIsEmptyAndIsValidatedAfterDispatch) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  wintest::pump();
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));  // nothing invalid: no WM_PAINT
  RECT r{10, 10, 20, 20};
  InvalidateRect(w, &r, 0);
  PostMessageA(w, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 0u);
  // A procedure that does not paint: after its dispatch the window is valid all the same.
  wintest::onMessage(w, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* res) {
    if (m != WM_PAINT) return false;
    *res = 0;
    return true;
  });
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT + 0u);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, 0));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 20);
  DispatchMessageA(&msg);
  EXPECT_FALSE(GetUpdateRect(w, &update, 0));
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));  // the loop does not spin
  // BeginPaint gives the update area and takes it away.
  InvalidateRect(w, &r, 1);
  PAINTSTRUCT ps;
  wintest::onMessage(w, [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT* res) {
    if (m != WM_PAINT) return false;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    *res = 0;
    return true;
  });
  log().take();
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.right, 20);
  EXPECT_FALSE(ps.fErase);  // the default procedure erased with the class brush
  EXPECT_EQ(log().take(), (Lines{"WM_PAINT w", "WM_ERASEBKGND w"}));
  DestroyWindow(w);
}

TEST_F(Messages, HiddenWindowsDoNotPaint) {
  HWND w = wintest::topLevel("w", WS_POPUP, 0, 0, 100, 100);
  InvalidateRect(w, nullptr, 1);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ShowWindow(w, SW_SHOWNA);
  EXPECT_TRUE(PeekMessageA(&msg, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  DestroyWindow(w);
}

TEST_F(Messages, TimersFireAfterTheirTimeOncePerPendingRound) {
  HWND w = wintest::topLevel("w", WS_POPUP);
  EXPECT_EQ(SetTimer(w, 7, 100, 0), 7u);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  cv_clockAdvance(99);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  cv_clockAdvance(250);  // two and a half intervals: still one WM_TIMER
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER + 0u);
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  cv_clockAdvance(100);
  EXPECT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  cv_clockAdvance(1000);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  // A timer without a window gets a handle for its id and calls its procedure.
  static int calls = 0;
  const TIMERPROC proc = cv_procTimer([](uintptr_t, HWND, UINT, UINT, DWORD) { ++calls; });
  const UINT id = SetTimer(0, 0, 5, proc);
  EXPECT_GE(id, 0x10000u);
  cv_clockAdvance(10);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(calls, 1);
  KillTimer(0, id);
  // The timers of a destroyed window stop.
  SetTimer(w, 1, 10, 0);
  DestroyWindow(w);
  cv_clockAdvance(100);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(Messages, WaitingForATimerGoesThroughTheDisplay) {
  HWND w = wintest::topLevel("w", WS_POPUP);
  SetTimer(w, 1, 500, 0);
  backend->onWait = [] { cv_clockAdvance(600); };  // as the script's "wait 600"
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER + 0u);
  EXPECT_EQ(backend->waits, 1);
  DestroyWindow(w);
}

TEST_F(Messages, QuitEndsGetMessageWithItsExitCode) {
  HWND w = wintest::topLevel("w", WS_POPUP);
  PostMessageA(w, WM_USER, 0, 0);
  PostQuitMessage(42);
  PostMessageA(w, WM_USER + 1, 0, 0);
  MSG msg;
  std::vector<UINT> order;
  while (GetMessageA(&msg, 0, 0, 0)) order.push_back(msg.message);
  // WM_QUIT comes once the posted messages are taken.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1}));
  EXPECT_EQ(msg.message, WM_QUIT + 0u);
  EXPECT_EQ(msg.wParam, 42u);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  DestroyWindow(w);
}

TEST_F(Messages, AStaleHandleFailsEverywhere) {
  HWND w = wintest::topLevel("w", WS_POPUP);
  HWND c = wintest::child(w, "c", 1, 0, 0, 10, 10);
  EXPECT_TRUE(IsWindow(w));
  DestroyWindow(w);
  for (HWND h : {w, c}) {
    EXPECT_FALSE(IsWindow(h));
    RECT r{1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(h, &r));
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(SetWindowTextA(h, "x"));
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), 0);
    EXPECT_FALSE(DestroyWindow(h));
  }
  // A new window does not take the number at once.
  HWND again = wintest::topLevel("again", WS_POPUP);
  EXPECT_NE(again, w);
  EXPECT_NE(again, c);
  DestroyWindow(again);
  // Numbers of other kinds are not windows either.
  EXPECT_FALSE(IsWindow(0));
  EXPECT_FALSE(IsWindow(GetStockObject(WHITE_BRUSH)));
}

TEST_F(Messages, RegisteredMessagesShareTheAtomTable) {
  const UINT a = RegisterWindowMessageA("commdlg_FindReplace");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("COMMDLG_FINDREPLACE"), a);
  EXPECT_EQ(GlobalFindAtomA("commdlg_findreplace"), a);
  EXPECT_NE(RegisterWindowMessageA("another"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

}  // namespace
