// The device rules of the rasteriser, pixel by pixel: fills, lines, frames, ellipses,
// focus rectangles, blits with raster operations, stretching, mono/colour conversion,
// brush origins, mapping modes, clipping and text.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = 0, kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A memory DC over a 32-bit bitmap, filled white.
struct Canvas {
  HDC dc = 0;
  HBITMAP bmp = 0, old = 0;
  int w, h;
  Canvas(int width, int height, COLORREF fill = kWhite) : w(width), h(height) {
    dc = CreateCompatibleDC(0);
    bmp = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    clear(fill);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  void clear(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
  // Pixels of colour c.
  std::vector<POINT> find(COLORREF c) const {
    std::vector<POINT> v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) == c) v.push_back(POINT{x, y});
    return v;
  }
  // The bounding box of pixels that are not bg ({0,0,0,0} when none).
  RECT bbox(COLORREF bg = kWhite) const {
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) != bg) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right ? r : RECT{0, 0, 0, 0};
  }
};

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(GdiDraw, FillRectExcludesRightAndBottom) {
  Canvas c(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{3, 4, 9, 11};
  ASSERT_TRUE(FillRect(c.dc, &r, red));
  EXPECT_TRUE(sameRect(c.bbox(), r)) << str(c.bbox());
  EXPECT_EQ(c.find(kRed).size(), 6u * 7u);
  // A system colour index + 1 stands for its brush.
  RECT s{0, 0, 2, 2};
  FillRect(c.dc, &s, static_cast<HBRUSH>(15 + 1));
  EXPECT_EQ(c.at(1, 1), GetSysColor(15));
  DeleteObject(red);
}

TEST(GdiDraw, LineToLeavesOutTheEndPointOnePixelPerStep) {
  struct Case {
    int x0, y0, x1, y1;
  } cases[] = {{2, 5, 20, 5},  {20, 5, 2, 5},  {5, 2, 5, 20}, {5, 20, 5, 2}, {2, 2, 20, 20}, {20, 20, 2, 2},
               {2, 3, 21, 10}, {21, 10, 2, 3}, {3, 2, 10, 21}, {10, 21, 3, 2}, {2, 20, 19, 4}, {7, 7, 7, 7}};
  for (const Case& k : cases) {
    Canvas c(24, 24);
    MoveToEx(c.dc, k.x0, k.y0, nullptr);
    LineTo(c.dc, k.x1, k.y1);
    std::vector<POINT> px = c.find(kBlack);
    int dx = std::abs(k.x1 - k.x0), dy = std::abs(k.y1 - k.y0);
    SCOPED_TRACE(std::to_string(k.x0) + "," + std::to_string(k.y0) + " -> " + std::to_string(k.x1) + "," +
                 std::to_string(k.y1));
    EXPECT_EQ(px.size(), static_cast<size_t>(std::max(dx, dy)));
    if (dx || dy) {
      EXPECT_EQ(c.at(k.x0, k.y0), kBlack);
    }
    EXPECT_EQ(c.at(k.x1, k.y1), kWhite);
    // One pixel per step of the longer axis.
    std::set<int> major;
    for (const POINT& p : px) major.insert(dx >= dy ? p.x : p.y);
    EXPECT_EQ(major.size(), px.size());
    POINT pos;
    GetCurrentPositionEx(c.dc, &pos);
    EXPECT_EQ(pos.x, k.x1);
    EXPECT_EQ(pos.y, k.y1);
  }
}

TEST(GdiDraw, WidePensAndFarCoordinates) {
  struct Case {
    int width;
    RECT covered;
  } cases[] = {{3, {4, 9, 22, 12}}, {2, {4, 9, 21, 11}}, {5, {3, 8, 23, 13}}};
  for (const Case& k : cases) {
    Canvas c(30, 30);
    HPEN pen = CreatePen(PS_SOLID, k.width, kBlue);
    HGDIOBJ old = SelectObject(c.dc, pen);
    MoveToEx(c.dc, 5, 10, nullptr);
    LineTo(c.dc, 20, 10);
    EXPECT_TRUE(sameRect(c.bbox(), k.covered)) << k.width << ": " << str(c.bbox());
    // Round ends: the corners of the covered box stay empty from width 5 on.
    if (k.width >= 5) EXPECT_EQ(c.at(3, 8), kWhite);
    SelectObject(c.dc, old);
    DeleteObject(pen);
  }
  // Lines to far-away points cost what their visible part costs, and keep their path.
  Canvas c(30, 30);
  MoveToEx(c.dc, 0, 7, nullptr);
  LineTo(c.dc, 2000000000, 7);
  EXPECT_TRUE(sameRect(c.bbox(), RECT{0, 7, 30, 8}));
  MoveToEx(c.dc, -1000000000, -1000000000, nullptr);
  LineTo(c.dc, 1000000000, 1000000000);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(c.at(i, i), kBlack) << i;
  HPEN huge = CreatePen(PS_SOLID, 100000, kRed);
  SelectObject(c.dc, huge);
  POINT far[3] = {{-2000000000, 5}, {2000000000, 5}, {0, 2000000000}};
  Polyline(c.dc, far, 3);
  EXPECT_EQ(c.at(15, 15), kRed);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(huge);
}

TEST(GdiDraw, RectangleFramesInsideItsBox) {
  struct Case {
    int style, width;
    RECT outer;  // what the frame covers
  } cases[] = {
      {PS_SOLID, 1, {4, 4, 16, 14}},
      {PS_INSIDEFRAME, 1, {4, 4, 16, 14}},
      {PS_INSIDEFRAME, 3, {4, 4, 16, 14}},
      {PS_SOLID, 3, {3, 3, 17, 15}},  // a wide pen is centred on the frame line
      {PS_SOLID, 4, {2, 2, 17, 15}},
  };
  for (const Case& k : cases) {
    Canvas c(24, 24);
    HPEN pen = CreatePen(k.style, k.width, kBlue);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ op = SelectObject(c.dc, pen), ob = SelectObject(c.dc, brush);
    Rectangle(c.dc, 4, 4, 16, 14);
    SCOPED_TRACE(std::to_string(k.style) + "/" + std::to_string(k.width));
    EXPECT_TRUE(sameRect(c.bbox(), k.outer)) << str(c.bbox());
    int w = k.width;
    // The interior starts right inside the frame.
    EXPECT_EQ(c.at(k.outer.left + w - 1, 8), kBlue);
    EXPECT_EQ(c.at(k.outer.left + w, 8), kRed);
    EXPECT_EQ(c.at(k.outer.right - w, 8), kBlue);
    EXPECT_EQ(c.at(k.outer.right - w - 1, 8), kRed);
    SelectObject(c.dc, op);
    SelectObject(c.dc, ob);
    DeleteObject(pen);
    DeleteObject(brush);
  }
  // A null pen: the fill is one pixel smaller at the right and the bottom.
  Canvas c(24, 24);
  HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  HGDIOBJ ob = SelectObject(c.dc, brush);
  Rectangle(c.dc, 4, 4, 16, 14);
  EXPECT_TRUE(sameRect(c.bbox(), RECT{4, 4, 15, 13})) << str(c.bbox());
  SelectObject(c.dc, ob);
  DeleteObject(brush);
}

TEST(GdiDraw, EllipseStaysInsideItsBoxAndIsSymmetric) {
  for (RECT box : {RECT{2, 2, 22, 14}, RECT{1, 3, 8, 20}, RECT{5, 5, 6, 6}, RECT{3, 3, 26, 26}, RECT{0, 0, 2, 9}}) {
    Canvas c(30, 30);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ ob = SelectObject(c.dc, brush);
    Ellipse(c.dc, box.left, box.top, box.right, box.bottom);
    SCOPED_TRACE(str(box));
    EXPECT_TRUE(sameRect(c.bbox(), box)) << str(c.bbox());
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) {
        int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
        ASSERT_EQ(c.at(x, y), c.at(mx, y)) << x << "," << y;
        ASSERT_EQ(c.at(x, y), c.at(x, my)) << x << "," << y;
      }
    SelectObject(c.dc, ob);
    DeleteObject(brush);
  }
  // Inside frame with a wide pen: still inside the box.
  Canvas c(30, 30);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 4, kBlue);
  SelectObject(c.dc, pen);
  Ellipse(c.dc, 3, 3, 27, 21);
  EXPECT_TRUE(sameRect(c.bbox(), RECT{3, 3, 27, 21}));
  EXPECT_EQ(c.at(15, 12), kWhite);  // the white stock brush inside
  EXPECT_EQ(c.at(3, 12), kBlue);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiDraw, DrawFocusRectTwiceRestoresThePixels) {
  Canvas c(32, 24);
  std::mt19937 rng(7);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) SetPixel(c.dc, x, y, rng() & 0xFFFFFF);
  std::vector<COLORREF> before;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) before.push_back(c.at(x, y));
  RECT r{3, 2, 29, 21};
  DrawFocusRect(c.dc, &r);
  int changed = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) changed += c.at(x, y) != before[y * 32 + x];
  EXPECT_GT(changed, 30);
  EXPECT_EQ(c.at(3, 2), before[2 * 32 + 3]);             // x + y odd: left alone
  EXPECT_EQ(c.at(4, 2), before[2 * 32 + 4] ^ 0xFFFFFF);  // x + y even: inverted
  DrawFocusRect(c.dc, &r);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(c.at(x, y), before[y * 32 + x]) << x << "," << y;
}

