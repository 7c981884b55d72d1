// Painting: update regions, WM_PAINT and WM_NCPAINT, paint and window DCs over the
// top-level window's surface, and handing drawn pixels to the display.
//
// Every top-level window owns a surface as large as its window rectangle; its children
// draw into it through DCs whose origin is their place in it and whose visible region
// leaves out what lies outside their ancestors' clients and, as their styles ask, their
// children (WS_CLIPCHILDREN) and the siblings above them (WS_CLIPSIBLINGS).

#include <algorithm>

#include "platform/display/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/win/caret.h"
#include "platform/win/nonclient.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"

namespace {

// Paint requests are gathered as state on each window: an update region in client coordinates and
// flags for erasing, frame painting and a bare WM_PAINT. The invalidate and validate calls change
// that state, and the queue asks cv_paintTake for the next window that needs painting. BeginPaint
// turns the update region into the clip of a DC on the top-level surface and clears it, and
// cv_paintDispatched clears what the handler left. Drawing marks damage on the surface, which
// cv_paintPresent passes to the display. Sent messages can destroy windows, so loops around them
// keep handles and look each window up again.
int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// Where window coordinates of w lie on its top-level window's surface.
POINT surfaceOffset(const CvWindow* w, CvWindow* top) {
  // Both origins come from cv_winOrigin in one coordinate space, so their difference is the place
  // on the surface; for the top-level window itself it is 0, 0.
  POINT a = cv_winOrigin(w), b = cv_winOrigin(top);
  return POINT{a.x - b.x, a.y - b.y};
}

RECT windowOnSurface(const CvWindow* w, CvWindow* top) {
  POINT o = surfaceOffset(w, top);
  return RECT{o.x, o.y, o.x + width(w->rect), o.y + height(w->rect)};
}

// w->client is relative to the window's own top-left corner, while w->rect is in the parent's
// client coordinates; hence the client is added to the window's offset here, and only the size of
// w->rect is used above.
RECT clientOnSurface(const CvWindow* w, CvWindow* top) {
  POINT o = surfaceOffset(w, top);
  return RECT{o.x + w->client.left, o.y + w->client.top, o.x + w->client.right, o.y + w->client.bottom};
}

// The children list runs from the top of the z-order down, so the siblings before w are the ones
// above it and the walk stops at w.
void subtractAbove(CvRegion& region, const CvWindow* w, CvWindow* top) {
  if (!w->parent) return;
  for (const CvWindow* s : w->parent->children) {
    if (s == w) break;
    if (s->style & WS_VISIBLE) region.subtract(windowOnSurface(s, top));
  }
}

// The part of the surface a DC of w may draw on: its client (or whole window), inside
// every ancestor's client, without the siblings above (for WS_CLIPSIBLINGS windows and
// their ancestors) and without its children when it has WS_CLIPCHILDREN.
CvRegion visibleRegion(CvWindow* w, bool client, bool clipChildren) {
  CvWindow* top = cv_winTopLevel(w);
  CvRegion region;
  // A window that is not shown gets an empty region, so drawing through its DC reaches nothing.
  if (!top || !top->top || !cv_winShown(w)) return region;
  region.set(client ? clientOnSurface(w, top) : windowOnSurface(w, top));
  // Each level is cut by the parent's client and, if that level asks for it, by its own siblings
  // above. The walk ends at the top-level window, whose siblings have surfaces of their own and
  // cut nothing here.
  for (CvWindow* c = w; c && c != top; c = c->parent) {
    region.intersect(clientOnSurface(c->parent, top));
    if (c->style & WS_CLIPSIBLINGS) subtractAbove(region, c, top);
  }
  if (clipChildren && w->style & WS_CLIPCHILDREN) {
    for (const CvWindow* c : w->children) {
      if (c->style & WS_VISIBLE) region.subtract(windowOnSurface(c, top));
    }
  }
  region.intersect(top->top->surface.bounds());
  return region;
}

// The DC's origin is the client's or the window's top-left corner on the surface. The limit is
// given relative to that same origin; null means no further clipping. The caller must free the DC
// with cv_gdiFreeSurfaceDC.
HDC surfaceDC(CvWindow* w, bool client, const CvRegion* limit) {
  CvWindow* top = cv_winTopLevel(w);
  if (!top || !top->top) return 0;
  CvRegion visible = visibleRegion(w, client, true);
  const POINT o = surfaceOffset(w, top);
  const POINT origin = client ? POINT{o.x + w->client.left, o.y + w->client.top} : o;
  if (limit) {
    // A copy is shifted because limit may point at the window's own update region, which must stay
    // in client coordinates.
    CvRegion l = *limit;
    l.offset(origin.x, origin.y);
    visible.intersect(l);
  }
  return cv_gdiCreateSurfaceDC(&top->top->surface, origin, visible, w->handle);
}

RECT clientBounds(const CvWindow* w) { return RECT{0, 0, width(w->client), height(w->client)}; }

// Takes the area in client coordinates of w and adds the part inside the client to its update
// region. The erase flag is only ever switched on here, so a later request without erasing does
// not cancel an earlier one.
void invalidate(CvWindow* w, const CvRegion& area, bool erase, bool children) {
  if (!cv_winShown(w)) return;
  CvRegion a = area;
  a.intersect(clientBounds(w));
  if (!a.empty()) {
    w->update.unite(a);
    if (erase) w->erase = true;
  }
  if (!children) return;
  // A parent that does not clip its children paints over them: they paint again too.
  for (CvWindow* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    CvRegion part = area;
    // For a child at (10, 20)-(110, 70) whose client starts at (2, 2), a parent area of (0,
    // 0)-(50, 50) is cut to (10, 20)-(50, 50), then becomes (0, 0)-(40, 30) in the child's window
    // coordinates. That touches the frame, so ncDirty is set. In client coordinates it is (-2,
    // -2)-(38, 28), which the recursive call cuts to (0, 0)-(38, 28).
    part.intersect(c->rect);
    if (part.empty()) continue;
    part.offset(-c->rect.left, -c->rect.top);  // window coordinates of c
    if (!part.empty() && !(part.bounds().left >= c->client.left && part.bounds().top >= c->client.top &&
                           part.bounds().right <= c->client.right && part.bounds().bottom <= c->client.bottom)) {
      c->ncDirty = true;
    }
    part.offset(-c->client.left, -c->client.top);
    invalidate(c, part, erase, !(c->style & WS_CLIPCHILDREN));
  }
}

// A null area validates everything. The erase and internal paint flags fall only when nothing is
// left to paint, so validating a part keeps a pending erase for the rest.
void validate(CvWindow* w, const CvRegion* area, bool children) {
  if (area) w->update.subtract(*area);
  else w->update.clear();
  if (w->update.empty()) {
    w->erase = false;
    w->internalPaint = false;
  }
  if (!children) return;
  for (CvWindow* c : w->children) {
    if (!area) {
      validate(c, nullptr, true);
      continue;
    }
    CvRegion part = *area;
    // Subtracting the child's position and its client's offset turns the parent's client
    // coordinates into the child's.
    part.offset(-c->rect.left - c->client.left, -c->rect.top - c->client.top);
    validate(c, &part, true);
  }
}

void sendNcPaint(CvWindow* w) {
  // The flag is cleared before the send, so a request for another frame paint made by the handler
  // is kept. The wParam of 1 stands for the whole frame.
  w->ncDirty = false;
  cv_winSend(w, WM_NCPAINT, 1, 0);
}

bool matches(const CvWindow* w, HWND filter) {
  return !filter || filter == w->handle || IsChild(filter, w->handle);
}

// Parents before children; siblings from the bottom of the z-order up.
CvWindow* needingPaint(CvWindow* w, HWND filter) {
  // A hidden or dead window ends the search for its whole subtree.
  if (!(w->style & WS_VISIBLE) || w->dead) return nullptr;
  // A window that fails the filter is still searched below, since the filter may name one of its
  // descendants.
  if (matches(w, filter)) {
    const HWND h = w->handle;
    if (w->ncDirty) {
      sendNcPaint(w);
      // The WM_NCPAINT handler may have destroyed the window, so w is used again only if its
      // handle still resolves.
      if (!cv_win(h)) return nullptr;
    }
    if (!w->update.empty() || w->internalPaint) return w;
  }
  std::vector<HWND> kids;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) kids.push_back((*it)->handle);
  for (HWND k : kids) {
    if (CvWindow* c = cv_win(k)) {
      if (CvWindow* found = needingPaint(c, filter)) return found;
    }
  }
  return nullptr;
}

}  // namespace

