// Where windows are: positions and sizes (SetWindowPos and the calls built on it),
// showing and hiding, minimising and maximising, coordinates, and which window lies
// under a point.

#include <algorithm>

#include "platform/display/backend.h"
#include "platform/win/address.h"
#include "platform/win/messages.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"

namespace {

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

void putWindowPos(unsigned char* p, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  cv_put32(p, 0, hwnd);
  cv_put32(p, 4, after);
  cv_put32(p, 8, static_cast<uint32_t>(x));
  cv_put32(p, 12, static_cast<uint32_t>(y));
  cv_put32(p, 16, static_cast<uint32_t>(cx));
  cv_put32(p, 20, static_cast<uint32_t>(cy));
  cv_put32(p, 24, flags);
}

}  // namespace

// Fills a MINMAXINFO block with the system defaults and lets the window change it through
// WM_GETMINMAXINFO. Each POINT takes 8 bytes, so the minimum tracking size is at 24 and the
// maximum at 32, and these two are read back afterwards. A window that leaves the block alone gets
// the system metrics.
void cv_winTrackLimits(CvWindow* w, POINT* minTrack, POINT* maxTrack) {
  unsigned char info[kMinMaxInfoSize] = {};
  cv_put32(info, 8, static_cast<uint32_t>(GetSystemMetrics(SM_CXSCREEN)));
  cv_put32(info, 12, static_cast<uint32_t>(GetSystemMetrics(SM_CYSCREEN)));
  cv_put32(info, 24, static_cast<uint32_t>(GetSystemMetrics(SM_CXMINTRACK)));
  cv_put32(info, 28, static_cast<uint32_t>(GetSystemMetrics(SM_CYMINTRACK)));
  cv_put32(info, 32, static_cast<uint32_t>(GetSystemMetrics(SM_CXMAXTRACK)));
  cv_put32(info, 36, static_cast<uint32_t>(GetSystemMetrics(SM_CYMAXTRACK)));
  {
    // The message carries an address in lParam, so the block needs one for the length of the send.
    // The inner braces end the scope before the answers are read from info.
    CvAddrScope scope(info, sizeof info);
    cv_winSend(w, WM_GETMINMAXINFO, 0, static_cast<LPARAM>(scope.address()));
  }
  *minTrack = POINT{cv_getS32(info, 24), cv_getS32(info, 28)};
  *maxTrack = POINT{cv_getS32(info, 32), cv_getS32(info, 36)};
}

// Asks the window, through WM_NCCALCSIZE, which part of its rectangle is client area, and stores
// that relative to the window's own top left corner. For a window at (100,50)-(300,200) that
// answers (104,70)-(296,196), w->client becomes (4,20)-(196,146). w->rect must already hold the
// new rectangle.
void cv_winCalcClient(CvWindow* w) {
  unsigned char r[kRectSize];
  cv_putRect(r, 0, w->rect);
  {
    CvAddrScope scope(r, sizeof r);
    cv_winSend(w, WM_NCCALCSIZE, 0, static_cast<LPARAM>(scope.address()));
  }
  // The handler may have destroyed the window, and then w->client is left as it was. SetWindowPos
  // makes its own check after this returns.
  if (w->dead) return;
  RECT c = cv_getRect(r, 0);
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  // An answer turned inside out becomes an empty client area, so that widths and heights taken
  // from w->client are not negative.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

namespace {

// The parent's children are listed from top to bottom, so the front of the list is the top of the
// Z order. w is taken out first and put back once, which keeps it from being listed twice.
void moveInZOrder(CvWindow* w, HWND after) {
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  if (after == HWND_BOTTOM) {
    list.push_back(w);
    return;
  }
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list.insert(list.begin(), w);
    return;
  }
  // w goes directly below the window named by after. When that handle is dead or belongs to no
  // sibling, w goes to the top.
  CvWindow* a = cv_win(after);
  auto it = a ? std::find(list.begin(), list.end(), a) : list.end();
  list.insert(it == list.end() ? list.begin() : it + 1, w);
}

// Owned windows stay above their owner.
void raiseOwned(CvWindow* owner) {
  // The owned windows are collected first, because moveInZOrder changes the very list this loop
  // walks.
  std::vector<CvWindow*> owned;
  for (CvWindow* t : cv_winDesktop()->children) {
    if (t->owner == owner) owned.push_back(t);
  }
  // Going from the lowest to the highest keeps their order among themselves: with A above B, B is
  // raised first and then A, which leaves A above B again. The recursion puts the windows that
  // each of them owns above it in turn.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    moveInZOrder(*it, HWND_TOP);
    raiseOwned(*it);
  }
}

