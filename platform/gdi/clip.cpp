// Clipping and region objects.
//
// A DC's clip region is in device coordinates (SelectClipRgn takes device units; the
// rectangle calls take logical ones and are mapped). Region objects are plain CvRegions
// behind HRGN handles.

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/raster.h"

namespace {

// The region calls below look their handles up here, so a bad handle and a handle of another kind
// both come out as null, and each caller turns that null into its own failure value.
CvRegion* regionOf(HRGN h) {
  auto* r = cv_gdiAs<CvRegionObj>(h, CvHandleKind::Region);
  return r ? &r->region : nullptr;
}

// The region is moved into a new object that belongs to the handle table. The creation calls below
// end here, so an empty region still goes in as an object of its own.
HRGN addRegion(CvRegion region) {
  auto* r = new CvRegionObj;
  r->region = std::move(region);
  return cv_gdiAdd(r);
}

// The kind of what the DC would draw into, as the clip calls report it.
int clipKind(CvDC* dc) {
  // Without a surface there is no drawable area to measure, so the answer comes from the selected
  // clip alone, and an unclipped DC counts as one plain rectangle.
  if (!dc->surface) return dc->s.clipped ? dc->s.clip.kind() : SIMPLEREGION;
  return dc->drawClip().kind();
}

// The device region the clip calls start from: the current clip, or everything.
CvRegion currentClip(CvDC* dc) {
  if (dc->s.clipped) return dc->s.clip;
  return CvRegion(RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
}

}  // namespace

CvRegion* cv_gdiRegion(HRGN rgn) { return regionOf(rgn); }

// ---- Region objects ----------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return addRegion(CvRegion(cv_rectNormal(RECT{left, top, right, bottom})));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : 0; }

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  RECT box = cv_rectNormal(RECT{left, top, right, bottom});
  // The box's full width and height are passed as the rounding size. Each row's span then becomes
  // a rectangle one pixel high: with a top of 10, row 3 running from 5 to 20 gives (5, 13, 20,
  // 14).
  CvSpans spans = cv_rasterRounded(box, box.right - box.left, box.bottom - box.top, box.top, box.bottom);
  std::vector<RECT> rects;
  for (size_t i = 0; i < spans.rows.size(); ++i) {
    int y = spans.top + static_cast<int>(i);
    // Rows without width are skipped, so no empty rectangle gets into the region. The rest are
    // added in rising y.
    if (spans.rows[i].x1 > spans.rows[i].x0) rects.push_back(RECT{spans.rows[i].x0, y, spans.rows[i].x1, y + 1});
  }
  return addRegion(CvRegion::fromBanded(rects));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : 0;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // Too few points still give a valid handle, to an empty region, not 0.
  if (!points || count < 2) return addRegion(CvRegion());
  // The count goes in as an array of one polygon, and the y limits of 2^30 either way are there to
  // leave ordinary shapes uncut.
  std::vector<CvRun> runs =
      cv_rasterPolygon(points, &count, 1, fillMode == WINDING, -(1 << 30), 1 << 30);
  std::vector<RECT> rects;
  rects.reserve(runs.size());
  for (const CvRun& r : runs) rects.push_back(RECT{r.x0, r.y, r.x1, r.y + 1});
  return addRegion(CvRegion::fromBanded(rects));
}

// The object is changed in place and the handle stays the same. DCs that had this region selected
// keep their clip, because selecting copies it.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  CvRegion* r = regionOf(rgn);
  if (!r) return 0;
  r->set(cv_rectNormal(RECT{left, top, right, bottom}));
  return 1;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  CvRegion* d = regionOf(dest);
  CvRegion* ra = regionOf(a);
  // RGN_COPY ignores b. Using a in its place lets the check below pass even when the caller hands
  // in 0 for b.
  CvRegion* rb = mode == RGN_COPY ? ra : regionOf(b);
  if (!d || !ra || !rb) return RGN_ERROR;
  // The destination may be the same region as a or b, so combine can be given its own object as an
  // operand.
  return d->combine(*ra, *rb, mode);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  CvRegion* r = regionOf(rgn);
  if (!r) return RGN_ERROR;
  r->offset(dx, dy);
  return r->kind();
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  CvRegion* r = regionOf(rgn);
  if (!r || !rect) return RGN_ERROR;
  *rect = r->bounds();
  return r->kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  CvRegion* r = regionOf(rgn);
  return r && r->contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  CvRegion* r = regionOf(rgn);
  return r && rect && r->intersects(cv_rectNormal(*rect));
}

BOOL EqualRgn(HRGN a, HRGN b) {
  CvRegion* ra = regionOf(a);
  CvRegion* rb = regionOf(b);
  if (!ra || !rb) return GDI_ERROR;
  return *ra == *rb;
}

