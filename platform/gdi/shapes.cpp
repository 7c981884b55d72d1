// Lines and shapes: MoveTo/LineTo, polylines, polygons, rectangles, rounded rectangles,
// ellipses, pixels and flood fills, and the USER rectangle calls.
//
// The device rules: a line leaves out its end point; Rectangle(l, t, r, b) frames
// l .. r - 1 and t .. b - 1 with the pen and fills inside the frame; a pen wider than one
// pixel is centred on that frame, except PS_INSIDEFRAME, which stays inside the box;
// with a null pen the fill covers l .. r - 2 and t .. b - 2 (one pixel less, as the
// frame would have). Ellipses and rounded rectangles follow the same box rules.

#include <algorithm>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/gdi/paint.h"
#include "platform/win/user.h"

// ---- Inks --------------------------------------------------------------------------------

HBRUSH cv_brushArg(HBRUSH brush) {
  // Small positive values are a system colour index plus one, so 6 becomes GetSysColorBrush(5).
  // Zero and larger values pass through unchanged and are left for the handle lookup to accept or
  // reject.
  if (brush > 0 && brush <= static_cast<HBRUSH>(COLOR_COUNT + 6)) return GetSysColorBrush(static_cast<int>(brush) - 1);
  return brush;
}

// Turns a brush into an ink for one drawing call. A handle that is not a brush gives the same
// "none" ink as BS_NULL, so callers that must report a bad brush have to check the handle
// themselves first, as FillRect and FillRgn do. For pattern brushes the ink points into the brush,
// so the brush must outlive the ink.
CvInk cv_brushInk(CvDC* dc, HBRUSH brush, uint8_t rop) {
  CvInk ink;
  ink.rop = rop;
  auto* b = cv_gdiAs<CvBrush>(cv_brushArg(brush), CvHandleKind::Brush);
  if (!b || b->style == BS_NULL) {
    ink.none = true;
    return ink;
  }
  // A sysColor of zero or more is looked up at each use, so such a brush follows changes to the
  // system colours; a negative one means the brush carries its own colour.
  COLORREF c = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
  ink.solid = dc->color(c);
  // The pattern origin belongs to the DC and not to the shape being filled, so neighbouring shapes
  // filled with one brush get patterns that line up.
  ink.orgX = dc->origin.x + dc->s.brushOrg.x;
  ink.orgY = dc->origin.y + dc->s.brushOrg.y;
  if (b->style == BS_HATCHED) {
    ink.hatch = kCvHatch[b->hatch];
    ink.bg = dc->color(dc->s.bk);
    ink.hatchTransparent = dc->s.bkMode == TRANSPARENT;
  } else if (b->style == BS_PATTERN || b->style == BS_DIBPATTERN) {
    ink.tile = &b->pattern;
    ink.tileMono = b->patternMono;
    ink.fg = dc->color(dc->s.text);
    ink.bg = dc->color(dc->s.bk);
    if (dc->mono && !b->patternMono) {
      // A colour tile on a 1-bit DC: each colour to the nearer of black and white. The
      // tile is converted once per call into a scratch surface.
      static CvSurface scratch;
      scratch = b->pattern.clone();
      for (int y = 0; y < scratch.height(); ++y)
        for (int x = 0; x < scratch.width(); ++x)
          scratch.row(y)[x] = cv_gdiDeviceColor(cv_colorref(scratch.row(y)[x]), nullptr, true);
      // The ink now refers to the shared scratch surface, so it has to be used before the next
      // call that converts a tile.
      ink.tile = &scratch;
    }
  }
  return ink;
}

// A missing pen reads as PS_NULL, which makes shapeBoxes and cv_penInk agree that there is no
// outline.
int cv_penStyle(CvDC* dc) {
  auto* p = cv_gdiAs<CvPen>(dc->s.pen, CvHandleKind::Pen);
  return p ? p->style : PS_NULL;
}