// The part of the parent's client that a child covers, in the parent's client
// coordinates, invalidated so that the parent paints it again.
void exposeInParent(CvWindow* w, const RECT& rectInParent) {
  CvWindow* parent = w->parent;
  if (!parent || cv_winIsTopLevel(w)) return;
  RECT inClient = cv_rectIntersect(rectInParent, RECT{0, 0, width(parent->client), height(parent->client)});
  if (!cv_rectEmpty(inClient)) InvalidateRect(parent->handle, &inClient, 1);
}

void invalidateAll(CvWindow* w) {
  w->ncDirty = true;
  RedrawWindow(w->handle, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The rectangle of a maximised window: the parent's client (the screen for a top-level
// window) with the frame outside it.
RECT maximizedRect(CvWindow* w) {
  // With an 800 by 600 parent client and frame metrics of 4, a window with a thick frame gets
  // (-4,-4)-(804,604), so its frame lies just outside the area. A window without WS_THICKFRAME, or
  // whose client starts at its left edge, gets exactly the area.
  RECT area{0, 0, width(w->parent->client), height(w->parent->client)};
  RECT client = cv_ncClientFor(w, width(area), height(area));
  const int frameX = client.left > 0 && (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 0;
  const int frameY = frameX ? GetSystemMetrics(SM_CYFRAME) : 0;
  return RECT{area.left - frameX, area.top - frameY, area.right + frameX, area.bottom + frameY};
}

// A strip one caption and two frames high in the bottom left corner of the parent's client. With a
// caption of 19 and a frame of 4 it is 27 high, so in a parent 600 high it runs from 573 to 600.
// Windows minimised under the same parent get the same place.
RECT minimizedRect(CvWindow* w) {
  const int h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
  const int bottom = height(w->parent->client);
  return RECT{0, bottom - h, GetSystemMetrics(SM_CXMIN) + 48, bottom};
}

}  // namespace

// A window's rect is relative to its parent's client area, and a client rect to its own window's
// corner, so both are added at each step up. A child at (10,10) in a window at (100,50) whose
// client starts at (4,20) has its corner at (114,80), given a desktop client that starts at (0,0).
POINT cv_winOrigin(const CvWindow* w) {
  POINT p{0, 0};
  for (const CvWindow* c = w; c && c->parent; c = c->parent) {
    p.x += c->rect.left + c->parent->client.left;
    p.y += c->rect.top + c->parent->client.top;
  }
  return p;
}

POINT cv_winClientOrigin(const CvWindow* w) {
  POINT p = cv_winOrigin(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

RECT cv_winScreenRect(const CvWindow* w) {
  POINT o = cv_winOrigin(w);
  return RECT{o.x, o.y, o.x + width(w->rect), o.y + height(w->rect)};
}

// A window counts as shown only when it and all its ancestors, the desktop included, have
// WS_VISIBLE. A child of a hidden window keeps its own style bit but is not shown.
bool cv_winShown(const CvWindow* w) {
  for (; w; w = w->parent) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

// The common path for moving, sizing, ordering, showing and hiding. The window is asked first,
// then the new state is stored, then the display and the painting follow, and WM_WINDOWPOSCHANGED
// comes last. Handlers run along the way may destroy the window, hence the repeated lookups by
// handle.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  CvWindow* w = cv_win(hwnd);
  if (!w || w == cv_winDesktop()) return 0;
  if (flags & SWP_SHOWWINDOW && flags & SWP_HIDEWINDOW) flags &= ~SWP_HIDEWINDOW;
  unsigned char pos[kWindowPosSize];
  if (!(flags & SWP_NOSENDCHANGING)) {
    putWindowPos(pos, hwnd, after, x, y, cx, cy, flags);
    {
      CvAddrScope scope(pos, sizeof pos);
      cv_winSend(w, WM_WINDOWPOSCHANGING, 0, static_cast<LPARAM>(scope.address()));
    }
    if (!cv_win(hwnd)) return 0;
    x = cv_getS32(pos, 8);
    y = cv_getS32(pos, 12);
    cx = cv_getS32(pos, 16);
    cy = cv_getS32(pos, 20);
    // From the handler's flags only these four are taken over. Showing, hiding and activation stay
    // as the caller asked.
    flags = (flags & ~(SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW)) |
            (cv_get32(pos, 24) & (SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW));
  }
  // Read after WM_WINDOWPOSCHANGING, so that a move made inside that handler counts as the
  // starting point.
  const RECT old = w->rect;
  const bool wasVisible = w->style & WS_VISIBLE;
  RECT next = old;
  if (!(flags & SWP_NOMOVE)) next = RECT{x, y, x + width(old), y + height(old)};
  // The size is applied from the corner the move has just set. From (10,10)-(110,60), a move to
  // (50,20) with size 200 by 80 gives (50,20)-(250,100). Negative sizes become 0.
  if (!(flags & SWP_NOSIZE)) next.right = next.left + std::max(cx, 0), next.bottom = next.top + std::max(cy, 0);
  const bool moved = next.left != old.left || next.top != old.top;
  const bool sized = width(next) != width(old) || height(next) != height(old);
  w->rect = next;
  if (sized || flags & SWP_FRAMECHANGED) {
    cv_winCalcClient(w);
    if (!cv_win(hwnd)) return 0;
  }
  if (!(flags & SWP_NOZORDER) && w->parent) {
    moveInZOrder(w, after);
    if (cv_winIsTopLevel(w)) raiseOwned(w);
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool isVisible = w->style & WS_VISIBLE;
  const bool top = cv_winIsTopLevel(w);

  // Only top-level windows are reported to the display backend as surfaces. A child is drawn again
  // through the invalidation below.
  if (top) {
    if (sized) cv_paintTopLevelResized(w);
    if (moved || sized) cv_display().surfaceMoved(hwnd, cv_winScreenRect(w));
    if (isVisible != wasVisible) cv_display().surfaceShown(hwnd, isVisible);
  }
  if (!(flags & SWP_NOREDRAW)) {
    // The old rectangle is given back to the parent when a visible child leaves it or is hidden. A
    // top-level window that only moves needs no painting, while a child that moves is painted
    // again in full.
    if (!top && wasVisible && (!isVisible || moved || sized)) exposeInParent(w, old);
    if (isVisible && (!wasVisible || sized || flags & SWP_FRAMECHANGED || (!top && moved))) invalidateAll(w);
  }
  if (top && isVisible && !(flags & SWP_NOACTIVATE) && !(w->style & WS_DISABLED)) {
    SetActiveWindow(hwnd);
    if (!cv_win(hwnd)) return 0;
  }

  // The closing message tells what really happened. Moving a window to the place it already has
  // reports SWP_NOMOVE, even though the caller did not pass it.
  UINT done = flags;
  if (!moved) done |= SWP_NOMOVE;
  if (!sized) done |= SWP_NOSIZE;
  putWindowPos(pos, hwnd, after, w->rect.left, w->rect.top, width(w->rect), height(w->rect), done);
  {
    CvAddrScope scope(pos, sizeof pos);
    cv_winSend(w, WM_WINDOWPOSCHANGED, 0, static_cast<LPARAM>(scope.address()));
  }
  // A hidden window gives up the activation and the focus.
  if ((w = cv_win(hwnd)) && !isVisible && wasVisible) cv_focusWindowHidden(w);
  return 1;
}

void cv_winRaise(CvWindow* w) {
  if (!w->parent) return;
  moveInZOrder(w, HWND_TOP);
  if (cv_winIsTopLevel(w)) raiseOwned(w);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL ShowWindow(HWND hwnd, int command) {
  CvWindow* w = cv_win(hwnd);
  if (!w || w == cv_winDesktop()) return 0;
  // The result is the visibility before the call, not success: showing a hidden window returns 0.
  const BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool child = w->style & WS_CHILD;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  if (command == SW_SHOWDEFAULT) command = SW_SHOWNORMAL;

  if (command == SW_HIDE) {
    if (!wasVisible) return 0;
    cv_winSend(w, WM_SHOWWINDOW, 0, 0);
    if (!cv_win(hwnd)) return wasVisible;
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOACTIVATE);
    return wasVisible;
  }

  // The target matters only when reshape is set. Otherwise SWP_NOMOVE and SWP_NOSIZE stay in flags
  // and SetWindowPos ignores the coordinates.
  RECT target = w->rect;
  bool reshape = false;
  UINT sizeType = SIZE_RESTORED;
  switch (command) {
    case SW_SHOWMAXIMIZED:
      if (!(w->style & WS_MAXIMIZE)) {
        // The normal rectangle is saved only when the window comes from the normal state. Going
        // from minimised to maximised keeps the one saved earlier, so a later restore does not
        // return to the minimised strip.
        if (!(w->style & WS_MINIMIZE)) w->restore = w->rect;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        target = maximizedRect(w);
        reshape = true;
      }
      sizeType = SIZE_MAXIMIZED;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (!(w->style & WS_MINIMIZE)) {
        if (!(w->style & WS_MAXIMIZE)) w->restore = w->rect;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        target = minimizedRect(w);
        reshape = true;
      }
      sizeType = SIZE_MINIMIZED;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->restore;
        reshape = true;
      }
      break;
    default:
      break;
  }
  // Children are not activated here, nor are windows shown by the four commands named.
  // SW_SHOWMINIMIZED is not among them, so it does activate a top-level window.
  const bool activate = !child && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                        command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
  if (!wasVisible) {
    cv_winSend(w, WM_SHOWWINDOW, 1, 0);
    if (!cv_win(hwnd)) return 0;
  }
  // SWP_FRAMECHANGED has the client area computed again even when the new rectangle happens to
  // have the old size.
  if (reshape) {
    flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    flags |= SWP_FRAMECHANGED;
  }
  SetWindowPos(hwnd, 0, target.left, target.top, width(target), height(target),
               flags | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
  if (reshape && cv_win(hwnd) && sizeType == SIZE_MINIMIZED) {
    // A minimised window leaves the activation to another window.
    if (command == SW_MINIMIZE && GetActiveWindow() == hwnd) cv_focusWindowHidden(w);
  }
  return wasVisible;
}

// Minimises the window and does not destroy it. Child windows are refused.
BOOL CloseWindow(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  if (!w || w->style & WS_CHILD) return 0;
  ShowWindow(hwnd, SW_MINIMIZE);
  return 1;
}

BOOL IsWindowVisible(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w && cv_winShown(w);
}
BOOL IsIconic(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w && (w->style & WS_MINIMIZE) != 0;
}
BOOL IsZoomed(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w && (w->style & WS_MAXIMIZE) != 0;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !rect) return 0;
  *rect = cv_winScreenRect(w);
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !rect) return 0;
  *rect = RECT{0, 0, width(w->client), height(w->client)};
  return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !point) return 0;
  POINT o = cv_winClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !point) return 0;
  POINT o = cv_winClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return 1;
}

// Shifts the points by the difference of the two client origins, a zero handle meaning the
// desktop. From an origin of (104,70) to one of (4,20) each point moves by (100,50), and the
// result packs 100 in the low word and 50 in the high word. A result of 0 can mean failure or
// equal origins.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  CvWindow* a = from ? cv_win(from) : cv_winDesktop();
  CvWindow* b = to ? cv_win(to) : cv_winDesktop();
  if (!a || !b || (!points && count)) return 0;
  POINT oa = cv_winClientOrigin(a), ob = cv_winClientOrigin(b);
  const int dx = oa.x - ob.x, dy = oa.y - ob.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
}