// The row functions of all 256 codes agree with the bit-by-bit truth table, and the named
// codes are what their names say.
TEST(GdiRop, EveryCodeFollowsTheTruthTable) {
  std::mt19937 rng(3);
  for (int rop = 0; rop < 256; ++rop) {
    for (int k = 0; k < 8; ++k) {
      uint32_t p = rng() & 0xFFFFFF, s = rng() & 0xFFFFFF, d = rng() & 0xFFFFFF, d2 = d;
      kCvRopRows[rop](&d2, &s, &p, 1);
      // The reference: each bit from the operation byte at index P * 4 + S * 2 + D.
      uint32_t want = 0;
      for (int bit = 0; bit < 24; ++bit) {
        int idx = ((p >> bit) & 1) * 4 + ((s >> bit) & 1) * 2 + ((d >> bit) & 1);
        want |= ((rop >> idx) & 1u) << bit;
      }
      ASSERT_EQ(d2, want) << rop;
      ASSERT_EQ(cv_rop3(static_cast<uint8_t>(rop), p, s, d), want) << rop;
    }
  }
  uint32_t p = 0x0F0F0F, s = 0x333333, d = 0x555555;
  struct Named {
    DWORD rop;
    uint32_t value;
  } named[] = {{SRCCOPY, s},        {SRCAND, s & d},         {SRCPAINT, s | d},       {SRCINVERT, s ^ d},
               {NOTSRCCOPY, ~s},    {DSTINVERT, ~d},         {PATCOPY, p},            {PATINVERT, p ^ d},
               {BLACKNESS, 0},      {WHITENESS, 0xFFFFFF},   {SRCERASE, s & ~d},      {MERGECOPY, p & s}};
  for (const Named& n : named) EXPECT_EQ(cv_rop3(static_cast<uint8_t>(n.rop >> 16), p, s, d), n.value & 0xFFFFFF) << n.rop;
  EXPECT_EQ(cv_rop2to3(R2_COPYPEN), 0xF0);
  EXPECT_EQ(cv_rop2to3(R2_XORPEN), 0x5A);
  EXPECT_EQ(cv_rop2to3(R2_NOT), 0x55);
  EXPECT_EQ(cv_rop2to3(R2_NOP), 0xAA);
}

