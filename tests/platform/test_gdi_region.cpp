// Surfaces and regions: the pixel store and the rectangle sets used for clipping.

#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace {

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GdiSurface, FillExcludesRightAndBottomAndRecordsDamage) {
  CvSurface s(8, 6, 0x000000);
  ASSERT_FALSE(s.empty());
  s.fill(RECT{2, 1, 5, 3}, 0xFF0000);
  EXPECT_EQ(s.pixel(2, 1), 0xFF0000u);
  EXPECT_EQ(s.pixel(4, 2), 0xFF0000u);
  EXPECT_EQ(s.pixel(5, 2), 0u);
  EXPECT_EQ(s.pixel(4, 3), 0u);
  // Only the fill counts as damage; creating the surface with a colour does not.
  EXPECT_TRUE(sameRect(s.damage(), RECT{2, 1, 5, 3}));
  s.fill(RECT{-3, -3, 1, 1}, 0x00FF00);  // clipped to the surface
  EXPECT_EQ(s.pixel(0, 0), 0x00FF00u);
  // Damage is a single bounding rectangle: the clipped fill {0,0,1,1} joined with {2,1,5,3} gives
  // {0,0,5,3}.
  EXPECT_TRUE(sameRect(s.damage(), RECT{0, 0, 5, 3}));
  s.clearDamage();
  EXPECT_TRUE(cv_rectEmpty(s.damage()));
}

TEST(GdiSurface, ResizeKeepsOverlapAndRefusesBadSizes) {
  CvSurface s(4, 4, 0x111111);
  s.setPixel(1, 1, 0x222222);
  uint32_t before = s.generation();
  // Rows 0 and 1 of the old four columns survive, while columns 4 and 5 take the fill colour.
  ASSERT_TRUE(s.resize(6, 2, 0x333333));
  EXPECT_EQ(s.width(), 6);
  EXPECT_EQ(s.pixel(1, 1), 0x222222u);
  EXPECT_EQ(s.pixel(5, 0), 0x333333u);
  EXPECT_NE(s.generation(), before);
  EXPECT_FALSE(s.resize(0, 5));
  EXPECT_FALSE(s.resize(40000, 5));
  // A refused resize leaves the surface as it was.
  EXPECT_EQ(s.width(), 6);
  EXPECT_TRUE(CvSurface(0, 10).empty());
  EXPECT_TRUE(CvSurface(10, 40000).empty());
  EXPECT_EQ(s.pixel(-1, 0), 0u);  // outside reads 0
}

TEST(GdiSurface, ColourOrder) {
  // A COLORREF keeps red in the low byte, so this one is 0x563412, while a surface pixel keeps red
  // in the high byte.
  EXPECT_EQ(cv_xrgb(RGB(0x12, 0x34, 0x56)), 0x123456u);
  EXPECT_EQ(cv_colorref(0x123456), RGB(0x12, 0x34, 0x56));
}

TEST(GdiRegion, CombineTable) {
  // The squares share 5 by 5 = 25 pixels, which gives the areas below: 100 + 100 - 25 = 175 for
  // OR, 175 - 25 = 150 for XOR and 100 - 25 = 75 for DIFF.
  CvRegion a(RECT{0, 0, 10, 10}), b(RECT{5, 5, 15, 15});
  struct Case {
    int op;
    int kind;
    RECT bounds;
    int area;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 100},
  };
  for (auto& c : cases) {
    CvRegion r;
    EXPECT_EQ(r.combine(a, b, c.op), c.kind) << c.op;
    EXPECT_TRUE(sameRect(r.bounds(), c.bounds)) << c.op;
    int area = 0;
    // The sum equals the area only if the rectangles do not overlap, so this checks that as well.
    for (auto& q : r.rects()) area += (q.right - q.left) * (q.bottom - q.top);
    EXPECT_EQ(area, c.area) << c.op;
  }
  CvRegion r;
  // 9 is not one of the combine modes.
  EXPECT_EQ(r.combine(a, b, 9), RGN_ERROR);
}

