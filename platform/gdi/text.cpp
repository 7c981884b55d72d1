// Text: TextOut, ExtTextOut, TabbedTextOut, extents and metrics.
//
// Glyphs come from the realised font as coverage (0-255); a pixel takes
// (text * a + dest * (255 - a) + 127) / 255 per channel, or the text colour outright for
// 1-bit glyphs and on 1-bit DCs (coverage of 128 or more). Positions along the baseline
// are kept in 26.6 fixed point and rounded per glyph.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/paint.h"

namespace {

// Advances (26.6 along the text direction) of each byte, with the character extra or the
// caller's widths (device pixels).
std::vector<int64_t> advances(CvDC* dc, CvRealFont* font, const char* text, int n, const int* dx) {
  std::vector<int64_t> adv(static_cast<size_t>(n));
  // The sign is taken from the logical value and applied to the converted width, so a negative
  // extra pulls characters together.
  int extra = dc->s.charExtra ? dc->toDevW(dc->s.charExtra) * (dc->s.charExtra < 0 ? -1 : 1) : 0;
  for (int i = 0; i < n; ++i) {
    if (dx) {
      // Multiplying by 64 turns whole device pixels into 26.6. Caller widths replace the glyph
      // advance entirely, and the character extra is not added to them.
      adv[i] = int64_t(dc->toDevW(dx[i])) * (dx[i] < 0 ? -1 : 1) * 64;
    } else {
      const CvGlyph& g = font->glyph(static_cast<uint8_t>(text[i]));
      // On rotated text the advance is a vector, and its length is the distance along the
      // baseline. An advance of (3, 4) gives 5.
      int64_t along = font->escapement ? static_cast<int64_t>(std::llround(std::hypot(g.advanceX, g.advanceY)))
                                       : g.advanceX;
      adv[i] = along + int64_t(extra) * 64;
    }
  }
  return adv;
}

int64_t total(const std::vector<int64_t>& adv) {
  int64_t t = 0;
  for (int64_t a : adv) t += a;
  return t;
}

struct Direction {
  double c = 1, s = 0;  // text runs along (c, -s) on the device (y down)
  bool straight = true;
};

Direction directionOf(const CvRealFont* font) {
  // The escapement is in tenths of a degree, so 900 becomes 90 degrees with c = 0 and s = 1, and
  // the text runs straight up the device. A zero escapement keeps the defaults, which lets callers
  // take the unrotated path without any trigonometry.
  Direction d;
  if (!font->escapement) return d;
  double a = font->escapement / 10.0 * M_PI / 180.0;
  d.c = std::cos(a);
  d.s = std::sin(a);
  d.straight = false;
  return d;
}

// A box along the text direction from the origin (26.6 surface coordinates): along
// [0, length), across [from, to) pixels (down is positive), filled with ink.
void fillAlong(CvRaster& raster, const Direction& d, int64_t ox, int64_t oy, int64_t length, int from, int to,
               const CvInk& ink) {
  if (to <= from || length <= 0) return;
  if (d.straight) {
    // Adding 32 before the shift by 6 rounds 26.6 to the nearest pixel: 95 gives 1 and 96 gives 2.
    // Both ends are rounded from absolute positions rather than rounding the length, so boxes that
    // share an edge meet without a gap or overlap.
    int x0 = static_cast<int>((ox + 32) >> 6), x1 = static_cast<int>((ox + length + 32) >> 6);
    int y = static_cast<int>((oy + 32) >> 6);
    raster.rect(RECT{x0, y + from, x1, y + to}, ink);
    return;
  }
  // The four corners: origin + along * (c, -s) + across * (s, c).
  auto corner = [&](double along, double across) {
    return POINT{static_cast<LONG>(std::lround(ox / 64.0 + along * d.c + across * d.s)),
                 static_cast<LONG>(std::lround(oy / 64.0 - along * d.s + across * d.c))};
  };
  double len = length / 64.0;
  POINT pts[4] = {corner(0, from), corner(len, from), corner(len, to), corner(0, to)};
  int n = 4;
  const RECT& cb = raster.clipBounds();
  // A rotated box is filled as a four-point polygon, scanned only between the top and bottom of
  // the clip bounds.
  cv_rasterFillRuns(raster, cv_rasterPolygon(pts, &n, 1, false, cb.top, cb.bottom), ink);
}

// Draws one glyph with its top left at (gx, gy), visiting each clip rectangle that meets its box.
// With hard set, coverage of 128 or more writes the colour and anything less leaves the pixel
// alone, so no mixed colours appear.
void blendGlyph(CvSurface& s, const CvRegion& clip, const CvGlyph& g, int gx, int gy, uint32_t color, bool hard) {
  if (g.width <= 0 || g.height <= 0) return;
  RECT box{gx, gy, gx + g.width, gy + g.height};
  uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  for (const RECT& r : clip.rects()) {
    // Stopping here relies on the region's rectangles being ordered by top; in another order,
    // later ones that do meet the glyph would be missed.
    if (r.top >= box.bottom) break;
    RECT a = cv_rectIntersect(r, box);
    if (cv_rectEmpty(a)) continue;
    for (int y = a.top; y < a.bottom; ++y) {
      // The pointer is shifted back by gx so that the surface x indexes the coverage row directly.
      const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width - gx;
      uint32_t* d = s.row(y);
      for (int x = a.left; x < a.right; ++x) {
        uint32_t k = cov[x];
        if (!k) continue;
        if (hard || k == 255) {
          if (!hard || k >= 128) d[x] = color;
          continue;
        }
        uint32_t v = d[x], inv = 255 - k;
        // The 127 makes the division by 255 round to nearest. A channel of 255 over 0 with
        // coverage 128 gives (32640 + 127) / 255 = 128.
        uint32_t r8 = (cr * k + ((v >> 16) & 0xFF) * inv + 127) / 255;
        uint32_t g8 = (cg * k + ((v >> 8) & 0xFF) * inv + 127) / 255;
        uint32_t b8 = (cb * k + (v & 0xFF) * inv + 127) / 255;
        d[x] = r8 << 16 | g8 << 8 | b8;
      }
    }
    s.addDamage(a);
  }
}

// Builds the 16-bit parameter words of a metafile record. The two forms order them differently:
// the plain one is count, text, y, x, while the extended one is y, x, count, options, then the
// optional rectangle, the text and the optional widths.
void recordText(CvDC* dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* dx, bool extended) {
  std::vector<uint16_t> words;
  if (!extended) {
    words.push_back(static_cast<uint16_t>(count));
    cv_metaPutBytes(words, text, count);
    words.push_back(static_cast<uint16_t>(y));
    words.push_back(static_cast<uint16_t>(x));
    cv_metaRecordWords(dc, META_TEXTOUT, words);
    return;
  }
  words = {static_cast<uint16_t>(y), static_cast<uint16_t>(x), static_cast<uint16_t>(count),
           static_cast<uint16_t>(options)};
  // The rectangle is written only when an option uses it, so a reader must test the same option
  // bits to know where the text starts.
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    for (LONG v : {rect->left, rect->top, rect->right, rect->bottom}) words.push_back(static_cast<uint16_t>(v));
  }
  cv_metaPutBytes(words, text, count);
  if (dx)
    for (UINT i = 0; i < count; ++i) words.push_back(static_cast<uint16_t>(dx[i]));
  cv_metaRecordWords(dc, META_EXTTEXTOUT, words);
}

