// System metrics (a classic set at 96 dpi; the screen's size is the display's) and
// SetSysColors over GDI's colour table.

#include "platform/display/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/win/window.h"

// Answers metric queries from fixed pixel sizes, or from the display's current screen size, and
// replaces system colours. The non-client layout takes its frame, caption and scroll bar sizes
// from here, so a changed number moves painting, hit testing and client areas together. An index
// without a case gives 0.
int GetSystemMetrics(int index) {
  const SIZE screen = cv_display().screenSize();
  switch (index) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFULLSCREEN: return screen.cx;
    case SM_CYFULLSCREEN: return screen.cy - 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_DEBUG: case SM_SWAPBUTTON: case SM_MENUDROPALIGNMENT: return 0;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    // The 8 is a 4-pixel sizing frame on both sides: an 800-pixel screen gives 808.
    case SM_CXMAXIMIZED: return screen.cx + 8;
    case SM_CYMAXIMIZED: return screen.cy + 8;
    default: return 0;
  }
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours) {
  if (count <= 0 || !indexes || !colours) return 0;
  for (int i = 0; i < count; ++i) {
    // An index out of range is skipped while the others still apply; the mask drops the byte above
    // the RGB values.
    if (indexes[i] >= 0 && indexes[i] < COLOR_COUNT) cv_sysColorSet(indexes[i], colours[i] & 0xFFFFFF);
  }
  // Windows hear of the change before they are invalidated, so those that cache brushes can renew
  // them before repainting.
  SendMessageA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  for (CvWindow* t : cv_winDesktop()->children) {
    RedrawWindow(t->handle, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return 1;
}
