// The STATIC class: text (left, centred, right, simple, without word wrap), icons,
// bitmaps, filled and framed rectangles and etched lines. Statics are transparent to the
// mouse (HTTRANSPARENT) unless SS_NOTIFY asks for STN_CLICKED and STN_DBLCLK.

#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "platform/win/controls.h"

namespace {

// Implements the STATIC control as a window procedure with a small record per window.
// cv_staticProc attaches the record on the first message it sees, and later messages change the
// font, icon or bitmap in it. Changes that affect the look only invalidate the window; the drawing
// happens in paint, reached through WM_PAINT, which picks what to draw from the style bits.
struct Static : CvWindow::Data {
  HFONT font = 0;
  HICON icon = 0;
  HBITMAP bitmap = 0;
};

// The window's data slot is typed by its base class, so the cast yields null when the window is
// gone or the slot holds another kind of record.
Static* data(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w ? dynamic_cast<Static*>(w->data.get()) : nullptr;
}

UINT kind(DWORD style) { return style & SS_TYPEMASK; }

// An icon named by the text: "#123" or a resource name of the window's module.
HICON iconFromText(CvWindow* w) {
  if (w->text.empty()) return 0;
  if (w->text[0] == '#') return LoadIconA(w->instance, MAKEINTRESOURCEA(static_cast<unsigned>(std::atoi(w->text.c_str() + 1))));
  return LoadIconA(w->instance, w->text.c_str());
}

// Rectangles, frames, etched lines and owner-drawn items are finished in the first switch. Icons,
// bitmaps and text go on to fill the client area with the brush obtained through
// WM_CTLCOLORSTATIC.
void paint(HWND hwnd, HDC hdc) {
  CvWindow* w = cv_win(hwnd);
  Static* s = data(hwnd);
  if (!w || !s) return;
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = w->style;
  const bool disabled = style & WS_DISABLED;
  switch (kind(style)) {
    case SS_BLACKRECT: FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_ETCHEDFRAME: DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT); return;
    case SS_ETCHEDHORZ: DrawEdge(hdc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(hdc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_OWNERDRAW: cv_ctlDrawItem(hwnd, hdc, ODT_STATIC, ODA_DRAWENTIRE, disabled ? ODS_DISABLED : 0); return;
    default: break;
  }
  // Asked for before any text is drawn, because a handler of this message may also set the text
  // and background colours of the DC.
  HBRUSH brush = cv_ctlColour(hwnd, hdc, WM_CTLCOLORSTATIC);
  if (kind(style) == SS_ICON) {
    FillRect(hdc, &r, brush);
    if (s->icon) DrawIcon(hdc, 0, 0, s->icon);
    return;
  }
  if (kind(style) == SS_BITMAP) {
    FillRect(hdc, &r, brush);
    if (s->bitmap) {
      // The bitmap's own size is used, so it is drawn unscaled from the top left corner and
      // clipped by the window.
      BITMAP bm{};
      GetObjectA(s->bitmap, sizeof bm, &bm);
      HDC mem = CreateCompatibleDC(hdc);
      HGDIOBJ old = SelectObject(mem, s->bitmap);
      BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The bitmap must leave the memory DC before that is deleted, as a bitmap can be selected
      // into only one DC at a time.
      SelectObject(mem, old);
      DeleteDC(mem);
    }
    return;
  }
  FillRect(hdc, &r, brush);
  UINT format = DT_EXPANDTABS;
  switch (kind(style)) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    // Without DT_WORDBREAK long lines are not wrapped, but line breaks in the text still start new
    // lines, unlike SS_SIMPLE.
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapping is taken out again for
  // vertically centred text.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  HGDIOBJ oldFont = SelectObject(hdc, cv_ctlFont(s->font));
  cv_ctlText(hdc, w->text, r, format, disabled);
  SelectObject(hdc, oldFont);
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, 1); }

}  // namespace

LRESULT cv_staticProc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  // Made before the switch so that every case can rely on s, whichever message comes first.
  if (!w->data) w->data = std::make_unique<Static>();
  Static* s = data(hwnd);
  if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      // Done before the default handling so that it already sees the sunken edge.
      if (w->style & SS_SUNKEN) w->exStyle |= WS_EX_STATICEDGE;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
      // At creation the window text names the resource to load; for these two types it is not
      // drawn as text.
      if (kind(w->style) == SS_ICON) s->icon = iconFromText(w);
      if (kind(w->style) == SS_BITMAP && !w->text.empty()) {
        s->bitmap = w->text[0] == '#'
                        ? LoadBitmapA(w->instance, MAKEINTRESOURCEA(static_cast<unsigned>(std::atoi(w->text.c_str() + 1))))
                        : LoadBitmapA(w->instance, w->text.c_str());
      }
      return 0;
    case WM_PAINT: cv_ctlPaint(hwnd, paint); return 0;
    // Reports the background as erased, since paint fills it itself; erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST:
      if (!(w->style & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONUP:
      if (w->style & SS_NOTIFY) cv_ctlNotify(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (w->style & SS_NOTIFY) cv_ctlNotify(hwnd, STN_DBLCLK);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wParam);
      if (lParam) redraw(hwnd);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      // The default handling has stored the new text by now, so the icon is loaded from the new
      // name. The window is looked up again in case it went away during that call.
      if ((w = cv_win(hwnd)) && kind(w->style) == SS_ICON) s->icon = iconFromText(w);
      redraw(hwnd);
      return r;
    }
    case WM_ENABLE: redraw(hwnd); return 0;
    case STM_SETICON: {
      // The previous icon goes back to the sender, who can then decide what becomes of it.
      const HICON old = s->icon;
      s->icon = static_cast<HICON>(wParam);
      redraw(hwnd);
      return static_cast<LRESULT>(old);
    }
    case STM_GETICON: return static_cast<LRESULT>(s->icon);
    case STM_SETIMAGE: {
      HANDLE old;
      // Any image type other than IMAGE_BITMAP lands in the icon slot, and STM_GETIMAGE reads by
      // the same rule.
      if (wParam == IMAGE_BITMAP) old = s->bitmap, s->bitmap = static_cast<HBITMAP>(lParam);
      else old = s->icon, s->icon = static_cast<HICON>(lParam);
      redraw(hwnd);
      return static_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return static_cast<LRESULT>(wParam == IMAGE_BITMAP ? s->bitmap : s->icon);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
