// The shadow screen: clipped writes, scrolling, saved regions, the teletype's moves, and
// what the renderer sends for a given difference.

#include <gtest/gtest.h>

#include <string>

#include "terminal/gt.h"
#include "vm/set.h"

namespace {

std::string rowText(const CvCellBuffer& cells, int r) {
  std::string s;
  for (int c = 0; c < cells.cols(); ++c) s += static_cast<char>(cells.at(r, c).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(Cells, WritesClipOnAllFourSides) {
  CvCellBuffer cells;
  cells.resize(3, 6);
  cells.write(0, -2, bytes("abcdef"), 6, 7);  // the leading part drops
  cells.write(1, 4, bytes("xyz"), 3, 7);      // cut at the right edge
  cells.write(-1, 0, bytes("no"), 2, 7);      // off the top
  cells.write(3, 0, bytes("no"), 2, 7);       // off the bottom
  cells.write(2, 6, bytes("no"), 2, 7);       // right of the screen
  cells.write(2, -9, bytes("no"), 2, 7);      // left of the screen
  EXPECT_EQ(rowText(cells, 0), "cdef");
  EXPECT_EQ(rowText(cells, 1), "    xy");
  EXPECT_EQ(rowText(cells, 2), "");
}

TEST(Cells, ScrollMovesAndFillsWithTheColour) {
  CvCellBuffer cells;
  cells.resize(4, 4);
  for (int r = 0; r < 4; ++r) cells.write(r, 0, bytes(std::string(4, static_cast<char>('a' + r)).c_str()), 4, 7);
  CvCellBuffer up = cells, down = cells, left = cells, clear = cells;
  up.scroll({0, 0, 3, 3}, 1, 0, 0x1E);
  EXPECT_EQ(rowText(up, 0), "bbbb");
  EXPECT_EQ(rowText(up, 3), "");
  EXPECT_EQ(up.at(3, 0).attr, 0x1E);
  down.scroll({1, 1, 2, 2}, -1, 0, 7);  // a region inside: only it moves
  EXPECT_EQ(rowText(down, 1), "b  b");
  EXPECT_EQ(rowText(down, 2), "cbbc");
  left.scroll({0, 0, 0, 3}, 0, 2, 7);
  EXPECT_EQ(rowText(left, 0), "aa");
  clear.scroll({0, 0, 99, 99}, 0, 0, 7);  // both 0 clears; the region is clipped
  for (int r = 0; r < 4; ++r) EXPECT_EQ(rowText(clear, r), "");
}

TEST(Cells, SavedRegionsGoBackNoFurtherThanTheirBuffer) {
  CvCellBuffer cells;
  cells.resize(3, 4);
  cells.write(0, 0, bytes("abcd"), 4, 0x1E);
  uint8_t saved[8];
  cells.save({0, 0, 0, 3}, saved);
  EXPECT_EQ(saved[0], 'a');
  EXPECT_EQ(saved[1], 0x1E);
  cells.restore({2, 0, 2, 3}, saved, 5);  // two whole cells only
  EXPECT_EQ(rowText(cells, 2), "ab");
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    cv_setDefaults();
    cv_gtPreferMode(CvGtMode::Inert);
    cv_gtInit(0, 1, 2);
  }
  void TearDown() override {
    cv_gtExit();
    cv_setFreeTexts();
  }
  void con(const std::string& s) { cv_gtWriteCon(s.data(), s.size()); }
  std::string line(int r) { return rowText(cv_gt.cells, r); }
  std::pair<int, int> pos() {
    int r, c;
    cv_gtGetPos(&r, &c);
    return {r, c};
  }
};

TEST_F(Screen, TeletypeMoves) {
  EXPECT_EQ(cv_gtMaxRow(), 24);
  EXPECT_EQ(cv_gtMaxCol(), 79);
  con("ab\bc");  // BS moves left, the next character overwrites
  EXPECT_EQ(line(0), "ac");
  con("\a");     // BEL is skipped
  EXPECT_EQ(pos(), std::make_pair(0, 2));
  con("\r\nx");  // CR LF is one line end
  EXPECT_EQ(pos(), std::make_pair(1, 1));
  con("\ny");    // LF: column 0 of the next row
  EXPECT_EQ(line(2), "y");
  con("\rz");    // CR alone: column 0
  EXPECT_EQ(line(2), "z");
  cv_gtSetPos(0, 0);
  con("\b");     // BS at the top left stays there
  EXPECT_EQ(pos(), std::make_pair(0, 0));
  cv_gtSetPos(3, 0);
  con("\b");     // BS at column 0: the end of the row above
  EXPECT_EQ(pos(), std::make_pair(2, 79));
  cv_gtSetPos(5, 78);
  con("123");    // wraps at the right edge
  EXPECT_EQ(pos(), std::make_pair(6, 1));
  EXPECT_EQ(line(6), "3");
  cv_gtSetPos(-5, 200);  // clamped into the screen first
  con("q");
  EXPECT_EQ(line(0), std::string("ac") + std::string(77, ' ') + "q");
  std::string tab("\t");
  cv_gtSetPos(10, 0);
  con(tab);      // other control characters are cells
  EXPECT_EQ(cv_gt.cells.at(10, 0).ch, 9);
}

TEST_F(Screen, TeletypeScrollsTheWholeScreenInTheCurrentColour) {
  cv_gtSetColorStr("W/B");
  cv_gtSetPos(0, 0);
  con("top");
  cv_gtSetPos(24, 0);
  con("last\n\nnew");
  EXPECT_EQ(pos(), std::make_pair(24, 3));
  EXPECT_EQ(line(22), "last");
  EXPECT_EQ(line(24), "new");
  EXPECT_EQ(cv_gt.cells.at(23, 0).attr, 0x17);
  EXPECT_EQ(line(0), "");  // "top" scrolled off with the two rows
}

TEST_F(Screen, KeptPositionsAreHeldAtTheSixteenBitRange) {
  cv_gtSetPos(65536, -70000);
  EXPECT_EQ(pos(), std::make_pair(32767, -32768));
  cv_gtWriteAt(3, 32760, "abcdefghij", 10);  // the column stops at 32767
  EXPECT_EQ(pos(), std::make_pair(3, 32767));
}

TEST_F(Screen, CursorShapes) {
  EXPECT_EQ(cv_gtGetCursor(), 1);
  EXPECT_TRUE(cv_gtSetCursor(3));
  EXPECT_FALSE(cv_gtSetCursor(5));
  EXPECT_FALSE(cv_gtSetCursor(-1));
  EXPECT_EQ(cv_gtGetCursor(), 3);
}

TEST_F(Screen, BoxesAndShadows) {
  cv_gtBoxD(1, 1, 3, 4);
  EXPECT_EQ(cv_gt.cells.at(1, 1).ch, 0xC9);
  EXPECT_EQ(cv_gt.cells.at(1, 2).ch, 0xCD);
  EXPECT_EQ(cv_gt.cells.at(2, 4).ch, 0xBA);
  EXPECT_EQ(cv_gt.cells.at(3, 4).ch, 0xBC);
  EXPECT_EQ(pos(), std::make_pair(2, 2));
  cv_gtBox(5, 0, 5, 3, "ab", 2);  // one row: the second character
  EXPECT_EQ(line(5), "bbbb");
  cv_gtBox(6, 0, 8, 0, "abcd", 4);  // one column: the fourth
  EXPECT_EQ(line(7), "d");
  cv_gtBox(10, 0, 12, 2, "12345678.", 9);  // a ninth character fills
  EXPECT_EQ(line(10), "123");
  EXPECT_EQ(line(11), "8.4");
  EXPECT_EQ(line(12), "765");
  cv_gtBox(14, 0, 16, 2, "12", 2);  // a short frame is padded with its last character
  EXPECT_EQ(line(16), "222");
  cv_gtBoxS(-3, -3, 2, 2);
  EXPECT_EQ(pos(), std::make_pair(1, 1));  // 1 for negative coordinates
  cv_gtDrawShadow(20, 10, 21, 12, 0x08);
  EXPECT_EQ(cv_gt.cells.at(22, 12).attr, 0x08);
  EXPECT_EQ(cv_gt.cells.at(22, 11).attr, 0x07);
  EXPECT_EQ(cv_gt.cells.at(21, 14).attr, 0x08);
  EXPECT_EQ(cv_gt.cells.at(20, 13).attr, 0x07);
}

TEST(Render, SendsOnlyTheDifference) {
  CvCellBuffer cells;
  cells.resize(2, 10);
  CvRenderState state;
  const CvRenderTarget target{2, 10, true, false};
  std::string out;
  cv_render(cells, state, target, {0, 0, false, 1}, out);  // the first flush draws it all
  EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;1H"), std::string::npos);

  out.clear();
  cv_render(cells, state, target, {0, 0, false, 1}, out);
  EXPECT_EQ(out, "");  // nothing changed: nothing sent

  cells.write(1, 3, bytes("ab"), 2, 0x1E);
  cells.write(1, 8, bytes("c"), 1, 0x1E);  // within the join gap: one run
  out.clear();
  cv_render(cells, state, target, {1, 5, true, 1}, out);
  EXPECT_EQ(out, "\x1b[2;4H\x1b[0;93;44mab\x1b[0;37;40m   \x1b[0;93;44mc\x1b[2;6H\x1b[?25h");

  const uint8_t glyphs[] = {1, 0, 0xC9, 127};
  cells.write(0, 0, glyphs, 4, 0x1E);  // control bytes show as glyphs, byte 0 as a blank
  out.clear();
  cv_render(cells, state, target, {0, 9, true, 0}, out);  // shape 0: the cursor hides
  EXPECT_EQ(out, "\x1b[?25l\x1b[1;1H\u263A \u2554\u2302");

  std::string plain;
  cv_renderGlyphs(plain, glyphs, 4, false);  // without UTF-8: no control byte leaves
  EXPECT_EQ(plain, "? \xC9?");

  out.clear();
  cv_render(cells, state, target, {0, 2, true, 3}, out);  // a block cursor
  EXPECT_EQ(out, "\x1b[2 q\x1b[1;3H\x1b[?25h");
}

}  // namespace
