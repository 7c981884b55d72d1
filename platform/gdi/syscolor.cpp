// The system colours: a classic table, and one brush per entry that follows it.

#include "platform/gdi/objects.h"

namespace {

constexpr int kColours = 31;

COLORREF s_table[kColours] = {
    RGB(192, 192, 192),  // 0 scroll bar
    RGB(0, 128, 128),    // 1 desktop
    RGB(0, 0, 128),      // 2 active caption
    RGB(128, 128, 128),  // 3 inactive caption
    RGB(192, 192, 192),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(0, 0, 0),        // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(255, 255, 255),  // 9 caption text
    RGB(192, 192, 192),  // 10 active border
    RGB(192, 192, 192),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(0, 0, 128),      // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(192, 192, 192),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(192, 192, 192),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(0, 0, 0),        // 21 3-D dark shadow
    RGB(192, 192, 192),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(192, 192, 192),  // 25 (unused)
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(16, 132, 208),   // 27 active caption gradient
    RGB(181, 181, 181),  // 28 inactive caption gradient
    RGB(0, 0, 128),      // 29 menu highlight
    RGB(192, 192, 192),  // 30 menu bar
};

HBRUSH s_brushes[kColours];
CvBrush* s_brushObjects[kColours];  // keeps them reachable after the handle table is gone

}  // namespace

DWORD GetSysColor(int index) { return index >= 0 && index < kColours ? s_table[index] : 0; }

void cv_sysColorSet(int index, COLORREF color) {
  if (index >= 0 && index < kColours) s_table[index] = color & 0xFFFFFF;
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColours) return 0;
  if (!s_brushes[index]) {
    auto* b = new CvBrush;
    b->style = BS_SOLID;
    b->sysColor = index;
    b->stock = true;
    s_brushObjects[index] = b;
    s_brushes[index] = cv_gdiAdd(b);
  }
  return s_brushes[index];
}