TEST(GdiBlit, RasterOperationsAgainstTheFormula) {
  constexpr int W = 16, H = 8;
  DWORD rops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, DSTINVERT, PATCOPY, PATINVERT, BLACKNESS, WHITENESS};
  std::mt19937 rng(11);
  Canvas src(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) SetPixel(src.dc, x, y, rng() & 0xFFFFFF);
  for (DWORD rop : rops) {
    Canvas dst(W + 4, H + 4);
    for (int y = 0; y < H + 4; ++y)
      for (int x = 0; x < W + 4; ++x) SetPixel(dst.dc, x, y, rng() & 0xFFFFFF);
    std::vector<COLORREF> before;
    for (int y = 0; y < H + 4; ++y)
      for (int x = 0; x < W + 4; ++x) before.push_back(dst.at(x, y));
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x9A, 0xF0));
    HGDIOBJ ob = SelectObject(dst.dc, brush);
    ASSERT_TRUE(BitBlt(dst.dc, 2, 2, W, H, src.dc, 0, 0, rop));
    uint32_t p = 0x129AF0 >> 0;  // XRGB of the brush: R 0x12, G 0x9A, B 0xF0
    for (int y = 0; y < H + 4; ++y)
      for (int x = 0; x < W + 4; ++x) {
        COLORREF d = before[y * (W + 4) + x];
        COLORREF got = dst.at(x, y);
        if (x < 2 || y < 2 || x >= W + 2 || y >= H + 2) {
          ASSERT_EQ(got, d) << "outside " << x << "," << y;
          continue;
        }
        uint32_t s = cv_xrgb(src.at(x - 2, y - 2));
        uint32_t want = cv_rop3(static_cast<uint8_t>(rop >> 16), p, s, cv_xrgb(d));
        ASSERT_EQ(cv_xrgb(got), want) << std::hex << rop << " at " << std::dec << x << "," << y;
      }
    SelectObject(dst.dc, ob);
    DeleteObject(brush);
  }
}

