// Regions: sets of pixels as lists of rectangles, for clipping and update regions.
//
// Invariant (y-x banded form): the rectangles are non-empty and sorted by top, then left;
// rectangles of one band share top and bottom, do not overlap or touch within the band,
// and bands do not overlap; two neighbouring bands with the same bottom/top never carry
// the same x-intervals (they would have been one band). So two equal pixel sets have
// equal lists, and the list of a rectangle is that rectangle.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win/types.h"

// Results and modes of the region calls.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

class CvRegion {
 public:
  CvRegion() = default;
  explicit CvRegion(const RECT& r) { set(r); }
  // The union of any rectangles (they may overlap; empty ones are dropped).
  static CvRegion fromRects(const RECT* rects, size_t count);
  // A region from horizontal spans: span i covers [x0[i], x1[i]) on row top + i.
  static CvRegion fromSpans(int top, const int* x0, const int* x1, size_t rows);
  // From rectangles already in bands (sorted by top then left, a band's rectangles sharing
  // top and bottom and not overlapping, bands not overlapping): touching intervals and equal
  // neighbouring bands are joined.
  static CvRegion fromBanded(const std::vector<RECT>& rects);

  void clear() { rects_.clear(); }
  void set(const RECT& r);
  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  RECT bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int kind() const { return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  bool operator==(const CvRegion& other) const;

  void offset(int dx, int dy);
  // this := a op b (RGN_COPY takes a); returns the kind of the result. a or b may be this.
  int combine(const CvRegion& a, const CvRegion& b, int op);
  void intersect(const CvRegion& other) { combine(*this, other, RGN_AND); }
  void intersect(const RECT& r) { combine(*this, CvRegion(r), RGN_AND); }
  void unite(const CvRegion& other) { combine(*this, other, RGN_OR); }
  void unite(const RECT& r) { combine(*this, CvRegion(r), RGN_OR); }
  void subtract(const CvRegion& other) { combine(*this, other, RGN_DIFF); }
  void subtract(const RECT& r) { combine(*this, CvRegion(r), RGN_DIFF); }

 private:
  std::vector<RECT> rects_;
};