// Width in device pixels. Pens of width 0 or 1 stay one pixel under every mapping; wider ones are
// scaled but never drop below one. Without a pen the answer is also 1, so test the style or the
// ink's none flag before relying on it.
int cv_penWidth(CvDC* dc) {
  auto* p = cv_gdiAs<CvPen>(dc->s.pen, CvHandleKind::Pen);
  if (!p || p->width <= 1) return 1;
  return std::max(1, dc->toDevW(p->width));
}

// The pen's ink combines its colour with the DC's mix mode, widened to a ROP3 byte. With
// R2_COPYPEN the table value is 12, whose bits 2 and 3 are the pen-set cases, so the byte becomes
// 0xF0, plain "P".
CvInk cv_penInk(CvDC* dc) {
  CvInk ink;
  auto* p = cv_gdiAs<CvPen>(dc->s.pen, CvHandleKind::Pen);
  if (!p || p->style == PS_NULL) {
    ink.none = true;
    return ink;
  }
  ink.solid = dc->color(p->color);
  ink.rop = cv_rop2to3(dc->s.rop2);
  return ink;
}

// Gives the raster for the DC's surface and current clip, or nothing when the DC cannot draw. The
// line and shape calls treat nothing as success, because there is just no output; SetPixel and
// ExtFloodFill report it as failure.
std::optional<CvRaster> cv_dcRaster(CvDC* dc) {
  if (!dc->canDraw()) return std::nullopt;
  return std::optional<CvRaster>(std::in_place, *dc->surface, dc->drawClip());
}

namespace {

// A line from a to b (device coordinates) with the DC's pen; the end point is left out.
void penLine(CvDC* dc, CvRaster& raster, POINT a, POINT b) {
  CvInk ink = cv_penInk(dc);
  if (ink.none) return;
  int w = cv_penWidth(dc);
  int ox = dc->origin.x, oy = dc->origin.y;
  if (w > 1) {
    const RECT& cb = raster.clipBounds();
    // Wide pens are filled as an area and take no dash pattern. The clip's top and bottom are
    // passed along so that spans are built for the visible rows.
    cv_rasterFill(raster, cv_rasterWideLine(a.x + ox, a.y + oy, b.x + ox, b.y + oy, w, cb.top, cb.bottom), ink);
    return;
  }
  int style = cv_penStyle(dc);
  const uint8_t* dash = cv_rasterDash(style);
  CvInk off;
  // In OPAQUE mode the gaps of a dashed line are painted in the background colour with the same
  // raster operation; otherwise they are left untouched.
  bool opaque = dash && dc->s.bkMode == OPAQUE;
  if (opaque) off = CvInk::color(dc->color(dc->s.bk), ink.rop);
  // The dash position lives in the DC and is advanced through the pointer, so a pattern runs on
  // across joined segments. Callers that begin a new figure set it to zero first.
  raster.line(a.x + ox, a.y + oy, b.x + ox, b.y + oy, ink, dash, &dc->dashPos, opaque ? &off : nullptr);
}

// Frame and interior boxes of a shape drawn in the device box (normalised): the
// outline's outer box, the interior box, and the outline width (0 without a pen).
struct ShapeBoxes {
  RECT outer, inner;
  int width;
};

ShapeBoxes shapeBoxes(CvDC* dc, RECT box) {
  ShapeBoxes sb;
  if (cv_penStyle(dc) == PS_NULL) {
    sb.width = 0;
    // With no pen, outline and interior are the same box, one pixel short at the right and bottom:
    // a box of 10 .. 20 fills pixels 10 to 18.
    sb.outer = sb.inner = RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    return sb;
  }
  int w = cv_penWidth(dc);
  sb.width = w;
  // For a wide pen the box grows so that the stroke straddles the one-pixel frame. Box 10 .. 20
  // with width 3 gives outer 9 .. 21 and inner 12 .. 18: the left stroke covers 9, 10, 11 around
  // pixel 10, the right one 18, 19, 20 around pixel 19. An even width puts its extra pixel on the
  // left and top side.
  if (cv_penStyle(dc) == PS_INSIDEFRAME || w == 1)
    sb.outer = box;
  else
    sb.outer = RECT{box.left - w / 2, box.top - w / 2, box.right + w - 1 - w / 2, box.bottom + w - 1 - w / 2};
  // If the box is narrower than two pen widths, inner comes out inverted (outer 0 .. 4 with width
  // 3 gives 3 .. 1), so it must not be assumed to be a proper rectangle.
  sb.inner = RECT{sb.outer.left + w, sb.outer.top + w, sb.outer.right - w, sb.outer.bottom - w};
  return sb;
}

RECT toSurface(CvDC* dc, RECT r) {
  return RECT{r.left + dc->origin.x, r.top + dc->origin.y, r.right + dc->origin.x, r.bottom + dc->origin.y};
}

// Metafile parameters are 16-bit words, so only the low half survives: -5 stays -5, but 40000
// turns into -25536.
int16_t w16(int v) { return static_cast<int16_t>(v); }

// Writes the point count, then x and y of each point. Here x comes first, unlike the records with
// fixed parameters, which list them in reverse order of the call.
void recordPoints(CvDC* dc, uint16_t function, const POINT* points, int count) {
  std::vector<uint16_t> words;
  words.push_back(static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    words.push_back(static_cast<uint16_t>(points[i].x));
    words.push_back(static_cast<uint16_t>(points[i].y));
  }
  cv_metaRecordWords(dc, function, words);
}

}  // namespace

