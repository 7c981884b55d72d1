// A small program on the window system: a window with a painted client, a button, a
// static and a one-shot timer. It prints what happens to it, one line per event, so a
// run driven by the headless script and a run driven by xdotool under Xvfb can be
// compared line for line. With --refuse-close the window will not close.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/win/procs.h"
#include "platform/win32.h"

namespace {

// Runs a one-window program whose events are reported as lines on standard output. After main
// registers the class and creates the window, its message loop hands each message to windowProc,
// which does the rest. Creating the window also makes the two child controls and starts the timer;
// the timer and the button later rewrite the static's text. Closing is a chain: WM_CLOSE destroys
// the window, WM_DESTROY posts the quit message, and that ends the loop.
constexpr UINT kButton = 101, kStatic = 102, kTimer = 1;
bool s_refuseClose = false;
int s_presses = 0;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
  // Flushed per line, so a reader on a pipe sees each event at once.
  std::fflush(stdout);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint also validates the update region; without it WM_PAINT would keep coming back.
  HDC hdc = BeginPaint(hwnd, &ps);
  HBRUSH blue = CreateSolidBrush(RGB(0, 128, 255));
  RECT box{20, 70, 160, 150};
  FillRect(hdc, &box, blue);
  DeleteObject(blue);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(hdc, red);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  Ellipse(hdc, 180, 70, 320, 150);
  // The old pen and brush go back first, because a brush must not be deleted while it is selected
  // into a device context.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(red);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  TextOutA(hdc, 20, 160, "Hello, Corvina", 14);
  SelectObject(hdc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT windowProc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateWindowExA(0, "BUTTON", "&Press", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 20, 20, 100, 28, hwnd,
                      kButton, 0, 0);
      CreateWindowExA(0, "STATIC", "Ready", WS_CHILD | WS_VISIBLE | SS_LEFT, 140, 26, 180, 20, hwnd, kStatic, 0, 0);
      SetTimer(hwnd, kTimer, 300, 0);
      say("create");
      return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_TIMER:
      if (wParam == kTimer) {
        // A window timer repeats until it is killed, so this makes it fire once.
        KillTimer(hwnd, kTimer);
        say("timer");
        SetDlgItemTextA(hwnd, kStatic, "Timer fired");
      }
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kButton && HIWORD(wParam) == BN_CLICKED) {
        char text[32];
        std::snprintf(text, sizeof text, "Pressed %d", ++s_presses);
        say("command %u clicked", kButton);
        SetDlgItemTextA(hwnd, kStatic, text);
      }
      return 0;
    case WM_LBUTTONDOWN:
      say("click %d,%d", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // Takes the keyboard focus back from the button, so that typed characters reach this window
      // as WM_CHAR.
      SetFocus(hwnd);
      return 0;
    case WM_CHAR: say("char %c", static_cast<char>(wParam)); return 0;
    case WM_CLOSE:
      say("close");
      // Returning without DestroyWindow keeps the window open and the loop running.
      if (s_refuseClose) return 0;
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      say("destroy");
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) s_refuseClose |= std::strcmp(argv[i], "--refuse-close") == 0;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = cv_procWindow(windowProc);
  wc.hCursor = LoadCursorA(0, MAKEINTRESOURCEA(IDC_ARROW));
  // A system colour index is passed plus one, so that index 0 differs from no brush.
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "WINAPP";
  if (!RegisterClassA(&wc)) return 1;
  HWND hwnd = CreateWindowExA(0, "WINAPP", "Corvina window test", WS_OVERLAPPEDWINDOW, 100, 100, 360, 240, 0, 0, 0, 0);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageA(&msg, 0, 0, 0)) {
    // Turns key presses into the WM_CHAR messages that windowProc reports.
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  say("quit %u", msg.wParam);
  return static_cast<int>(msg.wParam);
}