void cv_paintTopLevelCreated(CvWindow* w) {
  if (!w->top) w->top = std::make_unique<CvTopLevel>();
  // The surface is at least 1 by 1, even for a window of zero width or height.
  w->top->surface = CvSurface(std::max(width(w->rect), 1), std::max(height(w->rect), 1), cv_xrgb(GetSysColor(COLOR_WINDOW)));
  HWND owner = w->owner ? w->owner->handle : 0;
  cv_display().surfaceCreated(w->handle, cv_winScreenRect(w), w->style, w->exStyle, owner);
}

void cv_paintTopLevelResized(CvWindow* w) {
  if (!w->top) return;
  w->top->surface.resize(std::max(width(w->rect), 1), std::max(height(w->rect), 1), cv_xrgb(GetSysColor(COLOR_WINDOW)));
}

void cv_paintTopLevelDestroyed(CvWindow* w) {
  if (!w->top) return;
  // DCs are created from the surface's address, so GDI is told before reset frees the surface.
  cv_gdiSurfaceGone(&w->top->surface);
  cv_display().surfaceDestroyed(w->handle);
  w->top.reset();
}

const CvSurface* cv_paintSurface(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  CvWindow* top = w ? cv_winTopLevel(w) : nullptr;
  return top && top->top ? &top->top->surface : nullptr;
}