// ---- Lines -------------------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  // Parameters are stored last to first, so y precedes x; the other fixed-parameter records here
  // do the same.
  if (dc->meta) cv_metaRecord(dc, META_MOVETO, {w16(y), w16(x)});
  if (old) *old = dc->s.pos;
  // The position is kept in logical coordinates and converted when a line is drawn, so a mapping
  // change between MoveToEx and LineTo affects the start point too.
  dc->s.pos = POINT{x, y};
  dc->dashPos = 0;
  return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    cv_metaRecord(dc, META_LINETO, {w16(y), w16(x)});
  } else if (auto raster = cv_dcRaster(dc)) {
    penLine(dc, *raster, dc->toDev(dc->s.pos.x, dc->s.pos.y), dc->toDev(x, y));
  }
  // The position advances even when the line was recorded or could not be drawn. The dash position
  // is not reset, so a chain of LineTo calls carries one continuous pattern.
  dc->s.pos = POINT{x, y};
  return 1;
}

// Draws the segments without reading or moving the current position. Each segment omits its end
// point and the next one starts there, so with a one-pixel pen a joint is painted once and the
// very last point stays unpainted.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !points || count < 2) return 0;
  if (dc->meta) {
    recordPoints(dc, META_POLYLINE, points, count);
    return 1;
  }
  if (auto raster = cv_dcRaster(dc)) {
    dc->dashPos = 0;
    for (int i = 0; i + 1 < count; ++i)
      penLine(dc, *raster, dc->toDev(points[i].x, points[i].y), dc->toDev(points[i + 1].x, points[i + 1].y));
  }
  return 1;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !points) return 0;
  // Going through LineTo moves the current position along and, in a metafile, writes one line
  // record per point. A count of zero succeeds and does nothing.
  for (DWORD i = 0; i < count; ++i) LineTo(hdc, points[i].x, points[i].y);
  return 1;
}

// ---- Polygons ----------------------------------------------------------------------------

BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !points || !counts || polygons < 1) return 0;
  size_t total = 0;
  for (int k = 0; k < polygons; ++k) {
    // All counts are checked before anything is recorded or drawn, so a bad polygon late in the
    // list leaves no partial output.
    if (counts[k] < 2) return 0;
    total += static_cast<size_t>(counts[k]);
  }
  if (dc->meta) {
    std::vector<uint16_t> words;
    if (polygons == 1) {
      recordPoints(dc, META_POLYGON, points, counts[0]);
      return 1;
    }
    // Record layout: the number of polygons, every count, then all points in one run. Two
    // triangles take 1 + 2 + 12 = 15 words.
    words.push_back(static_cast<uint16_t>(polygons));
    for (int k = 0; k < polygons; ++k) words.push_back(static_cast<uint16_t>(counts[k]));
    for (size_t i = 0; i < total; ++i) {
      words.push_back(static_cast<uint16_t>(points[i].x));
      words.push_back(static_cast<uint16_t>(points[i].y));
    }
    cv_metaRecordWords(dc, META_POLYPOLYGON, words);
    return 1;
  }
  auto raster = cv_dcRaster(dc);
  if (!raster) return 1;
  // Two sets of points are needed: penLine adds the DC origin itself and takes device points,
  // while the polygon filler works in surface coordinates.
  std::vector<POINT> dev(total), surf(total);
  for (size_t i = 0; i < total; ++i) {
    dev[i] = dc->toDev(points[i].x, points[i].y);
    surf[i] = POINT{dc->sx(dev[i].x), dc->sy(dev[i].y)};
  }
  CvInk fill = cv_brushInk(dc, dc->s.brush, cv_rop2to3(dc->s.rop2));
  if (!fill.none) {
    const RECT& cb = raster->clipBounds();
    // All polygons go into one fill, so the fill mode also decides areas where different polygons
    // overlap, such as holes. The outlines come afterwards and lie on top.
    cv_rasterFillRuns(*raster, cv_rasterPolygon(surf.data(), counts, polygons, dc->s.fillMode == WINDING, cb.top, cb.bottom),
                      fill);
  }
  size_t at = 0;
  for (int k = 0; k < polygons; ++k) {
    int n = counts[k];
    dc->dashPos = 0;
    // The modulo closes the figure: with four points the last side runs from 3 back to 0. at is
    // the index of this polygon's first point in the shared array.
    for (int i = 0; i < n; ++i) penLine(dc, *raster, dev[at + i], dev[at + (i + 1) % n]);
    at += static_cast<size_t>(n);
  }
  return 1;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) { return PolyPolygon(hdc, points, &count, 1); }

// ---- Boxes -------------------------------------------------------------------------------