TEST(GdiBlit, StretchTakesTheNearestPixel) {
  Canvas src(3, 2);
  COLORREF colours[6] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0), RGB(6, 0, 0)};
  for (int i = 0; i < 6; ++i) SetPixel(src.dc, i % 3, i / 3, colours[i]);
  // Up by two: each source pixel becomes a 2x2 block.
  Canvas up(6, 4);
  StretchBlt(up.dc, 0, 0, 6, 4, src.dc, 0, 0, 3, 2, SRCCOPY);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(up.at(x, y), colours[(y / 2) * 3 + x / 2]) << x << "," << y;
  // Three columns onto two: destination column i takes source column (2i + 1) * 3 / 4.
  Canvas down(2, 2);
  StretchBlt(down.dc, 0, 0, 2, 2, src.dc, 0, 0, 3, 2, SRCCOPY);
  EXPECT_EQ(down.at(0, 0), colours[0]);
  EXPECT_EQ(down.at(1, 0), colours[2]);
  // A negative width mirrors.
  Canvas mirror(3, 2);
  StretchBlt(mirror.dc, 2, 0, -3, 2, src.dc, 0, 0, 3, 2, SRCCOPY);
  EXPECT_EQ(mirror.at(0, 0), colours[2]);
  EXPECT_EQ(mirror.at(2, 1), colours[3]);
}

TEST(GdiBlit, MonoToColourUsesTextAndBackgroundColours) {
  // A 1-bit bitmap: row 0 "10..." (1 = white).
  uint8_t bits[2 * 2] = {0xA0, 0, 0x50, 0};  // rows padded to 16 bits
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mdc, mono);
  Canvas c(4, 2);
  SetTextColor(c.dc, kRed);
  SetBkColor(c.dc, kBlue);
  BitBlt(c.dc, 0, 0, 4, 2, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.at(0, 0), kBlue);  // white bits take the background colour
  EXPECT_EQ(c.at(1, 0), kRed);   // black bits the text colour
  EXPECT_EQ(c.at(1, 1), kBlue);
  // Colour to mono: the source's background colour becomes white, the rest black.
  SetBkColor(c.dc, kRed);
  BitBlt(mdc, 0, 0, 4, 2, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 1, 0), kWhite);
  EXPECT_EQ(GetPixel(mdc, 0, 0), kBlack);
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}

TEST(GdiBrush, HatchAndPatternFollowTheBrushOrigin) {
  for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
    for (POINT org : {POINT{0, 0}, POINT{3, 5}}) {
      Canvas c(24, 24);
      HBRUSH b = CreateHatchBrush(hatch, kRed);
      SetBkColor(c.dc, kBlue);
      SetBrushOrgEx(c.dc, org.x, org.y, nullptr);
      RECT r{0, 0, 24, 24};
      FillRect(c.dc, &r, b);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
          bool on = (kCvHatch[hatch][((y - org.y) % 8 + 8) % 8] >> (((x - org.x) % 8 + 8) % 8)) & 1;
          ASSERT_EQ(c.at(x, y), on ? kRed : kBlue) << hatch << " " << x << "," << y;
        }
      DeleteObject(b);
    }
  }
  // A pattern brush from a 3x2 bitmap repeats from the origin.
  Canvas tile(3, 2);
  SetPixel(tile.dc, 0, 0, kRed);
  HBITMAP bm = static_cast<HBITMAP>(GetCurrentObject(tile.dc, OBJ_BITMAP));
  HBRUSH pb = CreatePatternBrush(bm);
  ASSERT_TRUE(pb);
  Canvas c(12, 8);
  SetBrushOrgEx(c.dc, 1, 1, nullptr);
  RECT r{0, 0, 12, 8};
  FillRect(c.dc, &r, pb);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(c.at(x, y), ((x - 1 + 3) % 3 == 0 && (y - 1 + 2) % 2 == 0) ? kRed : kWhite) << x << "," << y;
  DeleteObject(pb);
}