bool cv_paintTake(HWND filter, MSG* msg) {
  std::vector<HWND> tops;
  for (CvWindow* t : cv_winDesktop()->children) tops.push_back(t->handle);
  for (HWND h : tops) {
    CvWindow* t = cv_win(h);
    if (!t) continue;
    // Nothing is marked as taken: the same window is found again until its update region and
    // internal paint flag are cleared.
    if (CvWindow* w = needingPaint(t, filter)) {
      *msg = MSG{};
      msg->hwnd = w->handle;
      msg->message = WM_PAINT;
      return true;
    }
  }
  return false;
}

void cv_paintDispatched(HWND hwnd) {
  // Without this, a handler that never calls BeginPaint would leave its region set and get
  // WM_PAINT forever. Children keep their own regions.
  if (CvWindow* w = cv_win(hwnd)) validate(w, nullptr, false);
}

void cv_paintPresent() {
  for (CvWindow* t : cv_winDesktop()->children) {
    if (!t->top) continue;
    CvSurface& s = t->top->surface;
    if (cv_rectEmpty(s.damage())) continue;
    // The damage is copied before it is cleared. For a hidden window it is dropped without being
    // presented.
    const RECT dirty = s.damage();
    s.clearDamage();
    if (t->style & WS_VISIBLE) cv_display().present(t->handle, s, dirty);
  }
}