// The text drawn at the device reference point; returns the width in device pixels.
int drawText(CvDC* dc, POINT ref, UINT options, const RECT* devRect, const char* text, int n, const int* dx) {
  CvRealFont* font = cv_fontOf(dc);
  std::vector<int64_t> adv = advances(dc, font, text, n, dx);
  int64_t width = total(adv);
  int widthPx = static_cast<int>((width + 32) >> 6);
  // The width is returned even when nothing can be drawn, because ExtTextOutA still needs it to
  // move the current position.
  if (!dc->canDraw()) return widthPx;
  Direction d = directionOf(font);
  // The baseline origin, 26.6 surface coordinates.
  double ax = 0, down = 0;
  // ax is the shift along the baseline and down the shift across it, both in 26.6 and measured
  // from the reference point. Right alignment backs up by the whole width, centring by half.
  UINT h = dc->s.align & (TA_CENTER | TA_RIGHT);
  if (h == TA_CENTER) ax = -width / 2.0;
  else if (h == TA_RIGHT) ax = -static_cast<double>(width);
  // TA_BASELINE covers both vertical bits, so it serves as the mask here. With top alignment, an
  // ascent of 12 and a reference y of 100, upright text has its baseline at 112. Baseline
  // alignment leaves down at 0.
  UINT v = dc->s.align & TA_BASELINE;
  if (v == TA_TOP) down = font->ascent * 64.0;
  else if (v == TA_BOTTOM) down = -font->descent * 64.0;
  // The shifts are turned by the text angle with the same axes as fillAlong, so glyphs, background
  // and lines stay aligned on rotated text.
  int64_t ox = int64_t(dc->sx(ref.x)) * 64 + std::llround(ax * d.c + down * d.s);
  int64_t oy = int64_t(dc->sy(ref.y)) * 64 + std::llround(-ax * d.s + down * d.c);

  CvRegion clip = dc->drawClip();
  if (devRect && (options & ETO_CLIPPED))
    clip.intersect(RECT{dc->sx(devRect->left), dc->sy(devRect->top), dc->sx(devRect->right), dc->sy(devRect->bottom)});
  CvRaster raster(*dc->surface, clip);
  uint32_t textColor = dc->color(dc->s.text), bk = dc->color(dc->s.bk);
  if (devRect && (options & ETO_OPAQUE)) {
    // The opaque rectangle uses the DC's own clip, since the rectangle already limits the fill. It
    // is painted before the text background and the glyphs, which would otherwise be covered.
    CvRaster opaque(*dc->surface, dc->drawClip());
    opaque.rect(RECT{dc->sx(devRect->left), dc->sy(devRect->top), dc->sx(devRect->right), dc->sy(devRect->bottom)},
                CvInk::color(bk));
  }
  if (dc->s.bkMode == OPAQUE) fillAlong(raster, d, ox, oy, width, -font->ascent, font->descent, CvInk::color(bk));
  bool hard = font->mono || dc->mono;
  // The pen keeps its fractions and only each glyph's position is rounded, so errors do not build
  // up. With advances of 6.5 pixels from 0, glyphs land at 0, 7 and 13, not at 0, 7 and 14.
  int64_t px = ox, py = oy;
  for (int i = 0; i < n; ++i) {
    const CvGlyph& g = font->glyph(static_cast<uint8_t>(text[i]));
    int gx = static_cast<int>((px + 32) >> 6) + g.left;
    int gy = static_cast<int>((py + 32) >> 6) - g.top;
    blendGlyph(*dc->surface, clip, g, gx, gy, textColor, hard);
    if (d.straight) {
      px += adv[i];
    } else {
      px += std::llround(adv[i] * d.c);
      py -= std::llround(adv[i] * d.s);
    }
  }
  CvInk ink = CvInk::color(textColor);
  if (font->underline) fillAlong(raster, d, ox, oy, width, font->underlinePos, font->underlinePos + font->underlineSize, ink);
  // strikePos is measured upward from the baseline and is negated because fillAlong counts down as
  // positive.
  if (font->strikeOut) fillAlong(raster, d, ox, oy, width, -font->strikePos, -font->strikePos + font->strikeSize, ink);
  return widthPx;
}

}  // namespace

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const int* dx) {
  CvDC* dc = cv_dc(hdc);
  // The upper limit on count keeps the later cast to int in range. Null text is accepted only with
  // a count of 0.
  if (!dc || (count && !text) || count > 0x7FFFFFF) return 0;
  // A metafile DC only records the call, with logical coordinates as given; nothing is drawn and
  // the current position stays put.
  if (dc->meta) {
    recordText(dc, x, y, options, rect, text, count, dx, true);
    return 1;
  }
  // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
  // position.
  bool cp = dc->s.align & TA_UPDATECP;
  POINT ref = cp ? dc->toDev(dc->s.pos.x, dc->s.pos.y) : dc->toDev(x, y);
  RECT devRect{};
  if (rect) devRect = dc->toDevRect(rect->left, rect->top, rect->right, rect->bottom);
  int width = drawText(dc, ref, options, rect ? &devRect : nullptr, text, static_cast<int>(count), dx);
  // When the window and viewport x extents have opposite signs, logical x runs against device x,
  // so the step is negated.
  if (cp) dc->s.pos.x += dc->toLogW(width) * (dc->s.winExt.cx * dc->s.vpExt.cx < 0 ? -1 : 1);
  return 1;
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || count < 0) return 0;
  // Recording is handled here, not left to ExtTextOutA, so that the call becomes a META_TEXTOUT
  // record rather than a META_EXTTEXTOUT one.
  if (dc->meta) {
    recordText(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr, false);
    return 1;
  }
  return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !size || count < 0 || (count && !text)) return 0;
  CvRealFont* font = cv_fontOf(dc);
  // The same advances as in drawing are summed before the one rounding, so the measured device
  // width matches the one drawText returns for text without caller widths.
  int64_t w = total(advances(dc, font, text, count, nullptr));
  size->cx = dc->toLogW(static_cast<int>((w + 32) >> 6));
  size->cy = dc->toLogH(font->height);
  return 1;
}

