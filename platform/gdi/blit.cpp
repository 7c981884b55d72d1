// BitBlt, StretchBlt, PatBlt over one transfer routine.
//
// Stretching takes, for destination column i of a transfer DW wide from a source SW wide,
// the source column floor((2i + 1) * SW / 2DW): the source pixel under the centre of the
// destination pixel. A 1-bit source on a colour DC gives the DC's text colour for black
// and its background colour for white; a colour source on a 1-bit DC gives white where
// the source has the source DC's background colour and black elsewhere.

#include "platform/gdi/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/gdi/paint.h"

namespace {

// Source index for destination index i of n, mapping a source run of length m (both > 0).
inline int64_t mapIndex(int64_t i, int64_t n, int64_t m) { return ((2 * i + 1) * m) / (2 * n); }

}  // namespace

bool cv_blit(CvDC* dc, int x, int y, int width, int height, const CvBlitSource* src, uint8_t rop) {
  if (width == 0 || height == 0) return true;
  bool useSource = cv_ropUsesSource(rop);
  if (useSource && (!src || !src->surface || src->surface->empty() || src->width == 0 || src->height == 0))
    return false;
  if (!dc->canDraw()) return true;
  CvSurface& dst = *dc->surface;
  const CvRegion& clip = dc->drawClip();

  // The destination rectangle in surface pixels, and which way it runs. A negative width
  // runs leftwards from x itself: pixels x, x - 1, ..., x + width + 1 (likewise heights).
  bool flipX = width < 0, flipY = height < 0;
  int64_t dl = int64_t(x) + (flipX ? width + 1 : 0) + dc->origin.x;
  int64_t dt = int64_t(y) + (flipY ? height + 1 : 0) + dc->origin.y;
  int64_t dw = std::llabs(width), dh = std::llabs(height);
  int64_t sw = 0, sh = 0, sl = 0, st = 0;
  if (useSource) {
    if (src->width < 0) flipX = !flipX;
    if (src->height < 0) flipY = !flipY;
    sw = std::llabs(src->width);
    sh = std::llabs(src->height);
    sl = int64_t(src->x) + (src->width < 0 ? src->width + 1 : 0);
    st = int64_t(src->y) + (src->height < 0 ? src->height + 1 : 0);
  }
  RECT dr{static_cast<LONG>(std::clamp<int64_t>(dl, -(1 << 30), 1 << 30)),
          static_cast<LONG>(std::clamp<int64_t>(dt, -(1 << 30), 1 << 30)),
          static_cast<LONG>(std::clamp<int64_t>(dl + dw, -(1 << 30), 1 << 30)),
          static_cast<LONG>(std::clamp<int64_t>(dt + dh, -(1 << 30), 1 << 30))};
  if (cv_rectEmpty(cv_rectIntersect(dr, clip.bounds()))) return true;

  // Reading the surface being written: take a copy of what is read first.
  CvSurface copy;
  const CvSurface* from = useSource ? src->surface : nullptr;
  if (from == &dst) {
    copy = dst.clone();
    if (copy.empty()) return false;
    from = &copy;
  }

  CvInk pat = cv_brushInk(dc, dc->s.brush, rop);
  pat.hatchTransparent = false;
  bool usePattern = ((rop >> 4) & 0x0F) != (rop & 0x0F);
  if (usePattern && pat.none) pat = CvInk::color(0);  // a null brush is black in blits
  uint32_t textColor = dc->color(dc->s.text), bkColor = dc->color(dc->s.bk);
  CvRopRow op = kCvRopRows[rop];

  // Precomputed source columns for each destination column of the full rectangle.
  std::vector<int32_t> srcCol;
  if (useSource) {
    srcCol.resize(static_cast<size_t>(dw));
    for (int64_t i = 0; i < dw; ++i) {
      int64_t k = flipX ? dw - 1 - i : i;
      srcCol[static_cast<size_t>(i)] = static_cast<int32_t>(sl + (sw == dw ? k : mapIndex(k, dw, sw)));
    }
  }
  std::vector<uint32_t> s, p;
  bool plainCopy = useSource && rop == 0xCC && sw == dw && !flipX && src->kind == CvSourceKind::Colour && !dc->mono;
  for (const RECT& cr : clip.rects()) {
    if (cr.top >= dr.bottom) break;
    RECT a = cv_rectIntersect(cr, dr);
    if (cv_rectEmpty(a)) continue;
    int n = a.right - a.left;
    s.resize(static_cast<size_t>(n));
    p.resize(static_cast<size_t>(n));
    bool wrote = false;
    for (int row = a.top; row < a.bottom; ++row) {
      uint32_t* d = dst.row(row) + a.left;
      int64_t j = row - dr.top;
      if (useSource) {
        int64_t k = flipY ? dh - 1 - j : j;
        int64_t sr = st + (sh == dh ? k : mapIndex(k, dh, sh));
        if (sr < 0 || sr >= from->height()) continue;
        const uint32_t* srow = from->row(static_cast<int>(sr));
        const int32_t* cols = srcCol.data() + (a.left - dr.left);
        // Columns whose source lies outside the source surface are left alone.
        int first = 0, last = n;
        while (first < last && (cols[first] < 0 || cols[first] >= from->width())) ++first;
        while (last > first && (cols[last - 1] < 0 || cols[last - 1] >= from->width())) --last;
        if (first >= last) continue;
        if (plainCopy) {
          std::memcpy(d + first, srow + cols[first], static_cast<size_t>(last - first) * 4);
          wrote = true;
          continue;
        }
        for (int i = first; i < last; ++i) {
          uint32_t v = srow[cols[i]];
          if (src->kind == CvSourceKind::Mono && !dc->mono)
            v = v ? bkColor : textColor;
          else if (src->kind == CvSourceKind::Colour && dc->mono)
            v = v == src->bk ? 0xFFFFFF : 0;
          s[static_cast<size_t>(i)] = v;
        }
        if (usePattern) cv_inkRow(pat, row, a.left + first, last - first, p.data() + first, nullptr);
        op(d + first, s.data() + first, p.data() + first, last - first);
        wrote = true;
        continue;
      }
      if (usePattern) cv_inkRow(pat, row, a.left, n, p.data(), nullptr);
      std::fill(s.begin(), s.end(), 0u);
      op(d, s.data(), p.data(), n);
      wrote = true;
    }
    if (wrote) dst.addDamage(a);
  }
  return true;
}