namespace {

// Rectangle, rounded rectangle or ellipse (corner sizes in device pixels; -1 for a
// square corner).
BOOL boxShape(CvDC* dc, RECT box, int cornerW, int cornerH) {
  auto raster = cv_dcRaster(dc);
  if (!raster) return 1;
  ShapeBoxes sb = shapeBoxes(dc, box);
  CvInk fill = cv_brushInk(dc, dc->s.brush, cv_rop2to3(dc->s.rop2));
  CvInk pen = cv_penInk(dc);
  const RECT& cb = raster->clipBounds();
  RECT outer = toSurface(dc, sb.outer), inner = toSurface(dc, sb.inner);
  if (cornerW < 0) {
    if (!fill.none) raster->rect(inner, fill);
    if (sb.width == 0 || pen.none) return 1;
    // Only a one-pixel outline can be dashed; wider ones are drawn solid.
    const uint8_t* dash = sb.width == 1 ? cv_rasterDash(cv_penStyle(dc)) : nullptr;
    if (dash) {
      POINT a{sb.outer.left, sb.outer.top}, b{sb.outer.right - 1, sb.outer.top}, c{sb.outer.right - 1, sb.outer.bottom - 1},
          d{sb.outer.left, sb.outer.bottom - 1};
      // The sides run clockwise from the top left with one running dash pattern, and each corner
      // belongs to the side that starts there. The corners come from sb.outer, not outer, because
      // penLine adds the origin.
      dc->dashPos = 0;
      penLine(dc, *raster, a, b);
      penLine(dc, *raster, b, c);
      penLine(dc, *raster, c, d);
      penLine(dc, *raster, d, a);
      return 1;
    }
    int w = sb.width;
    // In a box this small the four strips below would overlap or invert, and a mix mode such as
    // XOR would then hit some pixels twice.
    if (outer.right - outer.left <= 2 * w || outer.bottom - outer.top <= 2 * w) {
      raster->rect(outer, pen);  // the frame covers everything
      return 1;
    }
    // The top and bottom strips take the corners and the side strips fit between them, so each
    // frame pixel is combined with the destination once.
    raster->rect(RECT{outer.left, outer.top, outer.right, outer.top + w}, pen);
    raster->rect(RECT{outer.left, outer.bottom - w, outer.right, outer.bottom}, pen);
    raster->rect(RECT{outer.left, outer.top + w, outer.left + w, outer.bottom - w}, pen);
    raster->rect(RECT{outer.right - w, outer.top + w, outer.right, outer.bottom - w}, pen);
    return 1;
  }
  int w = sb.width;
  // The inner curve is the outer one less a pen width at both ends: a corner of 20 with a pen of 3
  // leaves 14. When the pen uses up the corner, the interior gets square corners.
  int iw = std::max(0, cornerW - 2 * w), ih = std::max(0, cornerH - 2 * w);
  // These spans are built even without a fill, because the outline below is the outer shape with
  // them cut out.
  CvSpans in = cv_rasterRounded(inner, iw, ih, cb.top, cb.bottom);
  if (!fill.none) cv_rasterFill(*raster, in, fill);
  if (w > 0 && !pen.none) {
    CvSpans out = cv_rasterRounded(outer, cornerW, cornerH, cb.top, cb.bottom);
    cv_rasterFill(*raster, cv_rasterRing(out, in), pen);
  }
  return 1;
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    cv_metaRecord(dc, META_RECTANGLE, {w16(bottom), w16(right), w16(top), w16(left)});
    return 1;
  }
  return boxShape(dc, dc->toDevRect(left, top, right, bottom), -1, -1);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    cv_metaRecord(dc, META_ROUNDRECT, {w16(height), w16(width), w16(bottom), w16(right), w16(top), w16(left)});
    return 1;
  }
  return boxShape(dc, dc->toDevRect(left, top, right, bottom), dc->toDevW(width), dc->toDevH(height));
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    cv_metaRecord(dc, META_ELLIPSE, {w16(bottom), w16(right), w16(top), w16(left)});
    return 1;
  }
  RECT box = dc->toDevRect(left, top, right, bottom);
  // An ellipse is a rounded box whose corners are as large as the box itself.
  ShapeBoxes sb = shapeBoxes(dc, box);
  // The corners are measured on the outer box, since boxShape rounds that one and derives the
  // inner size. Box 0 .. 10 with a pen of 3 has outer width 12, and 12 - 6 = 6 is exactly the
  // inner box's width.
  return boxShape(dc, box, sb.outer.right - sb.outer.left, sb.outer.bottom - sb.outer.top);
}

// ---- Pixels and flood fills ----------------------------------------------------------------

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return CLR_INVALID;
  if (dc->meta) {
    // The colour takes two words, low half first: 0x00123456 is stored as 0x3456, then 0x0012.
    cv_metaRecordWords(dc, META_SETPIXEL,
                       {static_cast<uint16_t>(color & 0xFFFF), static_cast<uint16_t>(color >> 16),
                        static_cast<uint16_t>(y), static_cast<uint16_t>(x)});
    return color;
  }
  auto raster = cv_dcRaster(dc);
  if (!raster) return CLR_INVALID;
  POINT p = dc->toDev(x, y);
  int sx = dc->sx(p.x), sy = dc->sy(p.y);
  if (!dc->drawClip().contains(sx, sy)) return CLR_INVALID;
  uint32_t v = dc->color(color);
  raster->pixel(sx, sy, CvInk::color(v));
  // Returns the colour as the device holds it, which can differ from the one asked for, for
  // example on a 1-bit DC.
  return cv_colorref(v);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  CvDC* dc = cv_dc(hdc);
  // Reading needs a surface but not canDraw(); the clip still applies, so a pixel outside it gives
  // CLR_INVALID.
  if (!dc || !dc->surface) return CLR_INVALID;
  POINT p = dc->toDev(x, y);
  int sx = dc->sx(p.x), sy = dc->sy(p.y);
  if (!dc->drawClip().contains(sx, sy)) return CLR_INVALID;
  return cv_colorref(dc->surface->pixel(sx, sy));
}

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    cv_metaRecordWords(dc, META_EXTFLOODFILL,
                       {static_cast<uint16_t>(type), static_cast<uint16_t>(color & 0xFFFF),
                        static_cast<uint16_t>(color >> 16), static_cast<uint16_t>(y), static_cast<uint16_t>(x)});
    return 1;
  }
  auto raster = cv_dcRaster(dc);
  if (!raster) return 0;
  POINT p = dc->toDev(x, y);
  int sx = dc->sx(p.x), sy = dc->sy(p.y);
  if (!dc->drawClip().contains(sx, sy)) return 0;
  // The colour is converted to the device form first, so that it can be compared with stored
  // pixels.
  uint32_t target = dc->color(color);
  bool surfaceMode = type == FLOODFILLSURFACE;
  uint32_t here = dc->surface->pixel(sx, sy);
  // In surface mode the fill spreads over the given colour, so the start pixel must have it; in
  // border mode that colour stops the fill, so the start pixel must not.
  if (surfaceMode ? here != target : here == target) return 0;
  // 0xF0 is "P" alone: the brush replaces the pixels whatever mix mode the DC has.
  CvInk ink = cv_brushInk(dc, dc->s.brush, 0xF0);
  if (ink.none) return 0;
  cv_rasterFlood(*raster, sx, sy, target, surfaceMode, ink);
  return 1;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border) { return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER); }