BOOL GetTextExtentPointA(HDC hdc, const char* text, int count, SIZE* size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}

// Measures every prefix of the text and counts how many characters fit in maxExtent; a negative
// limit means no limit. With three 10-unit characters and a limit of 25, extents are 10, 20 and 30
// and fit is 2. The extents array needs room for count entries, as it is filled past the point
// where the text stops fitting.
BOOL GetTextExtentExPointA(HDC hdc, const char* text, int count, int maxExtent, int* fit, int* extents,
                           SIZE* size) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || count < 0 || (count && !text)) return 0;
  CvRealFont* font = cv_fontOf(dc);
  std::vector<int64_t> adv = advances(dc, font, text, count, nullptr);
  int64_t sum = 0;
  int fits = 0;
  bool stop = false;
  for (int i = 0; i < count; ++i) {
    sum += adv[i];
    int e = dc->toLogW(static_cast<int>((sum + 32) >> 6));
    if (extents) extents[i] = e;
    // The stop flag keeps the count at the first prefix that is too wide, even if a negative
    // character extra makes a later one narrower.
    if (!stop && (maxExtent < 0 || e <= maxExtent)) fits = i + 1;
    else stop = true;
  }
  if (fit) *fit = fits;
  if (size) *size = SIZE{dc->toLogW(static_cast<int>((sum + 32) >> 6)), dc->toLogH(font->height)};
  return 1;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !tm) return 0;
  CvRealFont* f = cv_fontOf(dc);
  *tm = TEXTMETRICA{};
  // Vertical measures go through toLogH and horizontal ones through toLogW, so the results follow
  // the DC's mapping. The weight and the resolution are passed on unscaled.
  tm->tmHeight = dc->toLogH(f->height);
  tm->tmAscent = dc->toLogH(f->ascent);
  tm->tmDescent = dc->toLogH(f->descent);
  tm->tmInternalLeading = dc->toLogH(f->internalLeading);
  tm->tmExternalLeading = dc->toLogH(f->externalLeading);
  tm->tmAveCharWidth = dc->toLogW(f->aveCharWidth);
  tm->tmMaxCharWidth = dc->toLogW(f->maxCharWidth);
  tm->tmWeight = f->weight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = dc->dpiX;
  tm->tmDigitizedAspectY = dc->dpiY;
  tm->tmFirstChar = 0x1E;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->italic ? 0xFF : 0;
  tm->tmUnderlined = f->underline ? 0xFF : 0;
  tm->tmStruckOut = f->strikeOut ? 0xFF : 0;
  // The pitch bit is set for variable-pitch fonts (the record's own convention).
  tm->tmPitchAndFamily =
      static_cast<BYTE>((f->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | f->family);
  tm->tmCharSet = f->charSet;
  return 1;
}

