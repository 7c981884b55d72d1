// Regions: the band sweep behind every set operation.
//
// combine() walks the distinct y edges of both operands; between two edges each operand
// is a fixed list of x-intervals, which are merged with the operation's truth table, and
// a band equal to the one above it is joined to it. Everything else (offset, contains)
// works on the list directly.

#include "platform/gdi/region.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Interval {
  int32_t left, right;
};

// Coordinates stay inside +-2^30 so that offsets and sums never overflow.
constexpr int64_t kLimit = int64_t(1) << 30;
int32_t clampCoord(int64_t v) { return static_cast<int32_t>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v); }

// The x-intervals of the band of rects that covers row y (rects in banded form), found by
// advancing index through the list; y only grows between calls.
void intervalsAt(const std::vector<RECT>& rects, size_t& index, int32_t y, std::vector<Interval>& out) {
  out.clear();
  while (index < rects.size() && rects[index].bottom <= y) ++index;
  size_t i = index;
  if (i < rects.size() && rects[i].top <= y) {
    int32_t top = rects[i].top;
    for (; i < rects.size() && rects[i].top == top; ++i) out.push_back({rects[i].left, rects[i].right});
  }
}

bool inside(const std::vector<Interval>& v, size_t& i, int32_t x) {
  while (i < v.size() && v[i].right <= x) ++i;
  return i < v.size() && v[i].left <= x;
}

// out := a op b over x, as sorted, non-touching intervals.
void combineIntervals(const std::vector<Interval>& a, const std::vector<Interval>& b, int op,
                      std::vector<Interval>& out) {
  out.clear();
  std::vector<int32_t> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (auto& s : a) xs.push_back(s.left), xs.push_back(s.right);
  for (auto& s : b) xs.push_back(s.left), xs.push_back(s.right);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    bool inA = inside(a, ia, xs[k]);
    bool inB = inside(b, ib, xs[k]);
    bool on = false;
    switch (op) {
      case RGN_AND: on = inA && inB; break;
      case RGN_OR: on = inA || inB; break;
      case RGN_XOR: on = inA != inB; break;
      case RGN_DIFF: on = inA && !inB; break;
      default: on = inA; break;
    }
    if (!on) continue;
    if (!out.empty() && out.back().right == xs[k])
      out.back().right = xs[k + 1];
    else
      out.push_back({xs[k], xs[k + 1]});
  }
}

// Appends the band [top, bottom) with the intervals, joining it to the band above when
// that one ends at top and has the same intervals.
void appendBand(std::vector<RECT>& rects, size_t& lastBandStart, int32_t top, int32_t bottom,
                const std::vector<Interval>& band) {
  if (band.empty()) return;
  size_t prevCount = rects.size() - lastBandStart;
  if (prevCount == band.size() && prevCount > 0 && rects[lastBandStart].bottom == top) {
    bool same = true;
    for (size_t i = 0; i < band.size() && same; ++i)
      same = rects[lastBandStart + i].left == band[i].left && rects[lastBandStart + i].right == band[i].right;
    if (same) {
      for (size_t i = lastBandStart; i < rects.size(); ++i) rects[i].bottom = bottom;
      return;
    }
  }
  lastBandStart = rects.size();
  for (auto& s : band) rects.push_back(RECT{s.left, top, s.right, bottom});
}

}  // namespace

void CvRegion::set(const RECT& r) {
  rects_.clear();
  if (r.right > r.left && r.bottom > r.top)
    rects_.push_back(RECT{clampCoord(r.left), clampCoord(r.top), clampCoord(r.right), clampCoord(r.bottom)});
}

CvRegion CvRegion::fromRects(const RECT* rects, size_t count) {
  CvRegion result;
  for (size_t i = 0; i < count; ++i) result.unite(rects[i]);
  return result;
}

CvRegion CvRegion::fromSpans(int top, const int* x0, const int* x1, size_t rows) {
  CvRegion result;
  size_t lastBand = 0;
  std::vector<Interval> band(1);
  for (size_t i = 0; i < rows; ++i) {
    if (x1[i] <= x0[i]) continue;
    band[0] = {clampCoord(x0[i]), clampCoord(x1[i])};
    int32_t y = clampCoord(int64_t(top) + static_cast<int64_t>(i));
    appendBand(result.rects_, lastBand, y, y + 1, band);
  }
  return result;
}

CvRegion CvRegion::fromBanded(const std::vector<RECT>& rects) {
  CvRegion result;
  size_t lastBand = 0;
  std::vector<Interval> band;
  for (size_t i = 0; i < rects.size();) {
    int32_t top = rects[i].top, bottom = rects[i].bottom;
    band.clear();
    for (; i < rects.size() && rects[i].top == top && rects[i].bottom == bottom; ++i) {
      if (rects[i].right <= rects[i].left) continue;
      if (!band.empty() && band.back().right >= rects[i].left)
        band.back().right = std::max<int32_t>(band.back().right, rects[i].right);
      else
        band.push_back({rects[i].left, rects[i].right});
    }
    if (bottom > top) appendBand(result.rects_, lastBand, top, bottom, band);
  }
  return result;
}

RECT CvRegion::bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
  for (auto& r : rects_) {
    if (r.left < b.left) b.left = r.left;
    if (r.right > b.right) b.right = r.right;
  }
  return b;
}

bool CvRegion::contains(int x, int y) const {
  for (auto& r : rects_) {
    if (r.top > y) break;
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool CvRegion::intersects(const RECT& q) const {
  if (q.right <= q.left || q.bottom <= q.top) return false;
  for (auto& r : rects_) {
    if (r.top >= q.bottom) break;
    if (r.bottom > q.top && r.left < q.right && r.right > q.left) return true;
  }
  return false;
}

bool CvRegion::operator==(const CvRegion& other) const {
  if (rects_.size() != other.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT &a = rects_[i], &b = other.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

void CvRegion::offset(int dx, int dy) {
  bool clamped = false;
  for (auto& r : rects_) {
    int64_t l = int64_t(r.left) + dx, t = int64_t(r.top) + dy, rr = int64_t(r.right) + dx, b = int64_t(r.bottom) + dy;
    if (l < -kLimit || rr > kLimit || t < -kLimit || b > kLimit) clamped = true;
    r = RECT{clampCoord(l), clampCoord(t), clampCoord(rr), clampCoord(b)};
  }
  if (clamped) {
    // Clamping may have flattened or merged rectangles: rebuild the banded form.
    std::vector<RECT> copy;
    copy.swap(rects_);
    *this = fromRects(copy.data(), copy.size());
  }
}

int CvRegion::combine(const CvRegion& a, const CvRegion& b, int op) {
  if (op < RGN_AND || op > RGN_COPY) return RGN_ERROR;
  if (op == RGN_COPY) {
    if (this != &a) rects_ = a.rects_;
    return kind();
  }
  std::vector<int32_t> ys;
  ys.reserve((a.rects_.size() + b.rects_.size()) * 2);
  for (auto& r : a.rects_) ys.push_back(r.top), ys.push_back(r.bottom);
  for (auto& r : b.rects_) ys.push_back(r.top), ys.push_back(r.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<RECT> out;
  size_t lastBand = 0, ia = 0, ib = 0;
  std::vector<Interval> sa, sb, band;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    intervalsAt(a.rects_, ia, ys[k], sa);
    intervalsAt(b.rects_, ib, ys[k], sb);
    combineIntervals(sa, sb, op, band);
    appendBand(out, lastBand, ys[k], ys[k + 1], band);
  }
  rects_.swap(out);
  return kind();
}