// ---- A DC's clip -------------------------------------------------------------------------

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return RGN_ERROR;
  CvRegion* r = regionOf(rgn);
  if (!r) {
    // Only a true null handle with RGN_COPY means "no clip". A stale or wrong handle is an error
    // and leaves the clip as it was.
    if (rgn != 0 || mode != RGN_COPY) return RGN_ERROR;
    dc->s.clipped = false;  // a null region removes the clip
    dc->s.clip.clear();
  } else if (mode == RGN_COPY) {
    // The DC takes a copy, so the caller may change or delete the region afterwards without
    // touching the clip.
    dc->s.clip = *r;
    dc->s.clipped = true;
  } else {
    // The other modes work on a copy of the current clip, since the result is written into that
    // same clip. The clipped flag is set only once the combination has succeeded.
    CvRegion base = currentClip(dc);
    if (dc->s.clip.combine(base, *r, mode) == RGN_ERROR) return RGN_ERROR;
    dc->s.clipped = true;
  }
  // The cached drawing clip was built from the old region. It must be marked stale before clipKind
  // reads it.
  dc->invalidateClip();
  return clipKind(dc);
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
  CvDC* dc = cv_dc(hdc);
  // A metafile DC records the selection instead of applying it to the DC's own clip.
  if (dc && dc->meta) return cv_metaSelectClip(dc, rgn) ? SIMPLEREGION : RGN_ERROR;
  return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

namespace {

// IntersectClipRect and ExcludeClipRect: the clip with a logical rectangle taken in or out.
int clipRect(HDC hdc, int left, int top, int right, int bottom, bool exclude) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return RGN_ERROR;
  if (dc->meta) {
    // The record takes its parameters last argument first, each cut to 16 bits. Nothing is applied
    // to the DC itself, so the kind returned is a fixed one.
    cv_metaRecord(dc, exclude ? META_EXCLUDECLIPRECT : META_INTERSECTCLIPRECT,
                  {static_cast<int16_t>(bottom), static_cast<int16_t>(right), static_cast<int16_t>(top),
                   static_cast<int16_t>(left)});
    return SIMPLEREGION;
  }
  // On an unclipped DC an intersection leaves just the rectangle, while an exclusion leaves
  // everything but the rectangle. Both make the DC clipped from then on.
  CvRegion base = currentClip(dc);
  RECT r = dc->toDevRect(left, top, right, bottom);
  if (exclude) base.subtract(r);
  else base.intersect(r);
  dc->s.clip = std::move(base);
  dc->s.clipped = true;
  dc->invalidateClip();
  return clipKind(dc);
}

}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return clipRect(hdc, left, top, right, bottom, false);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return clipRect(hdc, left, top, right, bottom, true);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return RGN_ERROR;
  if (dc->meta) {
    cv_metaRecord(dc, META_OFFSETCLIPRGN, {static_cast<int16_t>(dy), static_cast<int16_t>(dx)});
    return SIMPLEREGION;
  }
  // An unclipped DC has nothing to move, and the call still reports the current kind.
  if (dc->s.clipped) {
    dc->s.clip.offset(dc->toDevW(dx) * (dx < 0 ? -1 : 1), dc->toDevH(dy) * (dy < 0 ? -1 : 1));
    dc->invalidateClip();
  }
  return clipKind(dc);
}

int GetClipBox(HDC hdc, RECT* rect) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect) return RGN_ERROR;
  RECT b;
  int kind;
  if (dc->surface) {
    const CvRegion& c = dc->drawClip();
    b = c.bounds();
    // The drawing clip is in surface pixels, so the DC's origin is taken off to get device units:
    // with an origin of 100, a left edge of 150 becomes 50.
    b = RECT{b.left - dc->origin.x, b.top - dc->origin.y, b.right - dc->origin.x, b.bottom - dc->origin.y};
    kind = c.kind();
  } else {
    // With no surface the whole device area stands in, cut by the clip if there is one.
    b = RECT{0, 0, dc->devWidth, dc->devHeight};
    if (dc->s.clipped) b = cv_rectIntersect(b, dc->s.clip.bounds());
    kind = cv_rectEmpty(b) ? NULLREGION : SIMPLEREGION;
  }
  // The corners are mapped one by one. A mapping that flips an axis swaps them, which is why the
  // result is normalised before it is stored.
  POINT a{dc->toLogX(b.left), dc->toLogY(b.top)}, c{dc->toLogX(b.right), dc->toLogY(b.bottom)};
  *rect = cv_rectNormal(RECT{a.x, a.y, c.x, c.y});
  return kind;
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  CvDC* dc = cv_dc(hdc);
  CvRegion* r = regionOf(rgn);
  if (!dc || !r) return -1;
  // Only a clip set through the calls above counts here, not the window system's visible region.
  // When there is none, 0 is returned and rgn keeps its old contents.
  if (!dc->s.clipped) return 0;
  *r = dc->s.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (!dc->surface) return 1;
  // The point goes from logical to device to surface pixels, because the drawing clip is kept in
  // surface pixels.
  POINT p = dc->toDev(x, y);
  return dc->drawClip().contains(dc->sx(p.x), dc->sy(p.y));
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect) return 0;
  if (!dc->surface) return 1;
  RECT d = dc->toDevRect(rect->left, rect->top, rect->right, rect->bottom);
  // The test is against the clip's real shape, not its bounding box, so a rectangle lying wholly
  // in a hole of the clip is not visible.
  return dc->drawClip().intersects(RECT{dc->sx(d.left), dc->sy(d.top), dc->sx(d.right), dc->sy(d.bottom)});
}
