// Window scroll bars: their state (the Set/GetScroll* calls), layout, drawing, and the
// press on an arrow, the track or the thumb (WM_VSCROLL / WM_HSCROLL with SB_* codes,
// repeating under the capture while the button stays down).

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/nonclient.h"
#include "platform/win/record.h"

namespace {

// Keeps, draws and tracks the scroll bars that belong to a window's frame, whose state lives in
// the window's hscroll and vscroll records. cv_scrollParts turns a record into rectangles, and
// drawing, hit testing and thumb dragging all use it, so they agree on where the parts are. A
// press enters cv_scrollTrack, which finds the part, runs cv_trackLoop and sends scroll messages;
// it never changes pos, which is left to the window's handler. SetScrollPos and SetScrollRange go
// through SetScrollInfo, which clamps the position and shows or hides the bar. With SB_CTL the
// calls become messages to a control.
enum Part { kNone = 0, kArrow1, kArrow2, kPage1, kPage2, kThumb };

// The largest position the thumb can reach.
int topPos(const CvScrollBar& s) { return s.max - std::max(static_cast<int>(s.page) - 1, 0); }

int along(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }

// Cuts a slice of the bar at full thickness, with from and to counted from the bar's start: for a
// vertical bar {100, 20, 116, 220}, 0 to 16 gives {100, 20, 116, 36}.
RECT span(const RECT& bar, bool vertical, int from, int to) {
  return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                  : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
}

HBRUSH trackBrush() {
  // The classic track: a one-pixel checker of the highlight and face colours.
  static HBRUSH brush = 0;
  // Built on first use and kept for later paints, so callers must not delete it.
  if (!brush) {
    static const WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
  }
  return brush;
}

// Null for a dead window and for any bar but SB_HORZ and SB_VERT. SB_CTL has no record here, so
// callers deal with it first.
CvScrollBar* barOf(HWND hwnd, int bar) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return nullptr;
  return bar == SB_HORZ ? &w->hscroll : bar == SB_VERT ? &w->vscroll : nullptr;
}

void redrawFrame(HWND hwnd) {
  if (CvWindow* w = cv_win(hwnd); w && cv_winShown(w)) cv_ncPaint(w);
}

// Shows or hides a window's bar by its style bit; the client changes size.
void showBar(HWND hwnd, int bar, bool show) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return;
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // Stopping when nothing changes spares the window a frame recalculation on every SetScrollInfo
  // call.
  if (style == w->style) return;
  w->style = style;
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Lays the fields out as the 28-byte record that the SBM_ messages carry. The size field is always
// 28, whatever cbSize the caller gave.
void putInfo(unsigned char* p, const SCROLLINFO& i) {
  cv_put32(p, 0, 28);
  cv_put32(p, 4, i.fMask);
  cv_put32(p, 8, static_cast<uint32_t>(i.nMin));
  cv_put32(p, 12, static_cast<uint32_t>(i.nMax));
  cv_put32(p, 16, i.nPage);
  cv_put32(p, 20, static_cast<uint32_t>(i.nPos));
  cv_put32(p, 24, static_cast<uint32_t>(i.nTrackPos));
}

}  // namespace

