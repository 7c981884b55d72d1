// Focus and activation, the capture, keys (lParam bits, TranslateMessage, key state),
// accelerators, the close chain, mouse routing and double clicks, dropped files.

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/platform/win_fixture.h"

namespace {

using wintest::log;
using Lines = std::vector<std::string>;

class Input : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    log().ignored = {WM_NCHITTEST, WM_SETCURSOR, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_GETTEXT, WM_MOUSEACTIVATE};
  }
  // Dispatches everything, translating keys, and returns the messages with their
  // parameters as "name label wParam".
  std::vector<MSG> drain() {
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      out.push_back(msg);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return out;
  }
};

TEST_F(Input, ActivationAndFocusMessages) {
  HWND a = wintest::topLevel("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = wintest::topLevel("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10);
  HWND c = wintest::child(a, "c", 3, 10, 10, 50, 20);
  wintest::pump();
  log().ignored.push_back(WM_WINDOWPOSCHANGING);
  log().ignored.push_back(WM_WINDOWPOSCHANGED);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  log().take();
  // Focusing a child of the other window activates that window first.
  EXPECT_EQ(SetFocus(c), b);
  EXPECT_EQ(log().take(), (Lines{"WM_NCACTIVATE b", "WM_ACTIVATE b", "WM_NCACTIVATE a", "WM_ACTIVATE a",
                                 "WM_KILLFOCUS b", "WM_SETFOCUS a", "WM_KILLFOCUS a", "WM_SETFOCUS c"}));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_EQ(SetFocus(c), c);  // already there: nothing sent
  EXPECT_TRUE(log().take().empty());
  // Hiding the focused child gives the focus to its parent.
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(GetFocus(), a);
  // Disabling a window takes the focus away from it.
  SetActiveWindow(b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_FALSE(EnableWindow(b, 0));
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_TRUE(EnableWindow(b, 1));
  // Destroying the active window activates another.
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
  DestroyWindow(a);
  EXPECT_EQ(GetActiveWindow(), 0u);
}

TEST_F(Input, TheCaptureGetsTheMouseOutsideWithNegativeCoordinates) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND c = wintest::child(w, "c", 1, 50, 50, 40, 40);
  wintest::pump();
  EXPECT_EQ(SetCapture(c), 0u);
  EXPECT_EQ(GetCapture(), c);
  cv_inputMouse(POINT{120, 110}, 0, false);  // left of and above the child
  cv_inputMouse(POINT{10, 10}, 1, true);     // outside the window altogether
  std::vector<MSG> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].hwnd, c);
  EXPECT_EQ(got[0].message, WM_MOUSEMOVE + 0u);
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 120 - 150);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 110 - 150);
  EXPECT_EQ(got[1].message, WM_LBUTTONDOWN + 0u);
  EXPECT_EQ(GET_X_LPARAM(got[1].lParam), -140);
  EXPECT_EQ(got[1].wParam, MK_LBUTTON + 0u);
  log().take();
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(log().take(), (Lines{"WM_CAPTURECHANGED c"}));
  cv_inputMouse(POINT{10, 10}, 1, false);
  EXPECT_TRUE(drain().empty());  // over the bare screen the event goes nowhere
  DestroyWindow(w);
}

TEST_F(Input, MouseMessagesAreRoutedHitTestedAndDoubleClicked) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  HWND c = wintest::child(w, "c", 1, 10, 10, 100, 50);
  wintest::pump();
  POINT p{20, 20};
  ClientToScreen(c, &p);
  // Moves that follow each other come as one.
  cv_inputMouse(POINT{p.x - 5, p.y}, 0, false);
  cv_inputMouse(p, 0, false);
  cv_inputMouse(p, 1, true);
  cv_inputMouse(p, 1, false);
  cv_inputMouse(p, 1, true);  // within the double-click time and place: a double click
  cv_inputMouse(p, 1, false);
  cv_inputMouse(p, 1, true);  // a third press starts again
  cv_inputMouse(p, 1, false);
  std::vector<UINT> messages;
  for (const MSG& m : drain()) {
    EXPECT_EQ(m.hwnd, c);
    messages.push_back(m.message);
  }
  EXPECT_EQ(messages, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                         WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // The caption is non-client: screen coordinates and the hit-test code.
  RECT r;
  GetWindowRect(w, &r);
  cv_inputMouse(POINT{r.left + 60, r.top + 10}, 1, true);
  ASSERT_TRUE(PeekMessageA(nullptr, 0, 0, 0, PM_NOREMOVE));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_NCLBUTTONDOWN + 0u);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(msg.lParam), r.left + 60);
  DestroyWindow(w);
}

