// Shared pieces of the window-system tests.

#include "tests/platform/win_fixture.h"

#include <cstdio>

namespace wintest {

namespace {

// Windows of one logging class share a procedure that logs each message, offers it to the window's
// handler, and falls back to the default procedure. Handlers sit in a map by window handle, and
// one spare slot holds the handler for a window that does not exist yet. The creation helpers set
// a pending label first, so messages sent during creation are already logged by name. The fixture
// resets logging before a test and drops handlers after it.
std::map<HWND, Handler> s_handlers;
Handler s_next;

LRESULT logProc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The waiting handler is claimed once, by the first window to get WM_NCCREATE, so windows
  // created later do not inherit it.
  if (message == WM_NCCREATE && s_next) {
    s_handlers[hwnd] = s_next;
    s_next = nullptr;
  }
  log().add(hwnd, message);
  auto it = s_handlers.find(hwnd);
  if (it != s_handlers.end()) {
    // Called through a copy, because a handler may call onMessage for its own window and replace
    // the stored function while it runs.
    Handler h = it->second;
    LRESULT result = 0;
    if (h(hwnd, message, wParam, lParam, &result)) return result;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

std::string messageName(UINT m) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_GETDLGCODE, "WM_GETDLGCODE"}, {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_DROPFILES, "WM_DROPFILES"}, {WM_USER, "WM_USER"}, {WM_USER + 1, "WM_USER+1"}, {WM_USER + 2, "WM_USER+2"},
      {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"}, {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"}, {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
      {WM_SETFONT, "WM_SETFONT"}, {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"}, {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
  };
  auto it = names.find(m);
  if (it != names.end()) return it->second;
  char buffer[16];
  // Unlisted numbers print as at least four hex digits: WM_USER + 3 gives "0x0403".
  std::snprintf(buffer, sizeof buffer, "0x%04x", m);
  return buffer;
}

void Log::add(HWND hwnd, UINT message) {
  if (!on) return;
  for (UINT m : ignored) {
    if (m == message) return;
  }
  auto it = labels.find(hwnd);
  // An unlabelled window that gets a message during a creation takes the pending label; its handle
  // has not been returned to the creator yet.
  if (it == labels.end() && !pending.empty()) it = labels.emplace(hwnd, pending).first;
  lines.push_back(messageName(message) + " " + (it == labels.end() ? std::to_string(hwnd) : it->second));
}

std::vector<std::string> Log::take() {
  std::vector<std::string> out;
  out.swap(lines);
  return out;
}

Log& log() {
  static Log l;
  return l;
}

void onMessage(HWND hwnd, Handler handler) { s_handlers[hwnd] = std::move(handler); }
void onNextWindow(Handler handler) { s_next = std::move(handler); }

void registerLogClass() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = cv_procWindow(logProc);
  // A system colour is passed as a brush by its index plus one, since zero would mean no brush.
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "LOGWND";
  ASSERT_NE(RegisterClassA(&wc), 0);
}

HWND topLevel(const char* label, DWORD style, int x, int y, int w, int h, HWND owner) {
  registerLogClass();
  log().pending = label;
  HWND hwnd = CreateWindowExA(0, "LOGWND", label, style, x, y, w, h, owner, 0, 0, 0);
  log().pending.clear();
  // Assignment also replaces a label left by an earlier window with the same handle value, which
  // the emplace in add would keep.
  if (hwnd) log().labels[hwnd] = label;
  return hwnd;
}

HWND child(HWND parent, const char* label, UINT id, int x, int y, int w, int h, DWORD style) {
  registerLogClass();
  log().pending = label;
  HWND hwnd = CreateWindowExA(0, "LOGWND", label, WS_CHILD | style, x, y, w, h, parent, id, 0, 0);
  log().pending.clear();
  if (hwnd) log().labels[hwnd] = label;
  return hwnd;
}

// Messages posted during dispatch are handled and counted too, including characters that
// TranslateMessage makes from key presses.
int pump() {
  MSG msg;
  int n = 0;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++n;
  }
  return n;
}

void WinTest::SetUp() {
  backend = new Backend;
  cv_displaySet(backend);
  cv_clockSetVirtual(true);
  // Discards lines left over from earlier tests, as the log lives as long as the process.
  log().take();
  log().on = true;
  log().ignored.clear();
}

void WinTest::TearDown() {
  log().on = false;
  // Handlers may capture locals of the test body, which are gone by now, so none may run again.
  s_handlers.clear();
  s_next = nullptr;
}

}  // namespace wintest