void cv_paintFrameChanged(CvWindow* w) { w->ncDirty = true; }

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {  // every window
    for (CvWindow* t : cv_winDesktop()->children) InvalidateRect(t->handle, nullptr, erase);
    return 1;
  }
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  CvRegion area(rect ? *rect : clientBounds(w));
  invalidate(w, area, erase, !(w->style & WS_CLIPCHILDREN));
  return 1;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  // The region is read in client coordinates; a handle that is no region makes the call fail,
  // while a null one above means the whole client.
  const CvRegion* r = cv_gdiRegion(rgn);
  if (!r) return 0;
  invalidate(w, *r, erase, !(w->style & WS_CLIPCHILDREN));
  return 1;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (rect) {
    CvRegion area(*rect);
    validate(w, &area, false);
  } else {
    validate(w, nullptr, false);
  }
  return 1;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (!rgn) return ValidateRect(hwnd, nullptr);
  const CvRegion* r = cv_gdiRegion(rgn);
  if (!r) return 0;
  validate(w, r, false);
  return 1;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (rect) *rect = w->update.bounds();
  if (erase && w->erase && !w->update.empty()) {
    HDC hdc = surfaceDC(w, true, &w->update);
    // Clearing the flag first keeps a later BeginPaint from erasing again. The update region
    // itself stays, so WM_PAINT still follows.
    w->erase = false;
    if (hdc) {
      cv_winSend(w, WM_ERASEBKGND, hdc, 0);
      cv_gdiFreeSurfaceDC(hdc);
    }
  }
  return !w->update.empty();
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  CvWindow* w = cv_win(hwnd);
  CvRegion* r = cv_gdiRegion(rgn);
  if (!w || !r) return RGN_ERROR;
  *r = w->update;
  // The region was copied first, so the caller gets it as it stood before any WM_ERASEBKGND
  // handler ran.
  GetUpdateRect(hwnd, nullptr, erase);
  return r->kind();
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  CvWindow* w = hwnd ? cv_win(hwnd) : cv_winDesktop();
  if (!w) return 0;
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, the window's WS_CLIPCHILDREN style
  // decides.
  const bool children = flags & RDW_ALLCHILDREN ? true : flags & RDW_NOCHILDREN ? false : !(w->style & WS_CLIPCHILDREN);
  CvRegion area;
  if (rgn && cv_gdiRegion(rgn)) area = *cv_gdiRegion(rgn);
  else area.set(rect ? *rect : clientBounds(w));
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_FRAME) w->ncDirty = true;
    invalidate(w, area, flags & RDW_ERASE, children);
    if (children && flags & RDW_FRAME) {
      for (CvWindow* c : w->children) c->ncDirty = true;
    }
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) {
    // With neither a rectangle nor a region the null area clears the whole update region. This
    // runs after the invalidation, so validation wins if both flags are given.
    validate(w, rect || rgn ? &area : nullptr, children);
    if (flags & RDW_NOFRAME) w->ncDirty = false;
  }
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (flags & RDW_UPDATENOW) UpdateWindow(w->handle);
  else if (flags & RDW_ERASENOW && w->ncDirty && cv_winShown(w)) sendNcPaint(w);
  return 1;
}

BOOL UpdateWindow(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  MSG msg;
  // Painting w and its children now, parents first, each as often as it needs.
  for (int guard = 0; guard < 10000 && cv_paintTake(hwnd, &msg); ++guard) {
    DispatchMessageA(&msg);
  }
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !ps) return 0;
  cv_caretHideForPaint(hwnd);
  if (w->ncDirty) {
    sendNcPaint(w);
    if (!(w = cv_win(hwnd))) return 0;
  }
  CvRegion area = w->update;
  // The client may have shrunk since the area was invalidated.
  area.intersect(clientBounds(w));
  w->update.clear();
  w->internalPaint = false;
  const bool erase = w->erase;
  w->erase = false;
  HDC hdc = surfaceDC(w, true, &area);
  *ps = PAINTSTRUCT{};
  ps->hdc = hdc;
  // rcPaint is only the bounding box: pieces (0, 0)-(10, 10) and (50, 50)-(60, 60) give (0,
  // 0)-(60, 60), while the DC still clips to the two pieces.
  ps->rcPaint = area.bounds();
  // A zero result from WM_ERASEBKGND means the background was not erased, so fErase becomes 1 and
  // leaves that to the painter.
  if (erase && hdc) ps->fErase = cv_winSend(w, WM_ERASEBKGND, hdc, 0) ? 0 : 1;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) cv_gdiFreeSurfaceDC(ps->hdc);
  cv_caretShowAfterPaint(hwnd);
  return 1;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (w == cv_winDesktop()) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC hdc = surfaceDC(w, true, nullptr);
  return hdc ? hdc : CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(0);
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  HDC hdc = surfaceDC(w, false, nullptr);
  return hdc ? hdc : CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  // GetDC and GetWindowDC hand out either a surface DC or a display DC, so what is not freed as
  // the first is deleted as the second.
  if (cv_gdiFreeSurfaceDC(hdc)) return 1;
  return DeleteDC(hdc) ? 1 : 0;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT*) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  // Children move with the contents (only for a scroll of the whole client).
  if (!scroll) {
    std::vector<HWND> kids;
    for (CvWindow* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) {
      if (CvWindow* c = cv_win(k)) {
        // Redrawing is held back here because the whole client is invalidated below. With dy of
        // -16 a child at top 40 moves to 24.
        SetWindowPos(k, 0, c->rect.left + dx, c->rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      }
    }
  }
  // The contents are painted again rather than copied: simpler, and never wrong when
  // other windows cover part of this one.
  return InvalidateRect(hwnd, scroll, 1);
}