CvScrollParts cv_scrollParts(const RECT& bar, bool vertical, const CvScrollBar& info) {
  CvScrollParts p;
  const int length = along(bar, vertical);
  // Each arrow gets at most half the bar so that the two cannot overlap: a 20-pixel bar with
  // 16-pixel arrows gets 10 for each and an empty track.
  const int arrow = std::min(vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
  p.up = span(bar, vertical, 0, arrow);
  p.down = span(bar, vertical, length - arrow, length);
  p.track = span(bar, vertical, arrow, length - arrow);
  // Enabled means there is somewhere to scroll. With 0..99 and a page of 100 the top position is
  // 0, so the bar is disabled.
  p.enabled = topPos(info) > info.min;
  const int trackLength = length - 2 * arrow;
  if (!p.enabled || trackLength <= 0) return p;
  // The thumb takes the share of the track that the page takes of the range: track 168, page 10,
  // range 0..99 gives 16 pixels. The product is 64-bit so that large ranges do not overflow it.
  int thumb = info.page ? static_cast<int>(static_cast<long long>(trackLength) * info.page / (info.max - info.min + 1))
                        : GetSystemMetrics(SM_CYVTHUMB);
  // Keeps the thumb large enough to grab when the page is a tiny part of the range.
  thumb = std::max(thumb, 8);
  if (thumb > trackLength) return p;  // no room for a thumb
  const int range = topPos(info) - info.min;
  // Maps min to the track's start and the top position to trackLength - thumb: with track 168,
  // thumb 16 and range 90, position 45 lands at 152 * 45 / 90 = 76. The range cannot be zero here
  // because disabled bars have already returned.
  const int offset = static_cast<int>(static_cast<long long>(trackLength - thumb) * (info.pos - info.min) / range);
  p.thumb = span(bar, vertical, arrow + offset, arrow + offset + thumb);
  return p;
}

// The pressed argument is a Part value; it pushes in an arrow or darkens one side of the track.
void cv_scrollDraw(HDC hdc, const RECT& bar, bool vertical, const CvScrollBar& info, int pressed) {
  const CvScrollParts p = cv_scrollParts(bar, vertical, info);
  const UINT inactive = cv_flagIf(!p.enabled, DFCS_INACTIVE);
  RECT up = p.up, down = p.down;
  DrawFrameControl(hdc, &up, DFC_SCROLL,
                   static_cast<UINT>(vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive | cv_flagIf(pressed == kArrow1, DFCS_PUSHED));
  DrawFrameControl(hdc, &down, DFC_SCROLL,
                   static_cast<UINT>(vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive | cv_flagIf(pressed == kArrow2, DFCS_PUSHED));
  if (cv_rectEmpty(p.track)) return;
  // A monochrome pattern brush takes its two colours from the text and background colours of the
  // DC, so they are set before the fills and put back at the end.
  const COLORREF oldText = SetTextColor(hdc, GetSysColor(COLOR_BTNFACE));
  const COLORREF oldBk = SetBkColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
  const bool dither = GetSysColor(COLOR_SCROLLBAR) == GetSysColor(COLOR_BTNFACE);
  HBRUSH track = dither ? trackBrush() : GetSysColorBrush(COLOR_SCROLLBAR);
  // The thumb is empty when the bar is disabled or the track is too short, and the track is then
  // filled in one piece.
  if (cv_rectEmpty(p.thumb)) {
    FillRect(hdc, &p.track, track);
  } else {
    // The track is filled in two pieces around the thumb so that the side being paged can have its
    // own colour.
    RECT before = vertical ? RECT{bar.left, p.track.top, bar.right, p.thumb.top}
                           : RECT{p.track.left, bar.top, p.thumb.left, bar.bottom};
    RECT after = vertical ? RECT{bar.left, p.thumb.bottom, bar.right, p.track.bottom}
                          : RECT{p.thumb.right, bar.top, p.track.right, bar.bottom};
    FillRect(hdc, &before, pressed == kPage1 ? GetSysColorBrush(COLOR_3DDKSHADOW) : track);
    FillRect(hdc, &after, pressed == kPage2 ? GetSysColorBrush(COLOR_3DDKSHADOW) : track);
    RECT thumb = p.thumb;
    FillRect(hdc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT);
  }
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBk);
}

namespace {

// What a press needs across callbacks, handed over as the loop's context. It holds the handle and
// not a CvWindow pointer because a scroll handler may destroy the window; each callback looks the
// window up again.
struct Track {
  HWND hwnd;
  bool vertical;
  int part;
  POINT grab;       // where the thumb was taken, relative to its start
  // The last position reported, starting at the current one; moves that map to the same position
  // send nothing.
  int lastTrack;
  bool inside = true;
};

RECT barRect(CvWindow* w, bool vertical) {
  const CvNcLayout l = cv_ncLayout(w);
  return vertical ? l.vscroll : l.hscroll;
}

// The bar's rectangles are relative to the window's origin, so the screen point is shifted first.
// The thumb is tested before the track because it lies inside it.
int partAt(CvWindow* w, bool vertical, POINT screen) {
  const POINT o = cv_winOrigin(w);
  const POINT p{screen.x - o.x, screen.y - o.y};
  const RECT bar = barRect(w, vertical);
  const CvScrollParts parts = cv_scrollParts(bar, vertical, vertical ? w->vscroll : w->hscroll);
  if (PtInRect(&parts.up, p)) return kArrow1;
  if (PtInRect(&parts.down, p)) return kArrow2;
  if (PtInRect(&parts.thumb, p)) return kThumb;
  if (PtInRect(&parts.track, p)) {
    // With no thumb there is no before or after, so a press on the track does nothing.
    if (cv_rectEmpty(parts.thumb)) return kNone;
    return (vertical ? p.y < parts.thumb.top : p.x < parts.thumb.left) ? kPage1 : kPage2;
  }
  return kNone;
}

// Horizontal bars use these codes too, since SB_LINELEFT and its kin have the same values. Callers
// pass only arrows and page areas, which leaves kPage2 for the default.
UINT codeOf(int part) {
  switch (part) {
    case kArrow1: return SB_LINEUP;
    case kArrow2: return SB_LINEDOWN;
    case kPage1: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

// Only the low 16 bits of the position fit in wParam: 70000 arrives as 4464. A handler with a
// larger range can read the full value through GetScrollInfo with SIF_TRACKPOS.
void send(const Track& t, UINT code, int pos) {
  SendMessageA(t.hwnd, t.vertical ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, static_cast<unsigned>(pos)), 0);
}

void setPressed(const Track& t, int part) {
  if (CvWindow* w = cv_win(t.hwnd)) {
    int& slot = w->scrollPressed[t.vertical ? 1 : 0];
    // Repainting only on a change keeps mouse moves within one part from redrawing the frame.
    if (slot != part) {
      slot = part;
      redrawFrame(t.hwnd);
    }
  }
}

}  // namespace

// Runs until the press ends. After the first message goes out, w and info may be stale, so later
// code uses only t.hwnd and checks that it still exists.
void cv_scrollTrack(CvWindow* w, bool vertical, POINT screen) {
  Track t{w->handle, vertical, partAt(w, vertical, screen), {}, 0};
  if (t.part == kNone) return;
  const CvScrollBar& info = vertical ? w->vscroll : w->hscroll;
  if (!cv_scrollParts(barRect(w, vertical), vertical, info).enabled) return;
  CvTrack loop;
  loop.context = &t;
  if (t.part == kThumb) {
    const CvScrollParts parts = cv_scrollParts(barRect(w, vertical), vertical, info);
    const POINT o = cv_winOrigin(w);
    // Remembering where the thumb was taken keeps it from jumping to put its start under the
    // pointer.
    t.grab = POINT{screen.x - o.x - parts.thumb.left, screen.y - o.y - parts.thumb.top};
    t.lastTrack = info.pos;
    setPressed(t, kThumb);
    loop.move = [](POINT p, void* c) {
      auto* tr = static_cast<Track*>(c);
      CvWindow* win = cv_win(tr->hwnd);
      if (!win) return;
      CvScrollBar& s = tr->vertical ? win->vscroll : win->hscroll;
      // Laid out afresh on each move, because the handler may have changed the range, page or
      // position since the last one.
      const CvScrollParts parts = cv_scrollParts(barRect(win, tr->vertical), tr->vertical, s);
      const POINT o = cv_winOrigin(win);
      const int thumb = along(parts.thumb, tr->vertical);
      const int room = along(parts.track, tr->vertical) - thumb;
      const int at = tr->vertical ? p.y - o.y - tr->grab.y - parts.track.top : p.x - o.x - tr->grab.x - parts.track.left;
      const int range = topPos(s) - s.min;
      // The inverse of the offset in cv_scrollParts, rounded to nearest by adding room / 2: with
      // min 0, room 152 and range 90, pixel 77 gives (6930 + 76) / 152 = 46, where truncating
      // would give 45.
      const int pos = room > 0 ? s.min + static_cast<int>((static_cast<long long>(std::clamp(at, 0, room)) * range + room / 2) / room)
                               : s.min;
      if (pos != tr->lastTrack) {
        tr->lastTrack = pos;
        // Stored before the message goes out so that the handler can already read it in full.
        s.trackPos = pos;
        send(*tr, SB_THUMBTRACK, pos);
      }
    };
    cv_trackLoop(t.hwnd, loop, nullptr);
    if (IsWindow(t.hwnd)) send(t, SB_THUMBPOSITION, t.lastTrack);
  } else {
    setPressed(t, t.part);
    // The first step is sent at once; repeats start after 400 ms and then come every 50 ms.
    send(t, codeOf(t.part), 0);
    loop.firstDelay = 400;
    loop.repeatEvery = 50;
    loop.move = [](POINT p, void* c) {
      auto* tr = static_cast<Track*>(c);
      CvWindow* win = cv_win(tr->hwnd);
      if (!win) return;
      // Sliding off the pressed part releases its look and pauses the repeat; sliding back resumes
      // both.
      tr->inside = partAt(win, tr->vertical, p) == tr->part;
      setPressed(*tr, tr->inside ? tr->part : kNone);
    };
    loop.repeat = [](void* c) {
      auto* tr = static_cast<Track*>(c);
      if (tr->inside) send(*tr, codeOf(tr->part), 0);
    };
    cv_trackLoop(t.hwnd, loop, nullptr);
  }
  if (IsWindow(t.hwnd)) {
    setPressed(t, kNone);
    send(t, SB_ENDSCROLL, 0);
  }
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) {
    unsigned char record[28];
    putInfo(record, *info);
    // LPARAM is 32 bits and cannot hold a pointer, so the scope lends the record an address that
    // fits. It must stay alive until SendMessageA returns.
    CvAddrScope scope(record, sizeof record);
    return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, static_cast<LPARAM>(scope.address())));
  }
  CvScrollBar* s = barOf(hwnd, bar);
  if (!s) return 0;
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax < info->nMin ? info->nMin : info->nMax;
  }
  // Follows the range because the cap depends on it: 0..99 allows a page of at most 100.
  if (info->fMask & SIF_PAGE) s->page = std::min<UINT>(info->nPage, static_cast<UINT>(s->max - s->min + 1));
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  // Clamped even without SIF_POS, since a new range or page can strand the old position: 95 in
  // 0..99 becomes 90 when the page is 10. The inner max keeps the upper bound from falling below
  // min, which std::clamp does not allow.
  s->pos = std::clamp(s->pos, s->min, std::max(s->min, topPos(*s)));
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    const bool usable = topPos(*s) > s->min;
    // An unusable bar is hidden, unless SIF_DISABLENOSCROLL asks for it to stay, in which case it
    // is drawn disabled.
    if (usable || !(info->fMask & SIF_DISABLENOSCROLL)) showBar(hwnd, bar, usable);
  }
  if (redraw) redrawFrame(hwnd);
  return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return 0;
  if (bar == SB_CTL) {
    unsigned char record[28];
    // The record starts with the caller's own values, so fields the control leaves alone come back
    // unchanged.
    putInfo(record, *info);
    CvAddrScope scope(record, sizeof record);
    if (!SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, static_cast<LPARAM>(scope.address()))) return 0;
    info->nMin = cv_getS32(record, 8);
    info->nMax = cv_getS32(record, 12);
    info->nPage = cv_get32(record, 16);
    info->nPos = cv_getS32(record, 20);
    info->nTrackPos = cv_getS32(record, 24);
    return 1;
  }
  CvScrollBar* s = barOf(hwnd, bar);
  if (!s) return 0;
  if (info->fMask & SIF_RANGE) info->nMin = s->min, info->nMax = s->max;
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPos;
  return 1;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  CvScrollBar* s = barOf(hwnd, bar);
  if (!s) return 0;
  // Read before the update because the call returns the previous position; 0 may also mean there
  // is no such bar.
  const int old = s->pos;
  SCROLLINFO i{sizeof i, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &i, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(hwnd, SBM_GETPOS, 0, 0));
  CvScrollBar* s = barOf(hwnd, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
  if (bar == SB_CTL) {
    return SendMessageA(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum) != 0;
  }
  if (!barOf(hwnd, bar)) return 0;
  SCROLLINFO i{sizeof i, SIF_RANGE, minimum, maximum, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &i, redraw);
  return 1;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
  if (!minimum || !maximum) return 0;
  if (bar == SB_CTL) {
    int lo = 0, hi = 0;
    CvAddrScope a(&lo, sizeof lo), b(&hi, sizeof hi);
    SendMessageA(hwnd, SBM_GETRANGE, a.address(), static_cast<LPARAM>(b.address()));
    *minimum = lo;
    *maximum = hi;
    return 1;
  }
  CvScrollBar* s = barOf(hwnd, bar);
  if (!s) return 0;
  *minimum = s->min;
  *maximum = s->max;
  return 1;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!cv_win(hwnd)) return 0;
  // With SB_CTL the handle is the scroll bar control itself, so the whole window is shown or
  // hidden.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), 1;
  showBar(hwnd, bar, show);
  return 1;
}
