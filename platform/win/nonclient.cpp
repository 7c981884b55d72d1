// The non-client area: its layout, hit testing and painting.

#include "platform/win/nonclient.h"

#include "platform/gdi/gdi.h"

namespace {

// Works out where a window's frame, caption, buttons, scroll bars and client area lie, and uses
// that one layout for hit testing, painting and the AdjustWindowRect functions. cv_ncLayout goes
// inward from the outer edge in window coordinates, cutting each part off what is left. Hit
// testing and painting compute it afresh but also read the client rectangle stored in the window,
// so that must agree with the current size and styles.
bool hasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// A negative d shrinks the rectangle.
RECT inflate(RECT r, int d) { return RECT{r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// Each font is made on first use and kept in a static through the reference f, so callers must not
// delete it.
HFONT captionFont(bool tool) {
  static HFONT normal = 0, small = 0;
  HFONT& f = tool ? small : normal;
  if (!f) f = CreateFontA(tool ? -10 : -11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  return f;
}

// Two-pixel 3-D frame (raised or sunk) along the inside of r.
void edge(HDC hdc, RECT r, UINT kind) { DrawEdge(hdc, &r, kind, BF_RECT); }

// Draws nested one-pixel frames, each a pixel further in; a width of 0 draws nothing.
void fillFrame(HDC hdc, RECT outer, int width, HBRUSH brush) {
  for (int i = 0; i < width; ++i) {
    FrameRect(hdc, &outer, brush);
    outer = inflate(outer, -1);
  }
}

}  // namespace

CvNcLayout cv_ncLayout(DWORD style, DWORD exStyle, int width, int height) {
  CvNcLayout l;
  // The order sets precedence. WS_CAPTION includes the WS_DLGFRAME bit, so a captioned window
  // without a thick frame gets the 3-pixel dialog frame, not the 1-pixel border.
  if (style & WS_THICKFRAME) l.frame = GetSystemMetrics(SM_CXFRAME), l.sizing = true;
  else if (style & WS_DLGFRAME || exStyle & WS_EX_DLGMODALFRAME) l.frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) l.frame = GetSystemMetrics(SM_CXBORDER);
  RECT inner{l.frame, l.frame, width - l.frame, height - l.frame};
  if (hasCaption(style)) {
    const bool tool = exStyle & WS_EX_TOOLWINDOW;
    const int h = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The caption stops one pixel short of its height; cv_ncPaint fills that last row as a
    // separating line.
    l.caption = RECT{inner.left, inner.top, inner.right, inner.top + h - 1};
    inner.top += h;
    const int bh = h - 5, bw = bh + 2;  // 14 x 16 for the normal caption
    // Buttons are placed from the right. In a 200-pixel window with a 4-pixel frame, close spans
    // 178 to 194, maximise 160 to 176 and minimise 144 to 160, the last two touching.
    int right = l.caption.right - 2;
    const int top = l.caption.top + 2;
    if (style & WS_SYSMENU) {
      l.closeButton = RECT{right - bw, top, right, top + bh};
      right = l.closeButton.left - 2;
      // Either style brings both buttons; the one not asked for is drawn disabled.
      if (!tool && style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        l.maxButton = RECT{right - bw, top, right, top + bh};
        l.minButton = RECT{l.maxButton.left - bw, top, l.maxButton.left, top + bh};
        l.minEnabled = style & WS_MINIMIZEBOX;
        l.maxEnabled = style & WS_MAXIMIZEBOX;
      } else if (exStyle & WS_EX_CONTEXTHELP) {
        l.helpButton = RECT{right - bw, top, right, top + bh};
      }
      if (!tool && !(exStyle & WS_EX_DLGMODALFRAME)) {
        const int s = GetSystemMetrics(SM_CXSMICON);
        const int y = l.caption.top + (l.caption.bottom - l.caption.top - s) / 2;
        l.sysIcon = RECT{l.caption.left + 2, y, l.caption.left + 2 + s, y + s};
      }
    }
  }
  if (exStyle & WS_EX_CLIENTEDGE) l.edgeWidth = GetSystemMetrics(SM_CXEDGE);
  else if (exStyle & WS_EX_STATICEDGE) l.edgeWidth = 1;
  // Taken before the edge is cut off, so it covers the edge itself; scroll bars and client lie
  // inside it.
  l.edge = inner;
  inner = inflate(inner, -l.edgeWidth);
  if (style & WS_VSCROLL) {
    l.vscroll = RECT{inner.right - GetSystemMetrics(SM_CXVSCROLL), inner.top, inner.right, inner.bottom};
    inner.right = l.vscroll.left;
  }
  if (style & WS_HSCROLL) {
    l.hscroll = RECT{inner.left, inner.bottom - GetSystemMetrics(SM_CYHSCROLL), inner.right, inner.bottom};
    inner.bottom = l.hscroll.top;
    // With both bars, the vertical one is shortened to end above the horizontal one, and the grip
    // fills the corner between them.
    if (style & WS_VSCROLL) {
      l.vscroll.bottom = inner.bottom;
      l.grip = RECT{l.vscroll.left, inner.bottom, l.vscroll.right, l.hscroll.bottom};
    }
  }
  // A window too small for its parts gets an empty client area, never a negative size.
  if (inner.right < inner.left) inner.right = inner.left;
  if (inner.bottom < inner.top) inner.bottom = inner.top;
  l.client = inner;
  return l;
}

RECT cv_ncClientFor(const CvWindow* w, int width, int height) {
  if (w->style & WS_MINIMIZE && cv_winIsTopLevel(w)) {
    // A minimised window is all caption.
    CvNcLayout l = cv_ncLayout(w->style & ~(WS_VSCROLL | WS_HSCROLL), w->exStyle, width, height);
    return RECT{l.client.left, l.client.top, l.client.left, l.client.top};
  }
  return cv_ncLayout(w->style, w->exStyle, width, height).client;
}

int cv_ncHitTest(CvWindow* w, POINT screen) {
  const POINT o = cv_winOrigin(w);
  const POINT p{screen.x - o.x, screen.y - o.y};
  const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
  if (PtInRect(&w->client, p)) return HTCLIENT;
  const CvNcLayout l = cv_ncLayout(w);
  // Buttons and icon lie inside the caption rectangle, so they must be tested before it. Parts the
  // window lacks are empty rectangles and match no point.
  if (PtInRect(&l.closeButton, p)) return HTCLOSE;
  if (PtInRect(&l.maxButton, p)) return HTMAXBUTTON;
  if (PtInRect(&l.minButton, p)) return HTMINBUTTON;
  if (PtInRect(&l.helpButton, p)) return HTHELP;
  if (PtInRect(&l.sysIcon, p)) return HTSYSMENU;
  if (PtInRect(&l.caption, p)) return HTCAPTION;
  if (PtInRect(&l.vscroll, p)) return HTVSCROLL;
  if (PtInRect(&l.hscroll, p)) return HTHSCROLL;
  // In a sizing window the corner between the scroll bars drags like the bottom right of the
  // frame.
  if (PtInRect(&l.grip, p)) return l.sizing ? HTBOTTOMRIGHT : HTNOWHERE;
  const RECT inside = inflate(RECT{0, 0, width, height}, -l.frame);
  if (l.frame && !PtInRect(&inside, p)) {
    if (!l.sizing || w->style & WS_MAXIMIZE) return HTBORDER;
    // Corners reach as far along the edges as a caption is high.
    const int corner = GetSystemMetrics(SM_CYCAPTION) + l.frame;
    // With a 19-pixel caption and a 4-pixel frame, corner is 23: in a 200-pixel-wide window the
    // top edge gives HTTOPLEFT at x = 10 and HTTOP at x = 50.
    const bool left = p.x < corner, right = p.x >= width - corner;
    const bool top = p.y < corner, bottom = p.y >= height - corner;
    if (p.y < l.frame) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= height - l.frame) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < l.frame) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    // Top, bottom and left are ruled out by now, so the point is on the right edge.
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // What remains lies inside the frame but in no part, such as the line under the caption or the
  // client edge.
  return HTBORDER;
}

void cv_ncSetPressed(CvWindow* w, int button) {
  // An unchanged state returns early, which avoids needless repainting.
  if (w->pressedButton == button) return;
  w->pressedButton = button;
  cv_ncPaint(w);
}

void cv_ncPaint(CvWindow* w) {
  const HWND hwnd = w->handle;
  const CvNcLayout l = cv_ncLayout(w);
  if (l.frame == 0 && cv_rectEmpty(l.caption) && l.edgeWidth == 0 && cv_rectEmpty(l.vscroll) &&
      cv_rectEmpty(l.hscroll)) {
    return;
  }
  HDC hdc = GetWindowDC(hwnd);
  if (!hdc) return;
  // The client area is cut out of the clip so that nothing below can paint over its contents.
  ExcludeClipRect(hdc, w->client.left, w->client.top, w->client.right, w->client.bottom);
  const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  const RECT all{0, 0, width, height};
  const bool active = w->ncActive;

  if (l.frame == 1) {
    FrameRect(hdc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
  } else if (l.frame >= 3) {
    edge(hdc, all, EDGE_RAISED);
    // The raised edge takes the outer two pixels and the fill the rest: two of a 4-pixel frame,
    // one of a 3-pixel one.
    fillFrame(hdc, inflate(all, -2), l.frame - 2,
              GetSysColorBrush(l.sizing ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE));
  }
  if (!cv_rectEmpty(l.caption)) {
    FillRect(hdc, &l.caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNFACE));
    int textLeft = l.caption.left + 2;
    if (!cv_rectEmpty(l.sysIcon)) {
      HICON icon = w->iconSmall ? w->iconSmall : w->iconBig ? w->iconBig : w->cls->icon;
      if (!icon) icon = LoadIconA(0, MAKEINTRESOURCEA(IDI_APPLICATION));
      DrawIconEx(hdc, l.sysIcon.left, l.sysIcon.top, icon, l.sysIcon.right - l.sysIcon.left,
                 l.sysIcon.bottom - l.sysIcon.top, 0, 0, DI_NORMAL);
      textLeft = l.sysIcon.right + 2;
    }
    int textRight = l.caption.right - 2;
    // The text ends two pixels left of the leftmost button present.
    for (const RECT* b : {&l.closeButton, &l.maxButton, &l.minButton, &l.helpButton}) {
      if (!cv_rectEmpty(*b) && b->left - 2 < textRight) textRight = b->left - 2;
    }
    RECT text{textLeft, l.caption.top, textRight, l.caption.bottom};
    HGDIOBJ oldFont = SelectObject(hdc, captionFont(w->exStyle & WS_EX_TOOLWINDOW));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(hdc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, oldFont);
    // pressedButton holds a hit-test code, so each button compares it with its own.
    auto button = [&](const RECT& r, UINT kind, int hit, bool enabled) {
      if (cv_rectEmpty(r)) return;
      RECT b = r;
      UINT state = kind | cv_flagIf(w->pressedButton == hit, DFCS_PUSHED) | cv_flagIf(!enabled, DFCS_INACTIVE);
      DrawFrameControl(hdc, &b, DFC_CAPTION, state);
    };
    button(l.closeButton, DFCS_CAPTIONCLOSE, HTCLOSE, !(w->cls->style & CS_NOCLOSE));
    button(l.maxButton, w->style & WS_MAXIMIZE ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX, HTMAXBUTTON, l.maxEnabled);
    button(l.minButton, w->style & WS_MINIMIZE ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, HTMINBUTTON, l.minEnabled);
    button(l.helpButton, DFCS_CAPTIONHELP, HTHELP, true);
  }
  if (l.edgeWidth == 2) edge(hdc, l.edge, EDGE_SUNKEN);
  else if (l.edgeWidth == 1) DrawEdge(hdc, const_cast<RECT*>(&l.edge), BDR_SUNKENOUTER, BF_RECT);
  // scrollPressed is indexed 1 for the vertical bar and 0 for the horizontal.
  if (!cv_rectEmpty(l.vscroll)) cv_scrollDraw(hdc, l.vscroll, true, w->vscroll, w->scrollPressed[1]);
  if (!cv_rectEmpty(l.hscroll)) cv_scrollDraw(hdc, l.hscroll, false, w->hscroll, w->scrollPressed[0]);
  if (!cv_rectEmpty(l.grip)) FillRect(hdc, &l.grip, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(hwnd, hdc);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return 0;
  // The frame's parts have fixed sizes: measure them once on a large window.
  constexpr int kProbe = 1000;
  // The probe must be large enough that no part is clamped. With a thick frame and caption the
  // client runs from (4, 23) to (996, 996), so the rectangle grows by 23 at the top and 4 on the
  // other sides.
  const CvNcLayout l = cv_ncLayout(style, exStyle, kProbe, kProbe);
  rect->left -= l.client.left;
  rect->top -= l.client.top;
  rect->right += kProbe - l.client.right;
  rect->bottom += kProbe - l.client.bottom;
  return 1;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