// ---- USER rectangle calls ------------------------------------------------------------------

namespace {

// Fills a device rectangle with a brush and a ROP3 byte.
void fillDevRect(CvDC* dc, CvRaster& raster, RECT r, HBRUSH brush, uint8_t rop) {
  CvInk ink = cv_brushInk(dc, brush, rop);
  raster.rect(toSurface(dc, r), ink);
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect || !cv_gdiAs<CvBrush>(cv_brushArg(brush), CvHandleKind::Brush)) return 0;
  if (dc->meta) {
    // Recorded as the brush selected around a PATCOPY.
    HGDIOBJ old = SelectObject(hdc, cv_brushArg(brush));
    PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
    // The DC's own brush is selected again, so the call leaves no lasting change in the DC's
    // state.
    SelectObject(hdc, old);
    return 1;
  }
  if (auto raster = cv_dcRaster(dc))
    fillDevRect(dc, *raster, dc->toDevRect(rect->left, rect->top, rect->right, rect->bottom), brush, 0xF0);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect || !cv_gdiAs<CvBrush>(cv_brushArg(brush), CvHandleKind::Brush)) return 0;
  RECT r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  int wx = 1, wy = 1;
  if (dc->meta) {
    HGDIOBJ old = SelectObject(hdc, cv_brushArg(brush));
    // The recorded strips overlap at the corners, which does no harm because PATCOPY gives the
    // same pixel however often it is applied.
    PatBlt(hdc, r.left, r.top, r.right - r.left, wy, PATCOPY);
    PatBlt(hdc, r.left, r.bottom - wy, r.right - r.left, wy, PATCOPY);
    PatBlt(hdc, r.left, r.top, wx, r.bottom - r.top, PATCOPY);
    PatBlt(hdc, r.right - wx, r.top, wx, r.bottom - r.top, PATCOPY);
    SelectObject(hdc, old);
    return 1;
  }
  auto raster = cv_dcRaster(dc);
  if (!raster) return 1;
  RECT d = dc->toDevRect(r.left, r.top, r.right, r.bottom);
  // The border is one logical unit, but at least one device pixel, so it does not vanish when the
  // mapping shrinks the drawing.
  int dw = std::max(1, dc->toDevW(1)), dh = std::max(1, dc->toDevH(1));
  fillDevRect(dc, *raster, RECT{d.left, d.top, d.right, d.top + dh}, brush, 0xF0);
  fillDevRect(dc, *raster, RECT{d.left, d.bottom - dh, d.right, d.bottom}, brush, 0xF0);
  fillDevRect(dc, *raster, RECT{d.left, d.top + dh, d.left + dw, d.bottom - dh}, brush, 0xF0);
  fillDevRect(dc, *raster, RECT{d.right - dw, d.top + dh, d.right, d.bottom - dh}, brush, 0xF0);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return 0;
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect) return 0;
  auto raster = cv_dcRaster(dc);
  if (!raster) return 1;
  // Every other pixel of the frame (those with x + y even, in device coordinates) is
  // inverted, each pixel once: drawing the same rectangle again restores it.
  RECT d = dc->toDevRect(rect->left, rect->top, rect->right, rect->bottom);
  if (d.right <= d.left || d.bottom <= d.top) return 1;
  // 0x55 has bits 0, 2, 4 and 6 set, the cases where the destination bit is 0, so the result is
  // the inverted destination and the colour 0 plays no part.
  CvInk invert = CvInk::color(0, 0x55);
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) raster->pixel(dc->sx(x), dc->sy(y), invert);
  };
  for (int x = d.left; x < d.right; ++x) {
    dot(x, d.top);
    // In a rectangle one row high both edges are the same row; without this test its dots would be
    // inverted twice and disappear. The test on the right column below does the same for a single
    // column.
    if (d.bottom - 1 > d.top) dot(x, d.bottom - 1);
  }
  // The corner rows are left out because the loop above has already drawn them.
  for (int y = d.top + 1; y < d.bottom - 1; ++y) {
    dot(d.left, y);
    if (d.right - 1 > d.left) dot(d.right - 1, y);
  }
  return 1;
}