TEST(GdiMapping, LoMetricFlipsY) {
  Canvas c(120, 120);
  EXPECT_EQ(SetMapMode(c.dc, MM_LOMETRIC), MM_TEXT);
  POINT p[2] = {{254, 254}, {0, -254}};
  LPtoDP(c.dc, p, 2);
  EXPECT_EQ(p[0].x, 96);   // 25.4 mm = one inch = 96 pixels
  EXPECT_EQ(p[0].y, -96);  // y grows upwards
  EXPECT_EQ(p[1].y, 96);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(c.dc, red);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 0, 0, 254, -254);
  DPtoLP(c.dc, p, 1);
  EXPECT_EQ(p[0].x, 254);
  SIZE ext;
  GetViewportExtEx(c.dc, &ext);
  EXPECT_EQ(ext.cy, -96);
  SetMapMode(c.dc, MM_TEXT);
  EXPECT_TRUE(sameRect(c.bbox(), RECT{0, 0, 95, 95})) << str(c.bbox());  // null pen: one less
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  // Anisotropic: 2 logical units a pixel.
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 200, 200, nullptr);
  SetViewportExtEx(c.dc, 100, 100, nullptr);
  POINT q{50, 51};
  LPtoDP(c.dc, &q, 1);
  EXPECT_EQ(q.x, 25);
  EXPECT_EQ(q.y, 26);  // 25.5 rounds away from zero
}

TEST(GdiClip, SurfaceDCsClipToTheirVisibleRegion) {
  // A top-level surface with a child at (10, 10, 30, 20): the parent's DC must not draw on it.
  CvSurface surface(40, 30, 0xFFFFFF);
  CvRegion visible(RECT{0, 0, 40, 30});
  visible.subtract(RECT{10, 10, 30, 20});
  HDC parent = cv_gdiCreateSurfaceDC(&surface, POINT{0, 0}, visible, 0x123);
  EXPECT_EQ(WindowFromDC(parent), 0x123u);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 40, 30};
  FillRect(parent, &all, red);
  EXPECT_EQ(surface.pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(surface.pixel(15, 15), 0xFFFFFFu);
  // The child's own DC: origin at its corner, drawing clipped to it.
  HDC child = cv_gdiCreateSurfaceDC(&surface, POINT{10, 10}, CvRegion(RECT{10, 10, 30, 20}), 0x124);
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(child, &all, blue);
  EXPECT_EQ(surface.pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(surface.pixel(29, 19), 0x0000FFu);
  EXPECT_EQ(surface.pixel(30, 19), 0xFF0000u);
  RECT box;
  EXPECT_EQ(GetClipBox(child, &box), SIMPLEREGION);
  EXPECT_TRUE(sameRect(box, RECT{0, 0, 20, 10}));
  // Application clipping on top of the visible region.
  IntersectClipRect(child, 0, 0, 5, 5);
  EXPECT_EQ(GetClipBox(child, &box), SIMPLEREGION);
  EXPECT_TRUE(sameRect(box, RECT{0, 0, 5, 5}));
  SelectClipRgn(child, 0);
  EXPECT_TRUE(sameRect((GetClipBox(child, &box), box), RECT{0, 0, 20, 10}));
  // The surface goes away while a DC still holds it: drawing does nothing, and no crash.
  cv_gdiSurfaceGone(&surface);
  FillRect(child, &all, red);
  EXPECT_TRUE(cv_gdiFreeSurfaceDC(child));
  EXPECT_TRUE(cv_gdiFreeSurfaceDC(parent));
  EXPECT_FALSE(cv_gdiFreeSurfaceDC(parent));
  DeleteObject(red);
  DeleteObject(blue);
}

// Objects selected into a DC (or into a state SaveDC kept) cannot be deleted; restoring
// past several saved states lets go of all of them.
TEST(GdiDC, SavedStatesHoldTheirObjects) {
  Canvas c(4, 4);
  HPEN a = CreatePen(PS_SOLID, 1, kRed), b = CreatePen(PS_SOLID, 1, kBlue);
  EXPECT_EQ(SaveDC(c.dc), 1);
  HGDIOBJ stock = SelectObject(c.dc, a);
  EXPECT_EQ(SaveDC(c.dc), 2);
  SelectObject(c.dc, b);
  SetTextColor(c.dc, kRed);
  EXPECT_EQ(SaveDC(c.dc), 3);
  EXPECT_FALSE(DeleteObject(b));  // selected
  EXPECT_FALSE(DeleteObject(a));  // held by a saved state
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), stock);
  EXPECT_EQ(GetTextColor(c.dc), kBlack);
  EXPECT_FALSE(RestoreDC(c.dc, 1));  // that level is gone
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(a));  // a stale handle
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  // -1 restores the last saved state.
  SaveDC(c.dc);
  SetBkMode(c.dc, TRANSPARENT);
  EXPECT_TRUE(RestoreDC(c.dc, -1));
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
  // A bitmap goes into one memory DC at a time.
  HDC other = CreateCompatibleDC(0);
  EXPECT_EQ(SelectObject(other, c.bmp), 0u);
  DeleteDC(other);
}