namespace {

// The deepest visible, enabled window under a screen point among parent's children,
// passing over windows that answer HTTRANSPARENT; nullptr when none.
CvWindow* deepest(CvWindow* parent, POINT screen) {
  // Handles are copied instead of pointers, because the messages sent below may create, destroy or
  // reorder children. Each one is looked up again before use.
  std::vector<HWND> kids;
  for (CvWindow* c : parent->children) kids.push_back(c->handle);
  for (HWND h : kids) {
    CvWindow* c = cv_win(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    const RECT bounds = cv_winScreenRect(c);
    if (!PtInRect(&bounds, screen)) continue;
    // A disabled child is passed over, so the point falls to what lies behind it or to its parent.
    // A disabled top-level window is still found, and convertMouse then turns the click away.
    if (c->style & WS_DISABLED && c->style & WS_CHILD) continue;
    POINT origin = cv_winClientOrigin(c);
    RECT client{origin.x, origin.y, origin.x + width(c->client), origin.y + height(c->client)};
    // Children are searched only inside the client area, so a point on the frame belongs to the
    // window itself. The children of a minimised window are not searched.
    if (PtInRect(&client, screen) && !(c->style & WS_MINIMIZE)) {
      if (CvWindow* inner = deepest(c, screen)) return inner;
    }
    if (static_cast<int>(cv_winSend(c, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))) == HTTRANSPARENT) continue;
    if (!cv_win(h)) continue;
    return c;
  }
  return nullptr;
}

}  // namespace

CvWindow* cv_winFromPoint(POINT screen) { return deepest(cv_winDesktop(), screen); }

HWND WindowFromPoint(POINT point) {
  CvWindow* w = cv_winFromPoint(point);
  return w ? w->handle : 0;
}

// Takes the point in the parent's client coordinates and looks at direct children only, topmost
// first, without sending a hit test; disabled children count too. A point outside the client gives
// 0, and one that meets no visible child gives the parent itself.
HWND ChildWindowFromPoint(HWND parentHandle, POINT point) {
  CvWindow* parent = cv_win(parentHandle);
  if (!parent) return 0;
  RECT client{0, 0, width(parent->client), height(parent->client)};
  if (!PtInRect(&client, point)) return 0;
  POINT origin = cv_winClientOrigin(parent);
  POINT screen{point.x + origin.x, point.y + origin.y};
  for (CvWindow* c : parent->children) {
    const RECT bounds = cv_winScreenRect(c);
    if (c->style & WS_VISIBLE && PtInRect(&bounds, screen)) return c->handle;
  }
  return parentHandle;
}