// ---- Region painting -----------------------------------------------------------------------

namespace {

BOOL paintRegion(HDC hdc, HRGN rgn, HBRUSH brush, uint8_t rop) {
  CvDC* dc = cv_dc(hdc);
  CvRegion* r = cv_gdiRegion(rgn);
  if (!dc || !r) return 0;
  auto raster = cv_dcRaster(dc);
  if (!raster) return 1;
  CvInk ink = cv_brushInk(dc, brush, rop);
  // Inversion needs no brush, and InvertRgn passes 0, which would otherwise give an ink that
  // paints nothing.
  if (rop == 0x55) ink = CvInk::color(0, 0x55);
  for (const RECT& q : r->rects()) {
    // Region rectangles are in logical coordinates here, and each is mapped on its own.
    RECT d = dc->toDevRect(q.left, q.top, q.right, q.bottom);
    raster->rect(toSurface(dc, d), ink);
  }
  return 1;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  // A bad brush has to be caught here, since paintRegion would take it for an empty ink and still
  // return 1.
  if (!cv_gdiAs<CvBrush>(cv_brushArg(brush), CvHandleKind::Brush)) return 0;
  return paintRegion(hdc, rgn, brush, 0xF0);
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  CvDC* dc = cv_dc(hdc);
  return dc ? paintRegion(hdc, rgn, dc->s.brush, cv_rop2to3(dc->s.rop2)) : 0;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) { return paintRegion(hdc, rgn, 0, 0x55); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  CvRegion* r = cv_gdiRegion(rgn);
  if (!r || width < 1 || height < 1) return 0;
  // The frame: the region minus itself shrunk by width/height on every side (the
  // intersection of the region moved by +-width and +-height).
  CvRegion inner = *r;
  // A pixel stays in inner if it and the pixels exactly width to either side and height above and
  // below are all in the region. For a 10 by 10 square with width 2 and height 1, inner is x 2 ..
  // 8 and y 1 .. 9.
  for (auto [dx, dy] : {std::pair{width, 0}, {-width, 0}, {0, height}, {0, -height}}) {
    // Each shift starts from the original region; moving the shrunken one instead would add the
    // shifts up and thicken the frame.
    CvRegion moved = *r;
    moved.offset(dx, dy);
    inner.intersect(moved);
  }
  CvRegion frame = *r;
  frame.subtract(inner);
  // FillRgn takes a handle, so the frame is placed in a temporary region object, which is deleted
  // whether or not the fill succeeds.
  HRGN tmp = CreateRectRgn(0, 0, 0, 0);
  *cv_gdiRegion(tmp) = frame;
  BOOL ok = FillRgn(hdc, tmp, brush);
  DeleteObject(tmp);
  return ok;
}
