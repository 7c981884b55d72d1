// The integer rasteriser: writing spans with inks, lines, and shapes as spans.

#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kChunk = 256;  // pixels per row-operation call
const uint32_t kZeros[kChunk] = {};

inline int floorMod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

void cv_inkRow(const CvInk& ink, int y, int x, int n, uint32_t* p, bool* mask) {
  if (ink.tile && !ink.tile->empty()) {
    const CvSurface& t = *ink.tile;
    const uint32_t* row = t.row(floorMod(y - ink.orgY, t.height()));
    int tx = floorMod(x - ink.orgX, t.width());
    for (int i = 0; i < n; ++i) {
      uint32_t v = row[tx];
      p[i] = ink.tileMono ? (v ? ink.bg : ink.fg) : v;
      if (++tx == t.width()) tx = 0;
    }
  } else if (ink.hatch) {
    uint8_t bits = ink.hatch[floorMod(y - ink.orgY, 8)];
    int tx = floorMod(x - ink.orgX, 8);
    for (int i = 0; i < n; ++i) {
      bool on = (bits >> tx) & 1;
      p[i] = on ? ink.solid : ink.bg;
      if (mask) mask[i] = on || !ink.hatchTransparent;
      tx = (tx + 1) & 7;
    }
  } else {
    for (int i = 0; i < n; ++i) p[i] = ink.solid;
  }
}

CvRaster::CvRaster(CvSurface& surface, const CvRegion& clip) : surface_(surface), clip_(clip) {
  bounds_ = clip.bounds();
}

void CvRaster::write(int y, int x0, int x1, const CvInk& ink) {
  uint32_t* d = surface_.row(y);
  bool plainSolid = !ink.tile && !ink.hatch;
  if (plainSolid && ink.rop == 0xF0) {
    std::fill(d + x0, d + x1, ink.solid);
    return;
  }
  if (plainSolid && ink.rop == 0x00) {
    std::fill(d + x0, d + x1, 0u);
    return;
  }
  if (plainSolid && ink.rop == 0xFF) {
    std::fill(d + x0, d + x1, 0xFFFFFFu);
    return;
  }
  if (ink.rop == 0xAA) return;  // the destination unchanged
  CvRopRow op = kCvRopRows[ink.rop];
  bool masked = ink.hatch && ink.hatchTransparent;
  uint32_t p[kChunk];
  bool mask[kChunk];
  for (int x = x0; x < x1; x += kChunk) {
    int n = std::min(kChunk, x1 - x);
    cv_inkRow(ink, y, x, n, p, masked ? mask : nullptr);
    if (!masked) {
      op(d + x, kZeros, p, n);
      continue;
    }
    for (int i = 0; i < n;) {
      if (!mask[i]) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && mask[j]) ++j;
      op(d + x + i, kZeros, p + i, j - i);
      i = j;
    }
  }
}

void CvRaster::span(int y, int x0, int x1, const CvInk& ink) {
  if (ink.none || x1 <= x0 || y < bounds_.top || y >= bounds_.bottom) return;
  bool any = false;
  RECT dmg{0, 0, 0, 0};
  for (const RECT& r : clip_.rects()) {
    if (r.top > y) break;
    if (y >= r.bottom) continue;
    int a = std::max(x0, static_cast<int>(r.left)), b = std::min(x1, static_cast<int>(r.right));
    if (a >= b) continue;
    write(y, a, b, ink);
    if (!any) dmg = RECT{a, y, b, y + 1};
    else dmg.left = std::min<LONG>(dmg.left, a), dmg.right = std::max<LONG>(dmg.right, b);
    any = true;
  }
  if (any) surface_.addDamage(dmg);
}

void CvRaster::pixel(int x, int y, const CvInk& ink) { span(y, x, x + 1, ink); }