int GetTextFaceA(HDC hdc, int size, char* face) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  CvRealFont* f = cv_fontOf(dc);
  int n = static_cast<int>(f->face.size());
  // A null buffer asks for the size needed, terminator included, whereas a normal call returns the
  // characters copied without it.
  if (!face) return n + 1;
  if (size <= 0) return 0;
  // One byte is kept for the terminator: a size of 4 with the face "Arial" stores "Ari" and
  // returns 3.
  int k = std::min(n, size - 1);
  std::memcpy(face, f->face.data(), static_cast<size_t>(k));
  face[k] = '\0';
  return k;
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, int* widths) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !widths || first > last || last > 0xFF) return 0;
  CvRealFont* f = cv_fontOf(dc);
  // Both ends of the range are included, so widths needs last - first + 1 entries. The DC's
  // character extra is not added here.
  for (UINT c = first; c <= last; ++c) widths[c - first] = dc->toLogW(f->advance(static_cast<uint8_t>(c)));
  return 1;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, int* widths) { return GetCharWidth32A(hdc, first, last, widths); }

// ---- Tabs --------------------------------------------------------------------------------

namespace {

// Draws (or with draw false measures) text with tabs expanded to the stops; returns
// MAKELONG(width, height) in logical units.
LONG tabbed(HDC hdc, int x, int y, const char* text, int count, int tabs, const int* stops, int origin, bool draw) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || count < 0 || (count && !text)) return 0;
  TEXTMETRICA tm;
  GetTextMetricsA(hdc, &tm);
  // A single stop is the spacing of repeated stops; otherwise the default is eight average
  // characters, which also replaces a spacing of zero or less.
  int every = tabs == 1 && stops ? stops[0] : 8 * tm.tmAveCharWidth;
  if (every <= 0) every = 8 * tm.tmAveCharWidth;
  int pos = x;
  int stopIndex = 0;
  int start = 0;
  auto flush = [&](int end) {
    if (end <= start) return;
    SIZE sz;
    GetTextExtentPoint32A(hdc, text + start, end - start, &sz);
    if (draw) {
      UINT align = dc->s.align;
      // pos is the left edge of the run, so centre and right alignment are switched off while
      // drawing, as is TA_UPDATECP, which would ignore pos. The vertical alignment is kept and the
      // caller's flags are restored afterwards.
      dc->s.align = (align & ~(TA_CENTER | TA_RIGHT | TA_UPDATECP));
      TextOutA(hdc, pos, y, text + start, end - start);
      dc->s.align = align;
    }
    pos += sz.cx;
  };
  // The loop runs one step past the end so that the text after the last tab is flushed too.
  for (int i = 0; i <= count; ++i) {
    if (i < count && text[i] != '\t') continue;
    flush(i);
    start = i + 1;
    if (i == count) break;
    // Stops are measured from origin, not from x, so pieces of a line drawn separately can share
    // the same columns.
    int rel = pos - origin;
    int next;
    if (tabs > 1 && stops) {
      while (stopIndex < tabs && stops[stopIndex] <= rel) ++stopIndex;
      // Past the last listed stop, tabs fall back to the regular spacing. With rel 70 and every 64
      // the next stop is (1 + 1) * 64 = 128; a rel of exactly 64 also moves on to 128. stopIndex
      // never goes back, so the stops must be in ascending order.
      next = stopIndex < tabs ? stops[stopIndex] : (rel / every + 1) * every;
    } else {
      next = (rel / every + 1) * every;
    }
    if (draw && dc->s.bkMode == OPAQUE) {
      // The gap of a tab is background too.
      RECT gap{pos, y, origin + next, y + tm.tmHeight};
      HBRUSH b = CreateSolidBrush(dc->s.bk);
      FillRect(hdc, &gap, b);
      DeleteObject(b);
    }
    pos = origin + next;
  }
  // The width goes in the low word and the height in the high word, 16 bits each.
  return static_cast<LONG>(MAKELONG(static_cast<unsigned>(pos - x), static_cast<unsigned>(tm.tmHeight)));
}

}  // namespace

LONG TabbedTextOutA(HDC hdc, int x, int y, const char* text, int count, int tabs, const int* tabStops, int tabOrigin) {
  return tabbed(hdc, x, y, text, count, tabs, tabStops, tabOrigin, true);
}

DWORD GetTabbedTextExtentA(HDC hdc, const char* text, int count, int tabs, const int* tabStops) {
  // Measuring starts at 0 with origin 0, so the result holds for drawing where the tab origin
  // equals x.
  return static_cast<DWORD>(tabbed(hdc, 0, 0, text, count, tabs, tabStops, 0, false));
}