TEST_F(Input, KeyParametersAndTranslation) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  wintest::pump();
  cv_inputKey(VK_SHIFT, true);
  cv_inputKey('A', true);
  cv_inputKey('A', true);  // the key repeats
  cv_inputKey('A', false);
  cv_inputKey(VK_SHIFT, false);
  cv_inputKey(VK_LEFT, true);
  cv_inputKey(VK_LEFT, false);
  std::vector<MSG> got = drain();
  ASSERT_EQ(got.size(), 9u);
  const UINT expected[] = {WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP, WM_KEYDOWN, WM_KEYUP};
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].message, expected[i]) << i;
  EXPECT_EQ(got[0].wParam, VK_SHIFT + 0u);
  EXPECT_EQ(got[1].lParam, 1 | 30 << 16);                       // repeat 1, scan code of A
  EXPECT_EQ(got[2].wParam, static_cast<WPARAM>('A'));           // shifted
  EXPECT_EQ(got[3].lParam, 1 | 30 << 16 | 1 << 30);             // previously down
  EXPECT_EQ(static_cast<uint32_t>(got[5].lParam), 1u | 30u << 16 | 1u << 30 | 1u << 31);  // released
  EXPECT_EQ(got[7].lParam, 1 | 75 << 16 | 1 << 24);             // an extended key
  // Alt makes system keys and system characters.
  cv_inputKey(VK_MENU, true);
  cv_inputKey('X', true);
  cv_inputKey('X', false);
  cv_inputKey(VK_MENU, false);
  got = drain();
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[1].message, WM_SYSKEYDOWN + 0u);
  EXPECT_EQ(got[1].lParam & (1 << 29), 1 << 29);
  EXPECT_EQ(got[2].message, WM_SYSCHAR + 0u);
  EXPECT_EQ(got[2].wParam, static_cast<WPARAM>('x'));
  // Key state follows what was taken; toggles flip on each press.
  EXPECT_GE(GetKeyState(VK_CAPITAL), 0);
  cv_inputKey(VK_CAPITAL, true);
  drain();
  EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  cv_inputKey(VK_CAPITAL, false);
  cv_inputKey('B', true);
  got = drain();
  EXPECT_EQ(got.back().wParam, static_cast<WPARAM>('B'));  // caps lock on
  BYTE state[256];
  GetKeyboardState(state);
  state[VK_CAPITAL] = 0;
  SetKeyboardState(state);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
  DestroyWindow(w);
}

TEST_F(Input, AcceleratorsTurnKeysIntoCommands) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  wintest::pump();
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 100}, {FVIRTKEY, VK_F5, 101}, {0, 'q', 102}};
  HACCEL table = CreateAcceleratorTableA(entries, 3);
  ASSERT_GE(table, 0x10000u);
  std::vector<WPARAM> commands;
  wintest::onMessage(w, [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
    if (m == WM_COMMAND) {
      commands.push_back(wp);
      EXPECT_EQ(lp, 0);
    }
    return false;
  });
  auto press = [&](std::initializer_list<UINT> keys) {
    for (UINT k : keys) cv_inputKey(k, true);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) cv_inputKey(*it, false);
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      if (!TranslateAcceleratorA(w, table, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  };
  press({VK_CONTROL, 'S'});
  press({'S'});                 // no Ctrl: no command
  press({VK_SHIFT, VK_CONTROL, 'S'});  // Shift too: no command
  press({VK_F5});
  press({'Q'});                 // the character q
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKELONG(100, 1), MAKELONG(101, 1), MAKELONG(102, 1)}));
  ACCEL copy[4];
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 3);
  EXPECT_EQ(CopyAcceleratorTableA(table, copy, 4), 3);
  EXPECT_EQ(copy[1].cmd, 101);
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  MSG msg{};
  msg.message = WM_KEYDOWN;
  EXPECT_EQ(TranslateAcceleratorA(w, table, &msg), 0);
  DestroyWindow(w);
}

TEST_F(Input, AltF4ClosesThroughSysCommandAndClose) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c = wintest::child(w, "c", 1, 0, 0, 20, 20);
  wintest::pump();
  SetFocus(c);
  log().ignored.insert(log().ignored.end(), {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE,
                                             WM_KILLFOCUS, WM_KEYUP, WM_SYSKEYUP});
  log().take();
  cv_inputKey(VK_MENU, true);
  cv_inputKey(VK_F4, true);
  cv_inputKey(VK_F4, false);
  cv_inputKey(VK_MENU, false);
  drain();
  EXPECT_EQ(log().take(), (Lines{"WM_SYSKEYDOWN c", "WM_SYSKEYDOWN c", "WM_SYSCOMMAND w", "WM_CLOSE w",
                                 "WM_DESTROY w", "WM_DESTROY c", "WM_NCDESTROY c", "WM_NCDESTROY w"}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(Input, AValidationThatRefusesKeepsTheWindow) {
  HWND w = wintest::topLevel("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  wintest::onMessage(w, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CLOSE) return false;
    *r = 0;
    return true;  // the window refuses to close
  });
  SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(w));
  // Alt alone opens the menu: SC_KEYMENU on its release.
  log().take();
  cv_inputKey(VK_MENU, true);
  cv_inputKey(VK_MENU, false);
  drain();
  Lines lines = log().take();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WM_SYSCOMMAND w"), lines.end());
  DestroyWindow(w);
}

TEST_F(Input, DroppedFilesReachAWindowThatAcceptsThem) {
  HWND w = wintest::topLevel("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND c = wintest::child(w, "c", 1, 10, 10, 50, 50);
  wintest::pump();
  const char* files[] = {"/tmp/a.txt", "/tmp/b.dbf"};
  cv_inputDrop(POINT{20, 20}, files, 2);
  EXPECT_TRUE(drain().empty());  // nobody accepts files yet
  DragAcceptFiles(w, 1);
  cv_inputDrop(POINT{20, 30}, files, 2);  // over the child: its parent accepts
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, WM_DROPFILES + 0u);
  const HDROP drop = msg.wParam;
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  char name[64];
  EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 10u);
  EXPECT_EQ(DragQueryFileA(drop, 1, name, sizeof name), 10u);
  EXPECT_STREQ(name, "/tmp/b.dbf");
  EXPECT_EQ(DragQueryFileA(drop, 1, name, 5), 4u);
  EXPECT_STREQ(name, "/tmp");
  POINT at;
  EXPECT_TRUE(DragQueryPoint(drop, &at));
  EXPECT_EQ(at.x, 20);
  EXPECT_EQ(at.y, 30);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  (void)c;
  DestroyWindow(w);
}

}  // namespace
