// Helpers the built-in controls share.

#include "platform/win/controls.h"

#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/messages.h"

HBRUSH cv_ctlColour(HWND control, HDC hdc, UINT message) {
  HWND parent = GetParent(control);
  HBRUSH brush = 0;
  // In Win32 GetParent can also return the owner of a popup, so the style decides whether the
  // parent is asked.
  if (parent && GetWindowLongA(control, GWL_STYLE) & WS_CHILD) {
    brush = static_cast<HBRUSH>(SendMessageA(parent, message, hdc, static_cast<LPARAM>(control)));
  }
  if (!brush) brush = static_cast<HBRUSH>(DefWindowProcA(control, message, hdc, static_cast<LPARAM>(control)));
  return brush;
}

HFONT cv_ctlFont(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

RECT cv_ctlText(HDC hdc, const std::string& text, RECT area, UINT format, bool disabled) {
  // Measuring works on a copy, because DT_CALCRECT changes the rectangle and the drawing below
  // needs the whole area.
  RECT measured = area;
  DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  // DT_CALCRECT keeps left and top: place the measured box as the format aligns the text.
  const int w = measured.right - measured.left, h = measured.bottom - measured.top;
  RECT box{area.left, area.top, area.left + w, area.top + h};
  // A text 40 wide in an area 100 wide moves right by 30 when centred and by 60 when
  // right-aligned.
  if (format & DT_CENTER) OffsetRect(&box, (area.right - area.left - w) / 2, 0);
  else if (format & DT_RIGHT) OffsetRect(&box, area.right - area.left - w, 0);
  // Vertical alignment counts only together with DT_SINGLELINE, the same condition DrawText
  // applies.
  if (format & DT_SINGLELINE && format & DT_VCENTER) OffsetRect(&box, 0, (area.bottom - area.top - h) / 2);
  else if (format & DT_SINGLELINE && format & DT_BOTTOM) OffsetRect(&box, 0, area.bottom - area.top - h);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  // The highlight copy goes down first, one pixel right and down, and the grey text covers it; in
  // the other order the highlight would hide the grey.
  if (disabled) {
    const COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shadow = area;
    OffsetRect(&shadow, 1, 1);
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &area, format);
    SetTextColor(hdc, old);
  } else {
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &area, format);
  }
  SetBkMode(hdc, oldMode);
  return box;
}

void cv_ctlDrawItem(HWND control, HDC hdc, UINT type, UINT action, UINT state) {
  HWND parent = GetParent(control);
  if (!parent) return;
  // The record is written field by field at fixed offsets with 32-bit handles, so its layout does
  // not depend on the host's pointer size. The rectangle fills bytes 28 to 43.
  unsigned char record[48] = {};
  RECT r;
  GetClientRect(control, &r);
  const UINT id = static_cast<UINT>(GetDlgCtrlID(control));
  cv_put32(record, 0, type);
  cv_put32(record, 4, id);
  cv_put32(record, 8, 0);
  cv_put32(record, 12, action);
  cv_put32(record, 16, state);
  cv_put32(record, 20, control);
  cv_put32(record, 24, hdc);
  cv_putRect(record, 28, r);
  cv_put32(record, 44, 0);
  // The record lives in this stack frame, so its address is good only until SendMessageA returns.
  CvAddrScope scope(record, sizeof record, false);
  SendMessageA(parent, WM_DRAWITEM, id, static_cast<LPARAM>(scope.address()));
}

void cv_ctlPaint(HWND control, void (*paint)(HWND, HDC)) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(control, &ps);
  // Without a device context the painting is skipped, but EndPaint still pairs with BeginPaint.
  if (hdc) paint(control, hdc);
  EndPaint(control, &ps);
}

void cv_ctlNotify(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (parent) SendMessageA(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(control), code), static_cast<LPARAM>(control));
}
