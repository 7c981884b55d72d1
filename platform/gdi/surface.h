// Pixel surfaces: what top-level windows own, memory bitmaps hold and printer pages are.
//
// A surface is width x height pixels of 32 bits, 0x00RRGGBB (XRGB: blue in the lowest
// byte in memory, the top byte always 0), rows stride pixels apart, top row first. A
// COLORREF is 0x00BBGGRR, so colours are swapped on the way in and out (cv_xrgb,
// cv_colorref). The surface keeps the union of the rectangles drawn since the last
// clearDamage(), so a display can copy only what changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

constexpr uint32_t cv_xrgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr COLORREF cv_colorref(uint32_t xrgb) {
  return ((xrgb >> 16) & 0xFF) | (xrgb & 0xFF00) | (xrgb & 0xFF) << 16;
}

class CvSurface {
 public:
  // The largest side the interface accepts (a larger request makes an empty surface).
  static constexpr int kMaxSide = 32767;

  CvSurface() = default;
  // A surface of that size filled with fill (XRGB); empty when a side is not in 1..kMaxSide
  // or the memory is not there.
  CvSurface(int width, int height, uint32_t fill = 0xFFFFFF);
  ~CvSurface();
  CvSurface(CvSurface&& other) noexcept;
  CvSurface& operator=(CvSurface&& other) noexcept;
  CvSurface(const CvSurface&) = delete;
  CvSurface& operator=(const CvSurface&) = delete;

  // A copy of the pixels (same size); empty when there is no memory.
  CvSurface clone() const;
  // New size; the pixels of the overlap keep their places, new ones get fill. False (and
  // nothing changed) when the size is out of range or there is no memory.
  bool resize(int width, int height, uint32_t fill = 0xFFFFFF);

  bool empty() const { return pixels_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }  // in pixels
  uint32_t* data() { return pixels_; }
  const uint32_t* data() const { return pixels_; }
  uint32_t* row(int y) { return pixels_ + static_cast<size_t>(y) * stride_; }
  const uint32_t* row(int y) const { return pixels_ + static_cast<size_t>(y) * stride_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // 0 outside the surface.
  uint32_t pixel(int x, int y) const { return inside(x, y) ? row(y)[x] : 0; }
  void setPixel(int x, int y, uint32_t xrgb) {
    if (inside(x, y)) row(y)[x] = xrgb & 0xFFFFFF;
  }
  // Fills the part of r that lies on the surface (right and bottom excluded).
  void fill(const RECT& r, uint32_t xrgb);
  RECT bounds() const { return RECT{0, 0, width_, height_}; }

  // Damage: the drawing code adds what it touched; a display reads and clears it.
  void addDamage(const RECT& r);
  const RECT& damage() const { return damage_; }
  void clearDamage() { damage_ = RECT{0, 0, 0, 0}; }
  // Changes each time pixels are replaced wholesale (resize); drawing does not change it.
  uint32_t generation() const { return generation_; }

 private:
  void release();

  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, stride_ = 0;
  RECT damage_{0, 0, 0, 0};
  uint32_t generation_ = 0;
};

// Rectangle helpers used across the drawing code (right and bottom exclusive).
inline bool cv_rectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT cv_rectIntersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
         a.bottom < b.bottom ? a.bottom : b.bottom};
  if (cv_rectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
inline RECT cv_rectUnion(const RECT& a, const RECT& b) {
  if (cv_rectEmpty(a)) return b;
  if (cv_rectEmpty(b)) return a;
  return RECT{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
              a.bottom > b.bottom ? a.bottom : b.bottom};
}
// The rectangle with left <= right and top <= bottom.
inline RECT cv_rectNormal(const RECT& r) {
  return RECT{r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
              r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top};
}
