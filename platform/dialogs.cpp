// MessageBoxA, ChooseColorA, MessageBeep and GetActiveWindow over the display backend.

#include <unistd.h>

#include "platform/display.h"
#include "platform/win32.h"

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  return cv_displayMessageBox(text ? text : "", caption ? caption : "Error", type);
}

BOOL ChooseColorA(CHOOSECOLORA* choose) {
  if (!choose) return 0;
  COLORREF result = 0;
  if (!cv_displayChooseColor(choose->rgbResult, choose->Flags, &result)) return 0;
  choose->rgbResult = result;
  return 1;
}

BOOL MessageBeep(UINT) {
  if (::isatty(1)) {
    static const char bell = '\a';
    (void)!::write(1, &bell, 1);
  }
  return 1;
}

// No window system yet: there is never an active window.
HWND GetActiveWindow() { return 0; }
