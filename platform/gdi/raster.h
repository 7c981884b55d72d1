// The integer rasteriser: spans, pixels and lines written with an ink through a clip
// region onto a surface, and the shapes (ellipses, rounded boxes, polygons) as spans.
//
// All coordinates here are surface pixels; the callers have done the mapping. Every
// write goes through a ROP3 operation byte: pens and brushes take their mix mode as the
// operation with the source left out (cv_rop2to3), fills take theirs from the call.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

// One row operation per ROP3 byte: d[i] = op(p[i], s[i], d[i]) for n pixels.
using CvRopRow = void (*)(uint32_t* d, const uint32_t* s, const uint32_t* p, int n);
extern const std::array<CvRopRow, 256> kCvRopRows;

// The ROP3 byte that applies mix mode rop2 (R2_BLACK 1 .. R2_WHITE 16) with the pen or
// brush as the pattern; the source does not take part.
uint8_t cv_rop2to3(int rop2);

// What a span or a pixel is written with.
struct CvInk {
  bool none = false;   // a null pen or brush: nothing is written
  uint8_t rop = 0xF0;  // PATCOPY
  uint32_t solid = 0;  // the colour when there is no tile or hatch
  // A tile (pattern brush), repeated from (orgX, orgY); mono tiles take fg for black
  // pixels and bg for white ones.
  const CvSurface* tile = nullptr;
  bool tileMono = false;
  uint32_t fg = 0, bg = 0xFFFFFF;
  // A hatch: 8x8 bits, set pixels in solid, clear ones in bg unless transparent.
  const uint8_t* hatch = nullptr;
  bool hatchTransparent = false;
  int orgX = 0, orgY = 0;

  static CvInk color(uint32_t xrgb, uint8_t rop = 0xF0) {
    CvInk ink;
    ink.solid = xrgb;
    ink.rop = rop;
    return ink;
  }
};

// The ink's colours for pixels [x, x + n) of row y into p; when mask is given, mask[i] is
// false where a transparent hatch leaves the destination alone.
void cv_inkRow(const CvInk& ink, int y, int x, int n, uint32_t* p, bool* mask);

class CvRaster {
 public:
  CvRaster(CvSurface& surface, const CvRegion& clip);
  // Writes [x0, x1) of row y (clipped).
  void span(int y, int x0, int x1, const CvInk& ink);
  void pixel(int x, int y, const CvInk& ink);
  void rect(const RECT& r, const CvInk& ink);
  // The pixels of a line from (x0, y0) to (x1, y1), the end point left out: one pixel per
  // step of the longer axis. dash (on/off run lengths, 0-terminated, or null for solid)
  // continues from *dashPos; off pixels get offInk when it is given.
  void line(int x0, int y0, int x1, int y1, const CvInk& ink, const uint8_t* dash = nullptr,
            int* dashPos = nullptr, const CvInk* offInk = nullptr);
  CvSurface& surface() { return surface_; }
  const RECT& clipBounds() const { return bounds_; }

 private:
  void write(int y, int x0, int x1, const CvInk& ink);
  CvSurface& surface_;
  const CvRegion& clip_;
  RECT bounds_;
};

// Rows of a shape: rows[i] covers [x0, x1) of row top + i, plus an optional second
// interval [x2, x3) (rings have two).
struct CvSpanRow {
  int x0 = 0, x1 = 0, x2 = 0, x3 = 0;
};
struct CvSpans {
  int top = 0;
  std::vector<CvSpanRow> rows;
};

// The pixels of the ellipse inside box (right and bottom excluded), only for rows in
// [rowFrom, rowTo) (to skip what the clip removes anyway). A pixel is in when its centre
// is. cornerW/cornerH smaller than the box give a rounded rectangle.
CvSpans cv_rasterRounded(const RECT& box, int cornerW, int cornerH, int rowFrom, int rowTo);
// outer minus inner, row by row (inner lies inside outer).
CvSpans cv_rasterRing(const CvSpans& outer, const CvSpans& inner);
void cv_rasterFill(CvRaster& raster, const CvSpans& spans, const CvInk& ink);

// Polygon interiors: a pixel is in when its centre is inside (ALTERNATE: odd crossings,
// WINDING: non-zero winding); vertices in surface pixels, counts per polygon.
struct CvRun {
  int y, x0, x1;
};
std::vector<CvRun> cv_rasterPolygon(const POINT* points, const int* counts, int polygons, bool winding,
                                    int rowFrom, int rowTo);
void cv_rasterFillRuns(CvRaster& raster, const std::vector<CvRun>& runs, const CvInk& ink);

// The union of discs of diameter width centred on every pixel of the line (a wide pen).
CvSpans cv_rasterWideLine(int x0, int y0, int x1, int y1, int width, int rowFrom, int rowTo);

// Pen dash patterns (on/off run lengths in pixels, 0-terminated) for PS_DASH .. PS_DASHDOTDOT.
const uint8_t* cv_rasterDash(int style);

// Flood fill from (x, y) over the 4-connected pixels that are (surface mode) or are not
// (border mode) of colour, within the clip.
void cv_rasterFlood(CvRaster& raster, int x, int y, uint32_t color, bool surfaceMode, const CvInk& ink);