void CvRaster::rect(const RECT& q, const CvInk& ink) {
  if (ink.none) return;
  RECT c = cv_rectIntersect(q, bounds_);
  if (cv_rectEmpty(c)) return;
  for (const RECT& r : clip_.rects()) {
    if (r.top >= c.bottom) break;
    RECT a = cv_rectIntersect(r, c);
    if (cv_rectEmpty(a)) continue;
    for (int y = a.top; y < a.bottom; ++y) write(y, a.left, a.right, ink);
    surface_.addDamage(a);
  }
}

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A Bresenham walk of `major` steps along one axis, moving one along the other axis
// `minor` times: the error starts at e0 = major / 2, each step takes minor off it and a
// negative error adds major back and moves the minor axis. After i steps the minor axis
// has moved k(i) = max(0, ceil((i * minor - e0) / major)) times, so any step can be
// reached directly. first(K) is the first step with k(i) >= K.
struct Walk {
  int64_t major, minor, e0;
  int64_t moves(int64_t i) const {
    if (minor == 0) return 0;
    int64_t n = i * minor - e0;
    return n <= 0 ? 0 : (n + major - 1) / major;
  }
  int64_t first(int64_t k) const {
    if (k <= 0) return 0;
    if (minor == 0) return INT64_MAX;
    return floorDiv((k - 1) * major + e0, minor) + 1;
  }
  // Steps whose coordinate c0 + dir * t (t the step or the moves) lies in [lo, hi).
  static void range(int64_t c0, int dir, int64_t lo, int64_t hi, int64_t& a, int64_t& b) {
    if (dir > 0) a = lo - c0, b = hi - c0;
    else a = c0 - hi + 1, b = c0 - lo + 1;
  }
};

}  // namespace

void CvRaster::line(int x0, int y0, int x1, int y1, const CvInk& ink, const uint8_t* dash, int* dashPos,
                    const CvInk* offInk) {
  int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t steps = std::max(dx, dy);
  int period = 0;
  if (dash)
    for (const uint8_t* q = dash; *q; ++q) period += *q;
  int start = dashPos ? *dashPos : 0;
  // Only the steps whose pixel can be inside the clip are walked (a line to a far
  // coordinate costs what its visible part costs); the walk starts there directly.
  bool xMajor = dx >= dy;
  Walk w{xMajor ? dx : dy, xMajor ? dy : dx, (xMajor ? dx : dy) / 2};
  int64_t a = 0, b = steps, ra, rb;
  int64_t M0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
  int sM = xMajor ? sx : sy, sm = xMajor ? sy : sx;
  const RECT& c = bounds_;
  Walk::range(M0, sM, xMajor ? c.left : c.top, xMajor ? c.right : c.bottom, ra, rb);
  a = std::max(a, ra), b = std::min(b, rb);
  Walk::range(m0, sm, xMajor ? c.top : c.left, xMajor ? c.bottom : c.right, ra, rb);
  if (w.minor == 0) {
    if (ra > 0 || rb <= 0) b = a;  // the line's row (or column) is outside
  } else {
    a = std::max(a, w.first(ra));
    b = std::min(b, w.first(rb));
  }
  for (int64_t i = a; i < b; ++i) {
    int64_t k = w.moves(i);
    int64_t M = M0 + sM * i, m = m0 + sm * k;
    bool on = true;
    if (period) {
      int phase = static_cast<int>((start + i) % period), acc = 0, idx = 0;
      while (phase >= acc + dash[idx]) acc += dash[idx++];
      on = (idx & 1) == 0;
    }
    int px = static_cast<int>(xMajor ? M : m), py = static_cast<int>(xMajor ? m : M);
    if (on)
      pixel(px, py, ink);
    else if (offInk)
      pixel(px, py, *offInk);
  }
  if (dashPos) *dashPos = period ? static_cast<int>((start + steps) % period) : 0;
}

