// The mouse cursor: the one shown (SetCursor, which the default procedure calls on
// WM_SETCURSOR) and the show count. The images are GDI's; the display shows them.

#include "platform/display/backend.h"
#include "platform/win/user.h"

namespace {

HCURSOR s_cursor = 0;
int s_showCount = 0;

}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = s_cursor;
  if (cursor != s_cursor) {
    s_cursor = cursor;
    cv_display().cursorChanged(s_showCount >= 0 ? cursor : 0);
  }
  return old;
}

HCURSOR GetCursor() { return s_cursor; }

int ShowCursor(BOOL show) {
  const bool wasShown = s_showCount >= 0;
  s_showCount += show ? 1 : -1;
  if (wasShown != (s_showCount >= 0)) cv_display().cursorChanged(s_showCount >= 0 ? s_cursor : 0);
  return s_showCount;
}