namespace {

// The device rectangle of a logical one on dc, keeping the direction (negative sizes
// mean mirrored).
void devExtent(CvDC* dc, int x, int y, int w, int h, int& dx, int& dy, int& dw, int& dh) {
  POINT a = dc->toDev(x, y), b = dc->toDev(x + w, y + h);
  dx = a.x;
  dy = a.y;
  dw = b.x - a.x;
  dh = b.y - a.y;
}

void recordBlit(CvDC* dest, int x, int y, int w, int h, CvDC* src, int sx, int sy, int sw, int sh, DWORD rop);

}  // namespace

BOOL StretchBlt(HDC hdest, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  CvDC* dc = cv_dc(hdest);
  if (!dc) return 0;
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  bool useSource = cv_ropUsesSource(code);
  CvDC* sdc = useSource ? cv_dc(hsrc) : nullptr;
  if (useSource && (!sdc || !sdc->surface)) return 0;
  if (dc->meta) {
    recordBlit(dc, x, y, width, height, sdc, srcX, srcY, srcWidth, srcHeight, rop);
    return 1;
  }
  int dx, dy, dw, dh;
  devExtent(dc, x, y, width, height, dx, dy, dw, dh);
  CvBlitSource source;
  if (sdc) {
    int sx, sy, sw, sh;
    devExtent(sdc, srcX, srcY, srcWidth, srcHeight, sx, sy, sw, sh);
    source.surface = sdc->surface;
    source.kind = sdc->mono ? CvSourceKind::Mono : CvSourceKind::Colour;
    source.bk = sdc->color(sdc->s.bk);
    source.x = sx + sdc->origin.x;
    source.y = sy + sdc->origin.y;
    source.width = sw;
    source.height = sh;
  }
  return cv_blit(dc, dx, dy, dw, dh, sdc ? &source : nullptr, code);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  if (cv_ropUsesSource(code)) return 0;
  return StretchBlt(hdc, x, y, width, height, 0, 0, 0, 0, 0, rop);
}

namespace {

void recordBlit(CvDC* dest, int x, int y, int w, int h, CvDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  auto lo = [](uint32_t v) { return static_cast<uint16_t>(v & 0xFFFF); };
  auto hi = [](uint32_t v) { return static_cast<uint16_t>(v >> 16); };
  if (!src) {
    cv_metaRecordWords(dest, META_PATBLT,
                       {lo(rop), hi(rop), static_cast<uint16_t>(h), static_cast<uint16_t>(w), static_cast<uint16_t>(y),
                        static_cast<uint16_t>(x)});
    return;
  }
  // The source pixels go into the record as a 24-bit DIB of the source rectangle.
  int dx, dy, dw, dh;
  devExtent(src, sx, sy, sw, sh, dx, dy, dw, dh);
  RECT r = cv_rectNormal(RECT{dx, dy, dx + dw, dy + dh});
  int bw = r.right - r.left, bh = r.bottom - r.top;
  if (bw <= 0 || bh <= 0 || bw > 4096 || bh > 4096) return;
  int stride = (bw * 3 + 3) & ~3;
  std::vector<uint8_t> dib(40 + static_cast<size_t>(stride) * bh, 0);
  BITMAPINFOHEADER bi{};
  bi.biSize = 40;
  bi.biWidth = bw;
  bi.biHeight = bh;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biSizeImage = static_cast<DWORD>(stride * bh);
  std::memcpy(dib.data(), &bi, 40);
  for (int row = 0; row < bh; ++row) {
    uint8_t* out = dib.data() + 40 + static_cast<size_t>(bh - 1 - row) * stride;
    for (int col = 0; col < bw; ++col) {
      uint32_t v = src->surface->pixel(r.left + col + src->origin.x, r.top + row + src->origin.y);
      out[col * 3] = v & 0xFF;
      out[col * 3 + 1] = (v >> 8) & 0xFF;
      out[col * 3 + 2] = (v >> 16) & 0xFF;
    }
  }
  std::vector<uint16_t> words{lo(rop), hi(rop), static_cast<uint16_t>(bh), static_cast<uint16_t>(bw), 0, 0,
                              static_cast<uint16_t>(h), static_cast<uint16_t>(w), static_cast<uint16_t>(y),
                              static_cast<uint16_t>(x)};
  cv_metaPutBytes(words, dib.data(), dib.size());
  cv_metaRecordWords(dest, META_DIBSTRETCHBLT, words);
}

}  // namespace