namespace {

int ellipseLeftByCentre(int64_t w, int64_t h, int64_t j);

// The left offset of row j of the ellipse inscribed in a w x h box: the first pixel i
// whose centre is inside, or -1 when no pixel of the row is. A pixel (i, j) is inside when
// (2i + 1 - w)^2 h^2 + (2j + 1 - h)^2 w^2 <= w^2 h^2. So that the ellipse touches all four
// sides of its box, as the device rules want, the middle row (two for an even height) is
// always full and the first and last rows always have their middle pixel (two for an
// even width).
int ellipseLeft(int64_t w, int64_t h, int64_t j) {
  if (j == (h - 1) / 2 || j == h / 2) return 0;
  int l = ellipseLeftByCentre(w, h, j);
  if ((j == 0 || j == h - 1) && (l < 0 || l > (w - 1) / 2)) return static_cast<int>((w - 1) / 2);
  return l;
}

int ellipseLeftByCentre(int64_t w, int64_t h, int64_t j) {
  using i128 = __int128;
  i128 ww = i128(w) * w, hh = i128(h) * h;
  i128 dy = 2 * j + 1 - h;
  i128 rhs = ww * (hh - dy * dy);
  if (rhs < 0) return -1;
  // t = floor(sqrt(rhs) / h) = isqrt(floor(rhs / h^2))
  i128 q = rhs / hh;
  int64_t t = static_cast<int64_t>(__builtin_sqrtl(static_cast<long double>(q)));
  while (i128(t) * t > q) --t;
  while (i128(t + 1) * (t + 1) <= q) ++t;
  // |2i + 1 - w| <= t  ->  i >= ceil((w - 1 - t) / 2)
  int64_t num = w - 1 - t;
  int64_t i = num <= 0 ? 0 : (num + 1) / 2;
  if (2 * i + 1 - w > t) return -1;
  return static_cast<int>(i);
}

}  // namespace

CvSpans cv_rasterRounded(const RECT& box, int cornerW, int cornerH, int rowFrom, int rowTo) {
  CvSpans out;
  int64_t w = int64_t(box.right) - box.left, h = int64_t(box.bottom) - box.top;
  if (w <= 0 || h <= 0) return out;
  int64_t ew = std::clamp<int64_t>(cornerW, 0, w), eh = std::clamp<int64_t>(cornerH, 0, h);
  int from = std::max<int>(box.top, rowFrom), to = static_cast<int>(std::min<int64_t>(box.bottom, rowTo));
  if (from >= to) return out;
  out.top = from;
  out.rows.resize(to - from);
  for (int y = from; y < to; ++y) {
    int64_t j = y - box.top;
    int64_t left = 0;
    if (ew > 1 && eh > 1) {
      int64_t cj = -1;
      if (j < eh / 2)
        cj = j;
      else if (j >= h - eh / 2)
        cj = j - (h - eh);
      if (cj >= 0) {
        int l = ellipseLeft(ew, eh, cj);
        left = l < 0 ? w : l;
      }
    }
    CvSpanRow& row = out.rows[y - from];
    if (2 * left >= w) continue;
    row.x0 = static_cast<int>(box.left + left);
    row.x1 = static_cast<int>(box.right - left);
  }
  return out;
}

CvSpans cv_rasterRing(const CvSpans& outer, const CvSpans& inner) {
  CvSpans out = outer;
  for (size_t i = 0; i < out.rows.size(); ++i) {
    int y = out.top + static_cast<int>(i);
    CvSpanRow& r = out.rows[i];
    int k = y - inner.top;
    if (k < 0 || k >= static_cast<int>(inner.rows.size())) continue;
    const CvSpanRow& in = inner.rows[k];
    if (in.x1 <= in.x0 || r.x1 <= r.x0) continue;
    int a0 = r.x0, a1 = std::max(r.x0, std::min(in.x0, r.x1));
    int b0 = std::min(r.x1, std::max(in.x1, r.x0)), b1 = r.x1;
    r = CvSpanRow{a0, a1, b0, b1};
  }
  return out;
}

void cv_rasterFill(CvRaster& raster, const CvSpans& spans, const CvInk& ink) {
  for (size_t i = 0; i < spans.rows.size(); ++i) {
    int y = spans.top + static_cast<int>(i);
    const CvSpanRow& r = spans.rows[i];
    raster.span(y, r.x0, r.x1, ink);
    raster.span(y, r.x2, r.x3, ink);
  }
}

