// The classic three-dimensional look: DrawEdge and DrawFrameControl (push buttons, check
// boxes, radio buttons, caption buttons, scroll arrows, menu marks), drawn in device
// pixels with the system colours.

#include <algorithm>

#include "platform/gdi/paint.h"
#include "platform/win/user.h"

namespace {

// Draws classic borders and control glyphs as small solid rectangles and pixel spans. DrawEdge and
// DrawFrameControl turn the caller's logical rectangle into device pixels, get a raster for the DC
// and wrap both in a Painter, which shifts device positions to surface ones and converts colours.
// Boxes and buttons go through edge, which shrinks its rectangle to the interior where the glyph
// is then placed. Round shapes bypass Painter's fills and must convert to surface coordinates
// themselves.
struct Painter {
  CvDC* dc;
  CvRaster& raster;
  void fill(int l, int t, int r, int b, int sysColor) { fillColor(l, t, r, b, GetSysColor(sysColor)); }
  void fillColor(int l, int t, int r, int b, COLORREF c) {
    raster.rect(RECT{dc->sx(l), dc->sy(t), dc->sx(r), dc->sy(b)}, CvInk::color(dc->color(c)));
  }
  void dot(int x, int y, COLORREF c) { fillColor(x, y, x + 1, y + 1, c); }
};

// Draws one ring a pixel thick and shrinks r past the sides drawn. Top and left stop one pixel
// short, so the top-right and bottom-left corners take the br colour.
void edgeLayer(Painter& p, RECT& r, UINT flags, int tl, int br) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (flags & BF_TOP) p.fill(r.left, r.top, r.right - 1, r.top + 1, tl);
  if (flags & BF_LEFT) p.fill(r.left, r.top, r.left + 1, r.bottom - 1, tl);
  if (flags & BF_BOTTOM) p.fill(r.left, r.bottom - 1, r.right, r.bottom, br);
  if (flags & BF_RIGHT) p.fill(r.right - 1, r.top, r.right, r.bottom, br);
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

// The edge in device pixels; r becomes the interior.
void edge(Painter& p, RECT& r, UINT edgeKind, UINT flags) {
  if (flags & BF_MONO) {
    if (edgeKind & 0x3) edgeLayer(p, r, flags, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if (edgeKind & 0xC) edgeLayer(p, r, flags, COLOR_WINDOW, COLOR_WINDOW);
  } else if (flags & BF_FLAT) {
    if (edgeKind & 0x3) edgeLayer(p, r, flags, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    if (edgeKind & 0xC) edgeLayer(p, r, flags, COLOR_BTNFACE, COLOR_BTNFACE);
  } else {
    bool soft = flags & BF_SOFT;
    // The outer ring must come first, because edgeLayer moves r inwards and the inner ring is
    // drawn in what remains. With both rings and BF_RECT, a 20 x 20 rectangle leaves 16 x 16. If
    // raised and sunken are both set, raised wins.
    if (edgeKind & BDR_RAISEDOUTER)
      edgeLayer(p, r, flags, soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edgeKind & BDR_SUNKENOUTER)
      edgeLayer(p, r, flags, soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edgeKind & BDR_RAISEDINNER)
      edgeLayer(p, r, flags, soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (edgeKind & BDR_SUNKENINNER)
      edgeLayer(p, r, flags, soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  // r is already the interior here, so the fill does not cover the rings.
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
    p.fill(r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
}

// The classic check mark, 7 x 7, one row a string.
constexpr const char* kCheck[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};

// Paints the '#' cells and leaves the others as they were, so the background must be filled first.
// Each string's end ends its row.
void glyphBits(Painter& p, int x, int y, const char* const* rows, int n, COLORREF c) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] == '#') p.dot(x + i, y + j, c);
}

enum class Arrow { Up, Down, Left, Right };

// Builds a triangle from bars of 1, 3, 5 and so on pixels, starting at the tip. An interior of 12
// pixels gives (12 + 1) / 3 = 4 bars, the widest 7 pixels.
void arrow(Painter& p, const RECT& r, Arrow dir, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  int rows = std::max(1, (std::min(w, h) + 1) / 3);  // a 16-pixel button: 7 x 4
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < rows; ++i) {
    switch (dir) {
      case Arrow::Up: p.fillColor(cx - i, cy - rows / 2 + i, cx + i + 1, cy - rows / 2 + i + 1, c); break;
      case Arrow::Down: p.fillColor(cx - i, cy + rows / 2 - i, cx + i + 1, cy + rows / 2 - i + 1, c); break;
      case Arrow::Left: p.fillColor(cx - rows / 2 + i, cy - i, cx - rows / 2 + i + 1, cy + i + 1, c); break;
      case Arrow::Right: p.fillColor(cx + rows / 2 - i, cy - i, cx + rows / 2 - i + 1, cy + i + 1, c); break;
    }
  }
}

// Two diagonals of two-pixel steps, mirrored in the same g rows. In a 12 x 10 interior g is 7, so
// the cross is 8 x 7 and starts 2 pixels in and 1 down.
void cross(Painter& p, const RECT& r, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  int g = std::max(3, std::min(w, h) - 3);  // strokes two pixels wide: g + 1 by g
  int x0 = r.left + (w - g - 1) / 2, y0 = r.top + (h - g) / 2;
  for (int i = 0; i < g; ++i) {
    p.fillColor(x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, c);
    p.fillColor(x0 + g - 1 - i, y0 + i, x0 + g + 1 - i, y0 + i + 1, c);
  }
}

void captionGlyph(Painter& p, const RECT& r, UINT kind, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // The lower bound keeps the bars below from getting negative sizes in tiny buttons. A 12 x 10
  // interior gives g = 8, with the glyph 2 pixels in and 1 down.
  int g = std::max(4, std::min(w, h) - 2);  // a 16 x 14 button: about 8 x 8
  int x0 = r.left + (w - g) / 2, y0 = r.top + (h - g) / 2;
  switch (kind) {
    case DFCS_CAPTIONCLOSE: cross(p, r, c); break;
    case DFCS_CAPTIONMIN: p.fillColor(x0, y0 + g - 2, x0 + g - 2, y0 + g, c); break;
    case DFCS_CAPTIONMAX:
      // The two-pixel top bar stands for a window's title; the other three sides are one pixel
      // thick.
      p.fillColor(x0, y0, x0 + g, y0 + 2, c);
      p.fillColor(x0, y0 + g - 1, x0 + g, y0 + g, c);
      p.fillColor(x0, y0, x0 + 1, y0 + g, c);
      p.fillColor(x0 + g - 1, y0, x0 + g, y0 + g, c);
      break;
    case DFCS_CAPTIONRESTORE: {
      // Two window outlines of side s share the g x g square, the first at top right and the
      // second at bottom left. With g = 8, s is 5 and they are 3 pixels apart in both directions.
      int s = g * 2 / 3;
      for (int k = 0; k < 2; ++k) {
        int bx = x0 + (k ? 0 : g - s), by = y0 + (k ? g - s : 0);
        p.fillColor(bx, by, bx + s, by + 2, c);
        p.fillColor(bx, by + s - 1, bx + s, by + s, c);
        p.fillColor(bx, by, bx + 1, by + s, c);
        p.fillColor(bx + s - 1, by, bx + s, by + s, c);
      }
      break;
    }
    default: {  // help: a question mark of bars
      p.fillColor(x0 + 1, y0, x0 + g - 1, y0 + 2, c);
      p.fillColor(x0 + g - 2, y0, x0 + g, y0 + g / 2, c);
      p.fillColor(x0 + g / 2 - 1, y0 + g / 2 - 1, x0 + g - 1, y0 + g / 2 + 1, c);
      p.fillColor(x0 + g / 2 - 1, y0 + g - 2, x0 + g / 2 + 1, y0 + g, c);
      break;
    }
  }
}

// A glyph drawn as enabled, or embossed (highlight shadow, then shadow) when inactive.
template <class F>
void embossed(RECT r, UINT state, F draw) {
  // A pressed button's glyph moves one pixel right and down with its face.
  if (state & DFCS_PUSHED) r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  if (state & DFCS_INACTIVE) {
    // The highlight copy goes first, one pixel off; the shadow copy then covers it, leaving a
    // light rim at lower right.
    draw(RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(r, GetSysColor(COLOR_BTNSHADOW));
  } else {
    draw(r, GetSysColor(COLOR_BTNTEXT));
  }
}

// Draws the button body and returns its interior for a glyph. DFCS_FLAT is tested first, so a flat
// button looks the same whether pressed or not.
RECT buttonFace(Painter& p, RECT r, UINT state) {
  if (state & DFCS_FLAT) {
    edge(p, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_FLAT);
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    edge(p, r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_SOFT);
  } else {
    edge(p, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  return r;
}

void checkBox(Painter& p, RECT r, UINT state) {
  int s = std::min(r.right - r.left, r.bottom - r.top);
  // The box is the largest square that fits, kept at the left and centred vertically.
  RECT box{r.left, r.top + (r.bottom - r.top - s) / 2, r.left + s, r.top + (r.bottom - r.top - s) / 2 + s};
  RECT in = box;
  edge(p, in, EDGE_SUNKEN, BF_RECT | ((state & DFCS_FLAT) ? UINT(BF_FLAT) : 0u) | ((state & DFCS_MONO) ? UINT(BF_MONO) : 0u));
  bool grey = (state & (DFCS_PUSHED | DFCS_INACTIVE)) || (state & DFCS_BUTTON3STATE);
  // A pressed or inactive box is filled with the face colour, but a three-state box keeps the
  // window colour.
  p.fill(in.left, in.top, in.right, in.bottom, grey && !(state & DFCS_BUTTON3STATE) ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state & DFCS_CHECKED) {
    COLORREF c = (state & (DFCS_INACTIVE | DFCS_BUTTON3STATE)) ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
    // Centres the 7 x 7 mark: a 13-pixel box has a 9-pixel interior, leaving one pixel on each
    // side.
    int x = in.left + (in.right - in.left - 7) / 2, y = in.top + (in.bottom - in.top - 7) / 2;
    glyphBits(p, x, y, kCheck, 7, c);
  }
}

// Builds the button from two shaded one-pixel rings, a filled disc and, when checked, a dot. The
// clip's top and bottom are passed to the shape builders to limit the rows they produce.
void radio(Painter& p, RECT r, UINT state) {
  int s = std::min(r.right - r.left, r.bottom - r.top);
  RECT box{r.left, r.top + (r.bottom - r.top - s) / 2, r.left + s, r.top + (r.bottom - r.top - s) / 2 + s};
  const RECT& cb = p.raster.clipBounds();
  // Takes a device rectangle but returns the inner one in surface coordinates. The ring is the
  // outer circle minus the inner, which leaves up to two spans a row.
  auto ring = [&](RECT outer, int tl, int br) {
    RECT inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    RECT so{p.dc->sx(outer.left), p.dc->sy(outer.top), p.dc->sx(outer.right), p.dc->sy(outer.bottom)};
    RECT si{p.dc->sx(inner.left), p.dc->sy(inner.top), p.dc->sx(inner.right), p.dc->sy(inner.bottom)};
    CvSpans o = cv_rasterRounded(so, so.right - so.left, so.bottom - so.top, cb.top, cb.bottom);
    CvSpans i = cv_rasterRounded(si, si.right - si.left, si.bottom - si.top, cb.top, cb.bottom);
    CvSpans rg = cv_rasterRing(o, i);
    // Pixels above the anti-diagonal get the tl colour, the rest br, so the light seems to come
    // from one corner. For a 13-pixel ring at (0, 0) diag is 12: (3, 4) gets tl and (9, 8) gets
    // br.
    int diag = so.left + so.top + (so.right - so.left - 1);  // x + y of the anti-diagonal
    CvInk a = CvInk::color(p.dc->color(GetSysColor(tl))), b = CvInk::color(p.dc->color(GetSysColor(br)));
    for (size_t k = 0; k < rg.rows.size(); ++k) {
      int y = rg.top + static_cast<int>(k);
      const CvSpanRow& row = rg.rows[k];
      for (auto [x0, x1] : {std::pair{row.x0, row.x1}, {row.x2, row.x3}})
        for (int x = x0; x < x1; ++x) p.raster.pixel(x, y, x + y < diag ? a : b);
    }
    return si;
  };
  if (state & DFCS_BUTTONRADIOMASK) {
    // The mask form is a black disc on a white square, with no rings or dot.
    p.fillColor(box.left, box.top, box.right, box.bottom, RGB(255, 255, 255));
    RECT sb{p.dc->sx(box.left), p.dc->sy(box.top), p.dc->sx(box.right), p.dc->sy(box.bottom)};
    cv_rasterFill(p.raster, cv_rasterRounded(sb, s, s, cb.top, cb.bottom), CvInk::color(0));
    return;
  }
  RECT in1 = ring(box, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  // The second ring is one pixel further in, given again in device coordinates because ring does
  // the conversion.
  RECT in2 = ring(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  (void)in1;
  bool grey = state & (DFCS_PUSHED | DFCS_INACTIVE);
  // in2 is already in surface coordinates, so adding the origin here would shift the disc twice.
  cv_rasterFill(p.raster, cv_rasterRounded(in2, in2.right - in2.left, in2.bottom - in2.top, cb.top, cb.bottom),
                CvInk::color(p.dc->color(GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW))));
  if (state & DFCS_CHECKED) {
    // The dot is about a third of the box: s = 13 gives d = 4, placed 4 pixels from the left and
    // top.
    int d = std::max(2, s / 3);
    int cx = p.dc->sx(box.left) + (s - d) / 2, cy = p.dc->sy(box.top) + (s - d) / 2;
    COLORREF c = GetSysColor((state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    cv_rasterFill(p.raster, cv_rasterRounded(RECT{cx, cy, cx + d, cy + d}, d, d, cb.top, cb.bottom),
                  CvInk::color(p.dc->color(c)));
  }
}

}  // namespace

// Returns 1 for a valid DC and rectangle even when nothing can be drawn.
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edgeKind, UINT flags) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect) return 0;
  RECT r = dc->toDevRect(rect->left, rect->top, rect->right, rect->bottom);
  if (auto raster = cv_dcRaster(dc)) {
    Painter p{dc, *raster};
    edge(p, r, edgeKind, flags);
  } else {
    // Nothing to draw on, but BF_ADJUST still gives the interior.
    int n = ((edgeKind & 0x3) ? 1 : 0) + ((edgeKind & 0xC) ? 1 : 0);
    if (flags & BF_LEFT) r.left += n;
    if (flags & BF_TOP) r.top += n;
    if (flags & BF_RIGHT) r.right -= n;
    if (flags & BF_BOTTOM) r.bottom -= n;
  }
  if (flags & BF_ADJUST) {
    // The interior is known in device pixels, so it goes back through the inverse mapping before
    // the caller's rectangle is overwritten.
    POINT a{dc->toLogX(r.left), dc->toLogY(r.top)}, b{dc->toLogX(r.right), dc->toLogY(r.bottom)};
    *rect = RECT{a.x, a.y, b.x, b.y};
  }
  return 1;
}

BOOL DrawFrameControl(HDC hdc, RECT* rect, UINT type, UINT state) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect) return 0;
  auto raster = cv_dcRaster(dc);
  // Having no pixels to draw into is not an error for the caller.
  if (!raster) return 1;
  Painter p{dc, *raster};
  RECT r = dc->toDevRect(rect->left, rect->top, rect->right, rect->bottom);
  // The low byte picks the shape within a type; the state flags such as DFCS_PUSHED lie above it.
  UINT kind = state & 0xFF;
  switch (type) {
    case DFC_BUTTON:
      if (kind & DFCS_BUTTONPUSH) {
        buttonFace(p, r, state);
      } else if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOMASK | DFCS_BUTTONRADIOIMAGE)) {
        radio(p, r, state | (kind & DFCS_BUTTONRADIOMASK));
      } else {
        checkBox(p, r, state);
      }
      return 1;
    case DFC_CAPTION: {
      // DFCS_CHECKED is masked out because buttonFace would otherwise draw the button sunken.
      RECT face = buttonFace(p, r, state & ~DFCS_CHECKED);
      embossed(face, state, [&](RECT g, COLORREF c) { captionGlyph(p, g, kind, c); });
      return 1;
    }
    case DFC_SCROLL: {
      if (kind == DFCS_SCROLLSIZEGRIP) {
        p.fill(r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
        int s = std::min(r.right - r.left, r.bottom - r.top);
        for (int k = 0; k < 3; ++k)
          for (int i = 0; i < s - 4 * k - 2 && i < s; ++i) {
            int x = r.right - 1 - i, y = r.bottom - (s - 4 * k - 2) + i - 1;
            p.dot(x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
            p.dot(x, y + 1, GetSysColor(COLOR_BTNSHADOW));
            p.dot(x, y + 2, GetSysColor(COLOR_BTNSHADOW));
          }
        return 1;
      }
      RECT face = buttonFace(p, r, state & ~DFCS_CHECKED);
      // Scroll kinds are numbers rather than separate bits, so they are compared whole. Down also
      // serves every kind not named here.
      Arrow a = kind == DFCS_SCROLLUP     ? Arrow::Up
                : kind == DFCS_SCROLLLEFT ? Arrow::Left
                : kind == DFCS_SCROLLRIGHT ? Arrow::Right
                                           : Arrow::Down;
      embossed(face, state, [&](RECT g, COLORREF c) { arrow(p, g, a, c); });
      return 1;
    }
    case DFC_MENU: {
      // Marks are black on white (the callers use them as masks).
      p.fillColor(r.left, r.top, r.right, r.bottom, RGB(255, 255, 255));
      if (kind == DFCS_MENUCHECK) {
        glyphBits(p, r.left + (r.right - r.left - 7) / 2, r.top + (r.bottom - r.top - 7) / 2, kCheck, 7, 0);
      } else if (kind == DFCS_MENUBULLET) {
        int d = std::max(2, (r.right - r.left) / 3);
        // cv_rasterRounded needs surface coordinates, so the origin is added here; the check mark
        // and arrow get it from Painter.
        int cx = dc->sx(r.left) + (r.right - r.left - d) / 2, cy = dc->sy(r.top) + (r.bottom - r.top - d) / 2;
        const RECT& cb = raster->clipBounds();
        cv_rasterFill(*raster, cv_rasterRounded(RECT{cx, cy, cx + d, cy + d}, d, d, cb.top, cb.bottom), CvInk::color(0));
      } else {
        arrow(p, r, Arrow::Right, 0);
      }
      return 1;
    }
    default:
      return 0;
  }
}
