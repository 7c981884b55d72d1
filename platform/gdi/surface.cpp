// Pixel surfaces: allocation, resizing, fills and damage.

#include "platform/gdi/surface.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Manages the pixel memory behind a CvSurface and the record of what has changed in it. The
// constructor, clone and resize take their buffers from allocate, which returns null for a side
// outside 1..kMaxSide or when malloc fails, and they set the size fields only once they hold a
// buffer. Buffers they make are tightly packed, with the stride equal to the width. New or resized
// pixels draw a number from one shared generation counter, while fill reports its change through
// addDamage.
uint32_t* allocate(int width, int height) {
  if (width < 1 || height < 1 || width > CvSurface::kMaxSide || height > CvSurface::kMaxSide) return nullptr;
  return static_cast<uint32_t*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
}

void fillRow(uint32_t* p, int n, uint32_t v) {
  for (int i = 0; i < n; ++i) p[i] = v;
}

uint32_t s_generation = 0;

}  // namespace

CvSurface::CvSurface(int width, int height, uint32_t fill) {
  pixels_ = allocate(width, height);
  if (!pixels_) return;
  width_ = width;
  height_ = height;
  stride_ = width;
  generation_ = ++s_generation;
  fill &= 0xFFFFFF;
  for (int y = 0; y < height; ++y) fillRow(row(y), width, fill);
}

CvSurface::~CvSurface() { release(); }

void CvSurface::release() {
  std::free(pixels_);
  pixels_ = nullptr;
  width_ = height_ = stride_ = 0;
}

CvSurface::CvSurface(CvSurface&& other) noexcept { *this = std::move(other); }

CvSurface& CvSurface::operator=(CvSurface&& other) noexcept {
  if (this != &other) {
    // The old buffer must be freed before the pointer is overwritten. The self-check above matters
    // because release would otherwise destroy the pixels being moved.
    release();
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    damage_ = std::exchange(other.damage_, RECT{0, 0, 0, 0});
    generation_ = other.generation_;
  }
  return *this;
}

CvSurface CvSurface::clone() const {
  CvSurface copy;
  if (empty()) return copy;
  copy.pixels_ = allocate(width_, height_);
  if (!copy.pixels_) return copy;
  copy.width_ = width_;
  copy.height_ = height_;
  // Rows are copied one at a time, so the copy is packed whatever the source stride is. Damage is
  // not copied.
  copy.stride_ = width_;
  copy.generation_ = ++s_generation;
  for (int y = 0; y < height_; ++y) std::memcpy(copy.row(y), row(y), static_cast<size_t>(width_) * 4);
  return copy;
}

bool CvSurface::resize(int width, int height, uint32_t fill) {
  if (width == width_ && height == height_ && pixels_) return true;
  uint32_t* fresh = allocate(width, height);
  if (!fresh) return false;
  fill &= 0xFFFFFF;
  // From 4x3 to 6x2, keepW is 4 and keepH is 2, so each new row gets 4 old pixels and 2 of fill.
  // An empty surface keeps nothing.
  int keepW = width < width_ ? width : width_;
  int keepH = height < height_ ? height : height_;
  for (int y = 0; y < height; ++y) {
    uint32_t* dst = fresh + static_cast<size_t>(y) * width;
    int kept = 0;
    if (y < keepH) {
      std::memcpy(dst, row(y), static_cast<size_t>(keepW) * 4);
      kept = keepW;
    }
    fillRow(dst + kept, width - kept, fill);
  }
  // The old buffer is freed only now, because row(y) read from it above.
  std::free(pixels_);
  pixels_ = fresh;
  width_ = width;
  height_ = height;
  stride_ = width;
  generation_ = ++s_generation;
  damage_ = bounds();
  return true;
}

void CvSurface::fill(const RECT& r, uint32_t xrgb) {
  // Clipping first keeps the row writes inside the buffer.
  RECT c = cv_rectIntersect(r, bounds());
  if (cv_rectEmpty(c)) return;
  xrgb &= 0xFFFFFF;
  for (int y = c.top; y < c.bottom; ++y) fillRow(row(y) + c.left, c.right - c.left, xrgb);
  addDamage(c);
}

void CvSurface::addDamage(const RECT& r) { damage_ = cv_rectUnion(damage_, cv_rectIntersect(r, bounds())); }