std::vector<CvRun> cv_rasterPolygon(const POINT* points, const int* counts, int polygons, bool winding,
                                    int rowFrom, int rowTo) {
  struct Edge {
    int64_t x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int64_t minY = INT64_MAX, maxY = INT64_MIN;
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    int n = counts[k];
    for (int i = 0; i < n; ++i) {
      const POINT& a = p[i];
      const POINT& b = p[(i + 1) % n];
      minY = std::min<int64_t>(minY, a.y);
      maxY = std::max<int64_t>(maxY, a.y);
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
    p += n;
  }
  std::vector<CvRun> out;
  int64_t from = std::max<int64_t>(minY, rowFrom), to = std::min<int64_t>(maxY, rowTo);
  if (edges.empty() || from >= to) return out;
  struct Cross {
    int64_t x;
    int dir;
  };
  std::vector<Cross> xs;
  for (int64_t y = from; y < to; ++y) {
    xs.clear();
    // The row is sampled at y + 1/2; an edge from y0 to y1 (y0 < y1) crosses it when
    // y0 <= y < y1. The first pixel whose centre lies at or right of the crossing X is
    // ceil(X - 1/2) = ceil((2 x0 D - D + (2y + 1 - 2 y0)(x1 - x0)) / 2D), D = y1 - y0.
    for (const Edge& e : edges) {
      if (y < e.y0 || y >= e.y1) continue;
      int64_t D = e.y1 - e.y0;
      int64_t num = 2 * e.x0 * D - D + (2 * y + 1 - 2 * e.y0) * (e.x1 - e.x0);
      int64_t den = 2 * D;
      int64_t q = num >= 0 ? (num + den - 1) / den : -((-num) / den);
      xs.push_back({q, e.dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    auto emit = [&](int64_t a, int64_t b) {
      if (b <= a) return;
      out.push_back({static_cast<int>(y), static_cast<int>(std::clamp<int64_t>(a, -(1 << 30), 1 << 30)),
                     static_cast<int>(std::clamp<int64_t>(b, -(1 << 30), 1 << 30))});
    };
    if (winding) {
      int wn = 0;
      int64_t start = 0;
      for (const Cross& c : xs) {
        int before = wn;
        wn += c.dir;
        if (before == 0 && wn != 0) start = c.x;
        if (before != 0 && wn == 0) emit(start, c.x);
      }
    } else {
      for (size_t i = 0; i + 1 < xs.size(); i += 2) emit(xs[i].x, xs[i + 1].x);
    }
  }
  return out;
}

void cv_rasterFillRuns(CvRaster& raster, const std::vector<CvRun>& runs, const CvInk& ink) {
  for (const CvRun& r : runs) raster.span(r.y, r.x0, r.x1, ink);
}

CvSpans cv_rasterWideLine(int x0, int y0, int x1, int y1, int width, int rowFrom, int rowTo) {
  // The pen is a disc of diameter width moved along the line: the points within width/2
  // of the segment between the two centres (pixel centres for odd widths, pixel corners
  // for even ones, so that a width w covers w rows or columns). The shape is convex:
  // each row is one interval, found directly (the cost is the rows, whatever the width
  // or the length), of the pixels whose centres are inside.
  CvSpans out;
  if (width < 1) width = 1;
  double r = width / 2.0, c = (width & 1) ? 0.5 : 0.0;
  double ax = x0 + c, ay = y0 + c, bx = x1 + c, by = y1 + c;
  double top = std::min(ay, by) - r, bottom = std::max(ay, by) + r;
  int64_t from = std::max<int64_t>(rowFrom, static_cast<int64_t>(std::floor(top - 0.5)));
  int64_t to = std::min<int64_t>(rowTo, static_cast<int64_t>(std::ceil(bottom + 0.5)));
  if (from >= to) return out;
  out.top = static_cast<int>(from);
  out.rows.resize(static_cast<size_t>(to - from));
  double ddx = bx - ax, ddy = by - ay, len = std::hypot(ddx, ddy);
  double ux = len > 0 ? ddx / len : 1, uy = len > 0 ? ddy / len : 0;  // along the line
  for (int64_t y = from; y < to; ++y) {
    double yc = y + 0.5;
    double lo = INFINITY, hi = -INFINITY;
    for (auto [px, py] : {std::pair{ax, ay}, {bx, by}}) {  // the two end discs
      double d = yc - py;
      if (std::fabs(d) > r) continue;
      double h = std::sqrt(r * r - d * d);
      lo = std::min(lo, px - h), hi = std::max(hi, px + h);
    }
    if (len > 0) {
      // The band: 0 <= (p - a).u <= len and |(p - a).n| <= r, n = (-uy, ux); each is
      // linear in x on this row.
      double e = yc - ay;
      double l = -INFINITY, h = INFINITY;
      auto clamp = [&](double coef, double constant, double min, double max) {
        // min <= coef * (x - ax) + constant <= max
        if (std::fabs(coef) < 1e-12) {
          if (constant < min || constant > max) l = INFINITY, h = -INFINITY;
          return;
        }
        double p = (min - constant) / coef + ax, q = (max - constant) / coef + ax;
        if (p > q) std::swap(p, q);
        l = std::max(l, p), h = std::min(h, q);
      };
      clamp(ux, e * uy, 0, len);
      clamp(-uy, e * ux, -r, r);
      if (l <= h) lo = std::min(lo, l), hi = std::max(hi, h);
    }
    if (lo > hi) continue;
    // Pixels whose centres x + 1/2 lie in [lo, hi].
    double first = std::ceil(lo - 0.5), last = std::floor(hi - 0.5);
    if (first > last) continue;
    CvSpanRow& row = out.rows[static_cast<size_t>(y - from)];
    row.x0 = static_cast<int>(std::clamp(first, -1073741824.0, 1073741824.0));
    row.x1 = static_cast<int>(std::clamp(last + 1, -1073741824.0, 1073741824.0));
  }
  return out;
}

const uint8_t* cv_rasterDash(int style) {
  static const uint8_t dash[] = {18, 6, 0};
  static const uint8_t dot[] = {3, 3, 0};
  static const uint8_t dashDot[] = {9, 6, 3, 6, 0};
  static const uint8_t dashDotDot[] = {9, 3, 3, 3, 3, 3, 0};
  switch (style) {
    case 1: return dash;
    case 2: return dot;
    case 3: return dashDot;
    case 4: return dashDotDot;
    default: return nullptr;
  }
}

void cv_rasterFlood(CvRaster& raster, int x, int y, uint32_t color, bool surfaceMode, const CvInk& ink) {
  const RECT b = raster.clipBounds();
  CvSurface& s = raster.surface();
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return;
  int w = b.right - b.left, h = b.bottom - b.top;
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  auto fillable = [&](int px, int py) {
    if (seen[static_cast<size_t>(py - b.top) * w + (px - b.left)]) return false;
    uint32_t v = s.pixel(px, py);
    return surfaceMode ? v == color : v != color;
  };
  if (!fillable(x, y)) return;
  // Row spans first (scanline fill): the rows are read before anything is written, so
  // the ink colour never changes what counts as fillable.
  struct Run {
    int y, x0, x1;
  };
  std::vector<Run> runs;
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    if (!fillable(px, py)) continue;
    int l = px, r = px;
    while (l - 1 >= b.left && fillable(l - 1, py)) --l;
    while (r + 1 < b.right && fillable(r + 1, py)) ++r;
    for (int i = l; i <= r; ++i) seen[static_cast<size_t>(py - b.top) * w + (i - b.left)] = 1;
    runs.push_back({py, l, r + 1});
    for (int ny : {py - 1, py + 1}) {
      if (ny < b.top || ny >= b.bottom) continue;
      for (int i = l; i <= r; ++i)
        if (fillable(i, ny)) {
          stack.push_back({i, ny});
          while (i + 1 <= r && fillable(i + 1, ny)) ++i;
        }
    }
  }
  for (const Run& run : runs) raster.span(run.y, run.x0, run.x1, ink);
}
