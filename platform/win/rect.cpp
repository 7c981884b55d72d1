// The rectangle calls. Right and bottom lie outside a rectangle; an empty rectangle is
// one with no pixels.

#include "platform/gdi/surface.h"
#include "platform/win/user.h"

// Win32-style calls that fill, test and combine rectangles passed by pointer. The calls that write
// a result return 0 and write nothing when a pointer is null. The combining calls work through the
// cv_rect helpers and return whether the result has pixels, so their 0 can also mean that an empty
// rectangle was written.
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (!rect) return 0;
  *rect = RECT{left, top, right, bottom};
  return 1;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* to, const RECT* from) {
  if (!to || !from) return 0;
  *to = *from;
  return 1;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || cv_rectEmpty(*rect); }

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Half-open on both axes: {0, 0, 10, 10} holds (9, 9) but not (10, 9), so rectangles that share an
// edge never both claim a point.
BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return 0;
  *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  return 1;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return 0;
  *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
  return 1;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return 0;
  *out = cv_rectIntersect(*a, *b);
  return !cv_rectEmpty(*out);
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return 0;
  *out = cv_rectUnion(*a, *b);
  if (cv_rectEmpty(*out)) *out = RECT{0, 0, 0, 0};
  return !cv_rectEmpty(*out);
}

// The part of a outside b, when that part is a rectangle; else a itself.
BOOL SubtractRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return 0;
  // Working on a copy lets out point at the same rectangle as a or b.
  RECT r = *a;
  const RECT i = cv_rectIntersect(*a, *b);
  if (!cv_rectEmpty(i)) {
    // The overlap spans the full height, so a side can be cut off: {0, 0, 10, 10} less {6, 0, 20,
    // 10} leaves {0, 0, 6, 10}.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *out = cv_rectEmpty(r) ? RECT{0, 0, 0, 0} : r;
  return !cv_rectEmpty(*out);
}