TEST(GdiRegion, CanonicalFormMakesEqualSetsEqual) {
  // Two halves make the whole rectangle again: one rectangle, equal to the plain one.
  CvRegion r(RECT{0, 0, 10, 5});
  r.unite(RECT{0, 5, 10, 10});
  EXPECT_EQ(r.rects().size(), 1u);
  EXPECT_TRUE(r == CvRegion(RECT{0, 0, 10, 10}));
  // Touching side by side is one interval.
  CvRegion s(RECT{0, 0, 4, 4});
  s.unite(RECT{4, 0, 8, 4});
  EXPECT_EQ(s.rects().size(), 1u);
  // A hole: four rectangles in three bands.
  CvRegion h(RECT{0, 0, 9, 9});
  // Rows 0 to 2 and 6 to 8 stay whole, while rows 3 to 5 split into x 0 to 2 and x 6 to 8.
  h.subtract(RECT{3, 3, 6, 6});
  EXPECT_EQ(h.rects().size(), 4u);
  EXPECT_FALSE(h.contains(4, 4));
  EXPECT_TRUE(h.contains(2, 4));
  EXPECT_TRUE(h.contains(6, 4));
  EXPECT_FALSE(h.contains(9, 4));
  EXPECT_TRUE(h.intersects(RECT{5, 5, 7, 7}));
  // This lies inside the bounds but entirely in the hole, so testing the bounds alone would give
  // the wrong answer.
  EXPECT_FALSE(h.intersects(RECT{3, 3, 6, 6}));
  h.unite(RECT{3, 3, 6, 6});
  EXPECT_TRUE(h == CvRegion(RECT{0, 0, 9, 9}));
}

TEST(GdiRegion, OffsetAndEmpty) {
  CvRegion r(RECT{0, 0, 2, 2});
  r.offset(-5, 7);
  EXPECT_TRUE(sameRect(r.bounds(), RECT{-5, 7, -3, 9}));
  // Zero width makes a region empty, whatever its height.
  EXPECT_TRUE(CvRegion(RECT{3, 3, 3, 8}).empty());
  EXPECT_EQ(CvRegion().kind(), NULLREGION);
  r.offset(0x7FFFFFFF, 0x7FFFFFFF);  // clamps, never overflows
  EXPECT_LE(r.bounds().right, 1 << 30);
}

TEST(GdiRegion, FromSpansJoinsEqualRows) {
  // Row i lies at y = 10 + i and covers x0[i] up to but not including x1[i]; equal neighbouring
  // rows merge into one rectangle.
  int x0[] = {2, 2, 1, 1};
  int x1[] = {5, 5, 6, 6};
  CvRegion r = CvRegion::fromSpans(10, x0, x1, 4);
  ASSERT_EQ(r.rects().size(), 2u);
  EXPECT_TRUE(sameRect(r.rects()[0], RECT{2, 10, 5, 12}));
  EXPECT_TRUE(sameRect(r.rects()[1], RECT{1, 12, 6, 14}));
}

// Random unions, differences and intersections agree with a pixel map.
TEST(GdiRegion, AgreesWithPixelMap) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(12345);
  constexpr int N = 24;
  for (int round = 0; round < 200; ++round) {
    bool map[N][N] = {};
    CvRegion r;
    for (int k = 0; k < 6; ++k) {
      RECT q{int(rng() % N), int(rng() % N), 0, 0};
      // The + 1 lets the rectangle be empty or reach the edge: with left = 23 the width is 0 or 1,
      // so right never passes 24.
      q.right = q.left + int(rng() % (N - q.left + 1));
      q.bottom = q.top + int(rng() % (N - q.top + 1));
      // Gives 1 to 4, which are AND, OR, XOR and DIFF; COPY is left out.
      int op = 1 + int(rng() % 4);
      CvRegion qr(q);
      // The region is both source and destination, so combine must not overwrite its input while
      // still reading it.
      r.combine(r, qr, op);
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          bool in = x >= q.left && x < q.right && y >= q.top && y < q.bottom;
          bool& m = map[y][x];
          // On booleans, != is exclusive or; the last branch is DIFF.
          m = op == RGN_AND ? (m && in) : op == RGN_OR ? (m || in) : op == RGN_XOR ? (m != in) : (m && !in);
        }
    }
    // Every pixel is compared after all six operations, and the message names the round and the
    // position.
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) ASSERT_EQ(r.contains(x, y), map[y][x]) << round << " " << x << "," << y;
    // Canonical: rebuilding from its own rectangles gives the same list.
    CvRegion again = CvRegion::fromRects(r.rects().data(), r.rects().size());
    ASSERT_TRUE(again == r);
  }
}

}  // namespace