TEST(GdiText, ExtTextOutClipsAndFillsOpaque) {
#ifndef CV_HAVE_FREETYPE
  GTEST_SKIP() << "built without FreeType";
#endif
  if (cv_fontDirectory().empty()) GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
  Canvas c(120, 40);
  SetTextColor(c.dc, kBlack);
  SetBkColor(c.dc, kRed);
  RECT r{10, 5, 40, 25};
  ExtTextOutA(c.dc, 12, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "Wide text that overflows", 24, nullptr);
  EXPECT_TRUE(sameRect(c.bbox(), r)) << str(c.bbox());  // nothing outside the rectangle
  EXPECT_EQ(c.at(10, 5), kRed);
  EXPECT_EQ(c.at(39, 24), kRed);
  EXPECT_FALSE(c.find(kBlack).empty());  // some glyph pixels at full coverage
  // Without clipping the text runs past the rectangle (background mode transparent).
  Canvas d(120, 40);
  SetBkMode(d.dc, TRANSPARENT);
  ExtTextOutA(d.dc, 12, 6, ETO_OPAQUE, &r, "Wide text that overflows", 24, nullptr);
  EXPECT_GT(d.bbox().right, 40);
}

TEST(GdiText, QualityUnderlineAndEscapement) {
#ifndef CV_HAVE_FREETYPE
  GTEST_SKIP() << "built without FreeType";
#endif
  if (cv_fontDirectory().empty()) GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
  // NONANTIALIASED_QUALITY: 1-bit glyphs, so only the text colour and the background.
  Canvas c(120, 40);
  HFONT mono = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
  HGDIOBJ old = SelectObject(c.dc, mono);
  SetBkMode(c.dc, TRANSPARENT);
  TextOutA(c.dc, 2, 2, "Mono text", 9);
  EXPECT_GT(c.find(kBlack).size(), 40u);
  EXPECT_EQ(c.find(kBlack).size() + c.find(kWhite).size(), 120u * 40u);
  // Grey glyphs blend: more than two colours.
  HFONT grey = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 1, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(c.dc, grey);
  c.clear(kWhite);
  TextOutA(c.dc, 2, 2, "Grey text", 9);
  EXPECT_LT(c.find(kBlack).size() + c.find(kWhite).size(), 120u * 40u);
  // The underline runs the text's whole width on one row below the baseline.
  TEXTMETRICA tm;
  GetTextMetricsA(c.dc, &tm);
  SIZE ext;
  GetTextExtentPoint32A(c.dc, "Grey text", 9, &ext);
  int row = -1;
  for (int y = 2 + tm.tmAscent; y < 2 + tm.tmHeight && row < 0; ++y) {
    bool full = true;
    for (int x = 2; x < 2 + ext.cx; ++x) full = full && c.at(x, y) == kBlack;
    if (full) row = y;
  }
  EXPECT_GE(row, 2 + tm.tmAscent);
  // Escapement 900: the text goes upwards from its reference point.
  Canvas v(40, 120);
  HFONT up = CreateFontA(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(v.dc, up);
  TextOutA(v.dc, 2, 110, "Upwards", 7);
  RECT b = v.bbox();
  EXPECT_GT(b.bottom - b.top, 2 * (b.right - b.left));
  EXPECT_LE(b.bottom, 111);
  SelectObject(c.dc, old);
  SelectObject(v.dc, old);
  DeleteObject(mono);
  DeleteObject(grey);
  DeleteObject(up);
}

TEST(GdiText, DrawTextLinesAlignmentAndPrefixes) {
#ifndef CV_HAVE_FREETYPE
  GTEST_SKIP() << "built without FreeType";
#endif
  if (cv_fontDirectory().empty()) GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
  Canvas c(200, 100);
  TEXTMETRICA tm;
  GetTextMetricsA(c.dc, &tm);
  // Measuring: one line, and word wrapping into a narrow box.
  RECT r{0, 0, 200, 0};
  EXPECT_EQ(DrawTextA(c.dc, "one line", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  SIZE ext;
  GetTextExtentPoint32A(c.dc, "one line", 8, &ext);
  EXPECT_EQ(r.right, ext.cx);
  RECT narrow{0, 0, 60, 0};
  int h = DrawTextA(c.dc, "several words that wrap", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 3 * tm.tmHeight);
  EXPECT_LE(narrow.right, 60);
  // Two lines from a line break; "&&" is one "&" and "&x" underlines x.
  RECT two{0, 0, 200, 0};
  EXPECT_EQ(DrawTextA(c.dc, "a\r\nb", -1, &two, DT_CALCRECT), 2 * tm.tmHeight);
  RECT amp{0, 0, 200, 0}, plain{0, 0, 200, 0};
  DrawTextA(c.dc, "A && B", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(c.dc, "A & B", -1, &plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(amp.right, plain.right);
  // Centred in the box, both ways.
  SetBkMode(c.dc, TRANSPARENT);
  RECT box{0, 0, 200, 100};
  DrawTextA(c.dc, "&Middle", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT b = c.bbox();
  EXPECT_NEAR((b.left + b.right) / 2, 100, 2);
  EXPECT_NEAR((b.top + b.bottom) / 2, 50, 3);
  // The prefix's underline: a row of text colour under the M only.
  GetTextExtentPoint32A(c.dc, "M", 1, &ext);
  int y = (100 - tm.tmHeight) / 2 + tm.tmAscent + 1;
  SIZE whole;
  GetTextExtentPoint32A(c.dc, "Middle", 6, &whole);
  int x0 = (200 - whole.cx) / 2;
  EXPECT_EQ(c.at(x0 + ext.cx / 2, y), kBlack);
  EXPECT_EQ(c.at(x0 + ext.cx + 3, y), kWhite);
}

TEST(GdiText, SystemFontMetricsAndExtentsAreStable) {
#ifndef CV_HAVE_FREETYPE
  GTEST_SKIP() << "built without FreeType";
#endif
  if (cv_fontDirectory().empty()) GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
  Canvas c(10, 10);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);  // the system font is a 16-pixel cell
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  char face[32];
  GetTextFaceA(c.dc, sizeof face, face);
  EXPECT_STREQ(face, "System");
  SIZE a, b;
  ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "The quick brown fox", 19, &a));
  ASSERT_TRUE(GetTextExtentPoint32A(c.dc, "The quick brown fox", 19, &b));
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.cy, 16);
  // The width with the pinned files and this rasteriser (changes only with the fonts).
  EXPECT_EQ(a.cx, 143);
  // Extents add up character by character.
  int widths[2];
  GetCharWidth32A(c.dc, 'A', 'B', widths);
  SIZE ab;
  GetTextExtentPoint32A(c.dc, "AB", 2, &ab);
  EXPECT_EQ(ab.cx, widths[0] + widths[1]);
}

}  // namespace
