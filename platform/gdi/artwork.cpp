// The built-in artwork. Cursors are 32 x 32 with an AND mask and a 1-bit image, drawn
// either from character pictures ('.' screen, '#' black, 'o' white, 'x' screen inverted)
// or as polygons through this GDI; icons are 32 x 32 colour drawings, also made with this
// GDI; the OBM_* bitmaps are the frame controls drawn into bitmaps.

#include "platform/gdi/artwork.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/win/user.h"

namespace {

// Fills a caller's CvIconImage, or makes a new bitmap, for a numeric id. Cursors and icons are
// built by one of two routes: picture() writes character cells straight into the AND mask and
// colour surface, while drawn() runs GDI calls on a temporary bitmap and keeps what differs from
// the key colour. Both need the image cleared by blank() first, because they write only the pixels
// of the shape; drawn() does this itself. Bitmaps are painted by DrawFrameControl instead. An
// unknown id leaves the image untouched and gives false, or 0 for a bitmap.
constexpr int kSize = 32;
// A drawing can't use this exact colour itself: drawn() would skip those pixels and leave holes.
constexpr uint32_t kKey = 0xFF00FF;  // background of drawings: what stays transparent

// Starts fully transparent: the screen ANDed with a white mask and XORed with black is unchanged.
// The hot spot isn't reset, so cases that set none keep the values img came with.
void blank(CvIconImage& img, bool cursor) {
  img.width = img.height = kSize;
  img.cursor = cursor;
  img.andMask = CvSurface(kSize, kSize, 0xFFFFFF);
  img.color = CvSurface(kSize, kSize, 0);
}

// A character picture placed at (x, y) of the image.
void picture(CvIconImage& img, int x0, int y0, const char* const* rows, int n) {
  // Each row ends at its terminating null, but the array of rows has no end mark, so n must equal
  // the number of strings.
  for (int j = 0; j < n; ++j)
    for (int i = 0; rows[j][i]; ++i) {
      int x = x0 + i, y = y0 + j;
      switch (rows[j][i]) {
        // Mask 0 removes the screen pixel, and the colour is then XORed into black, so the colour
        // shows as it is.
        case '#': img.andMask.setPixel(x, y, 0), img.color.setPixel(x, y, 0); break;
        case 'o': img.andMask.setPixel(x, y, 0), img.color.setPixel(x, y, 0xFFFFFF); break;
        // A white mask keeps the screen and the white colour inverts it. The mask is written again
        // because an earlier picture may have cleared it here.
        case 'x': img.andMask.setPixel(x, y, 0xFFFFFF), img.color.setPixel(x, y, 0xFFFFFF); break;
        // Leaves what is already there, which lets a second picture be laid beside or over a
        // first.
        default: break;
      }
    }
}

// Draws with GDI on a key-coloured 32 x 32 canvas, then takes every pixel that is not the
// key as part of the image.
template <class Draw>
void drawn(CvIconImage& img, bool cursor, Draw draw) {
  blank(img, cursor);
  HDC dc = CreateCompatibleDC(0);
  // 32 bits a pixel, so drawn colours and the key come back unreduced for the comparison below.
  HBITMAP bmp = CreateBitmap(kSize, kSize, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  HBRUSH key = CreateSolidBrush(cv_colorref(kKey));
  RECT all{0, 0, kSize, kSize};
  FillRect(dc, &all, key);
  // FillRect takes the brush as an argument and it was never selected into the DC, so it can go at
  // once.
  DeleteObject(key);
  // The callback may leave only stock objects selected, or must delete its own after selecting
  // them out.
  draw(dc);
  auto* b = cv_gdiAs<CvBitmap>(bmp, CvHandleKind::Bitmap);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      uint32_t v = b->pixels.pixel(x, y);
      if (v == kKey) continue;
      // Clearing the mask makes the pixel opaque even when it was drawn black. This is why the key
      // can't be black.
      img.andMask.setPixel(x, y, 0);
      img.color.setPixel(x, y, v);
    }
  // The bitmap has to leave the DC before it is deleted, and its pixels must have been read by
  // then.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// The caller owns the pen and must delete it once it is no longer selected.
HPEN pen(int width, COLORREF c) { return CreatePen(PS_SOLID, width, c); }

// A polygon in white with a black outline, the shape turned by angle degrees around
// (16, 16).
void whitePolygon(HDC dc, const std::vector<POINT>& shape, double angle) {
  std::vector<POINT> pts;
  // y grows downwards, so a positive angle turns clockwise on the screen: at 90 degrees the point
  // (6, 16) goes to (16, 6), at 45 to (9, 9).
  double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
  for (const POINT& p : shape) {
    double x = p.x - 16, y = p.y - 16;
    // Rounding rather than truncating matters even at right angles, where the cosine is not
    // exactly 0 and 15.9999 would become 15.
    pts.push_back(POINT{static_cast<LONG>(std::lround(16 + x * c - y * s)), static_cast<LONG>(std::lround(16 + x * s + y * c))});
  }
  HGDIOBJ ob = SelectObject(dc, GetStockObject(WHITE_BRUSH)), op = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, pts.data(), static_cast<int>(pts.size()));
  SelectObject(dc, ob);
  SelectObject(dc, op);
}

// A double-headed arrow along x through (16, 16), 21 pixels long.
const std::vector<POINT> kDouble = {{6, 16}, {10, 12}, {10, 15}, {22, 15}, {22, 12}, {26, 16},
                                    {22, 20}, {22, 17}, {10, 17}, {10, 20}};
// A four-headed arrow listed clockwise from its top tip. The tips lie at 5 and 27 on both axes, so
// its centre is (16, 16), where the cursor's hot spot is put.
const std::vector<POINT> kFour = {{16, 5},  {20, 9},  {17, 9},  {17, 15}, {23, 15}, {23, 12}, {27, 16},
                                  {23, 20}, {23, 17}, {17, 17}, {17, 23}, {20, 23}, {16, 27}, {12, 23},
                                  {15, 23}, {15, 17}, {9, 17},  {9, 20},  {5, 16},  {9, 12},  {9, 15},
                                  {15, 15}, {15, 9},  {12, 9}};

// Three cursors share this picture, each passing the row count 19 by hand; a change in height must
// be made in all of them.
constexpr const char* kArrow[] = {
    "#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......", "#ooooo#.....",
    "#oooooo#....", "#ooooooo#...", "#oooooooo#..", "#ooooooooo#.", "#oooooo#####", "#ooo#oo#....", "#oo##oo#....",
    "#o#..#oo#...", "##...#oo#...", "#.....#oo#..", "......#oo#..", ".......##...",
};
// Made only of 'x' cells, so the beam inverts the screen and stays visible on light and dark text
// backgrounds.
constexpr const char* kBeam[] = {"xxx.xxx", "...x...", "...x...", "...x...", "...x...", "...x...",
                                 "...x...", "...x...", "...x...", "...x...", "...x...", "...x...",
                                 "...x...", "...x...", "...x...", "xxx.xxx"};
constexpr const char* kHourglass[] = {
    "###########", "#ooooooooo#", "#ooooooooo#", ".#ooooooo#.", "..#ooooo#..", "...#ooo#...", "....#o#....",
    ".....#.....", "....#o#....", "...#o#o#...", "..#o#o#o#..", ".#o#o#o#o#.", "#o#o#o#o#o#", "#ooooooooo#",
    "###########"};
constexpr const char* kUp[] = {"....#....", "...#o#...", "..#ooo#..", ".#ooooo#.", "#ooooooo#", "###ooo###",
                               "..#ooo#..", "..#ooo#..", "..#ooo#..", "..#ooo#..", "..#ooo#..", "..#ooo#..",
                               "..#ooo#..", "..#ooo#..", "..#####.."};
constexpr const char* kHand[] = {
    ".....##.........", "....#oo#........", "....#oo#........", "....#oo#........", "....#oo#........",
    "....#oo###......", "....#oo#oo###...", "....#oo#oo#oo##.", ".##.#oo#oo#oo#o#", "#oo##oo#oo#oo#o#",
    "#ooo#oooooooooo#", ".#oo#oooooooooo#", "..#ooooooooooooo#", "..#oooooooooooo#", "...#ooooooooooo#",
    "...#oooooooooo#.", "....#ooooooooo#.", "....#ooooooooo#.", ".....#oooooooo#.", ".....##########."};
constexpr const char* kQuestion[] = {".####.", "#oooo#", "#o##o#", "###o#.", "..#o#.", "..#o#.",
                                     "..###.", "..#o#.", "..###."};
constexpr const char* kSmallGlass[] = {"#######", "#ooooo#", ".#ooo#.", "..#o#..", ".#o#o#.", "#o#o#o#", "#######"};

}  // namespace

// Positions and hot spots belong together: moving a picture means moving the hot spot by the same
// amount.
bool cv_builtinCursor(UINT id, CvIconImage& img) {
  switch (id) {
    case IDC_ARROW:
      blank(img, true);
      picture(img, 0, 0, kArrow, 19);
      return true;
    case IDC_IBEAM:
      blank(img, true);
      picture(img, 13, 8, kBeam, 16);
      // The stem is column 3 of the picture, and 13 + 3 = 16; row 8 of its 16 rows falls at 8 + 8
      // = 16.
      img.hotX = 16, img.hotY = 16;
      return true;
    case IDC_WAIT:
      blank(img, true);
      picture(img, 11, 9, kHourglass, 15);
      // The waist of the glass, column 5 and row 7, lands at (11 + 5, 9 + 7) = (16, 16).
      img.hotX = 16, img.hotY = 16;
      return true;
    case IDC_CROSS:
      blank(img, true);
      // Only the colour turns white while the mask stays white from blank(), so the arms invert
      // the screen. The centre is skipped, which leaves the pixel pointed at visible between arms
      // of 9 pixels each.
      for (int i = 7; i < 26; ++i)
        if (i != 16) {
          img.color.setPixel(i, 16, 0xFFFFFF);
          img.color.setPixel(16, i, 0xFFFFFF);
        }
      img.hotX = img.hotY = 16;
      return true;
    case IDC_UPARROW:
      blank(img, true);
      picture(img, 12, 1, kUp, 15);
      // The tip is column 4 of row 0, placed at (12 + 4, 1).
      img.hotX = 16, img.hotY = 1;
      return true;
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZENWSE:
    case IDC_SIZENESW: {
      // The arrow lies along x at 0. With y downwards, 45 points its first tip to the upper left
      // and 135 to the upper right.
      double angle = id == IDC_SIZEWE ? 0 : id == IDC_SIZENS ? 90 : id == IDC_SIZENWSE ? 45 : 135;
      drawn(img, true, [&](HDC dc) { whitePolygon(dc, kDouble, angle); });
      img.hotX = img.hotY = 16;
      return true;
    }
    case IDC_SIZE:
    case IDC_SIZEALL:
      drawn(img, true, [&](HDC dc) { whitePolygon(dc, kFour, 0); });
      img.hotX = img.hotY = 16;
      return true;
    case IDC_NO:
      drawn(img, true, [](HDC dc) {
        // Both are drawn along the same path, white first. The 6-wide halo shows about one pixel
        // on either side of the 4-wide ring, which sets the sign off from a dark screen.
        HPEN halo = pen(6, RGB(255, 255, 255)), ring = pen(4, 0);
        // Without a fill the inside of the ring keeps the key colour and so stays transparent.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        for (HPEN p : {halo, ring}) {
          SelectObject(dc, p);
          Ellipse(dc, 8, 8, 25, 25);
          MoveToEx(dc, 11, 11, nullptr);
          LineTo(dc, 22, 22);
        }
        // Takes the last created pen out of the DC so that both can be deleted.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(halo);
        DeleteObject(ring);
      });
      img.hotX = img.hotY = 16;
      return true;
    case IDC_HAND:
      blank(img, true);
      picture(img, 0, 0, kHand, 20);
      img.hotX = 5, img.hotY = 0;
      return true;
    case IDC_HELP:
      blank(img, true);
      picture(img, 0, 0, kArrow, 19);
      // The arrow fills columns 0 to 11 and the question mark 14 to 19, so neither covers the
      // other.
      picture(img, 14, 1, kQuestion, 9);
      return true;
    case IDC_APPSTARTING:
      blank(img, true);
      picture(img, 0, 0, kArrow, 19);
      picture(img, 13, 12, kSmallGlass, 7);
      return true;
    case IDC_ICON:
      blank(img, true);
      for (int i = 8; i < 24; ++i) {
        // Each i sets one pixel on all four edges of the square from 8 to 23. The colour is still
        // black from blank(), so clearing the mask is enough for a black outline.
        for (int p : {8, 23}) {
          img.andMask.setPixel(i, p, 0);
          img.andMask.setPixel(p, i, 0);
        }
      }
      img.hotX = img.hotY = 16;
      return true;
    default:
      return false;
  }
}

bool cv_builtinIcon(UINT id, CvIconImage& img) {
  // Right and bottom edges are exclusive: RECT{3, 5, 29, 9} covers columns 3 to 28 and rows 5 to
  // 8.
  auto fill = [](HDC dc, COLORREF c, RECT r) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  };
  switch (id) {
    case IDI_APPLICATION:
      drawn(img, false, [&](HDC dc) {
        // The black rectangle goes first; the white body and blue title bar are each inset by a
        // pixel, which leaves it showing as the frame.
        fill(dc, 0, RECT{2, 4, 30, 28});
        fill(dc, RGB(255, 255, 255), RECT{3, 9, 29, 27});
        fill(dc, RGB(0, 0, 128), RECT{3, 5, 29, 9});
      });
      return true;
    case IDI_WINLOGO:
      drawn(img, false, [&](HDC dc) {
        fill(dc, RGB(255, 0, 0), RECT{3, 3, 15, 15});
        fill(dc, RGB(0, 160, 0), RECT{17, 3, 29, 15});
        fill(dc, RGB(0, 0, 255), RECT{3, 17, 15, 29});
        fill(dc, RGB(255, 200, 0), RECT{17, 17, 29, 29});
      });
      return true;
    case IDI_ERROR:
      drawn(img, false, [&](HDC dc) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // op holds the DC's first pen, so restoring it at the end also takes out the white pen
        // selected later.
        HGDIOBJ ob = SelectObject(dc, red), op = SelectObject(dc, GetStockObject(BLACK_PEN));
        Ellipse(dc, 2, 2, 30, 30);
        HPEN white = pen(3, RGB(255, 255, 255));
        SelectObject(dc, white);
        MoveToEx(dc, 10, 10, nullptr);
        LineTo(dc, 22, 22);
        MoveToEx(dc, 21, 10, nullptr);
        LineTo(dc, 9, 22);
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(red);
        DeleteObject(white);
      });
      return true;
    case IDI_EXCLAMATION:
      drawn(img, false, [&](HDC dc) {
        HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
        HGDIOBJ ob = SelectObject(dc, yellow), op = SelectObject(dc, GetStockObject(BLACK_PEN));
        POINT tri[3] = {{16, 2}, {30, 28}, {2, 28}};
        Polygon(dc, tri, 3);
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(yellow);
        fill(dc, 0, RECT{15, 10, 18, 21});
        fill(dc, 0, RECT{15, 23, 18, 26});
      });
      return true;
    case IDI_QUESTION:
    case IDI_ASTERISK:
      drawn(img, false, [&](HDC dc) {
        HGDIOBJ ob = SelectObject(dc, GetStockObject(WHITE_BRUSH)), op = SelectObject(dc, GetStockObject(BLACK_PEN));
        Ellipse(dc, 2, 2, 30, 30);
        SelectObject(dc, ob);
        SelectObject(dc, op);
        COLORREF blue = RGB(0, 0, 255);
        // Both signs are put together from rectangles on the same disc: here the dot, stem, left
        // serif and foot of an "i", otherwise the overlapping strokes of a question mark.
        if (id == IDI_ASTERISK) {
          fill(dc, blue, RECT{14, 7, 18, 11});
          fill(dc, blue, RECT{14, 13, 18, 25});
          fill(dc, blue, RECT{12, 13, 14, 15});
          fill(dc, blue, RECT{12, 23, 20, 25});
        } else {
          fill(dc, blue, RECT{11, 7, 21, 10});
          fill(dc, blue, RECT{19, 9, 22, 15});
          fill(dc, blue, RECT{15, 14, 20, 17});
          fill(dc, blue, RECT{15, 16, 18, 20});
          fill(dc, blue, RECT{15, 22, 18, 25});
        }
      });
      return true;
    default:
      return false;
  }
}

// The caller owns the result. It is selected out of the work DC before the return, so it can be
// selected into another one.
HBITMAP cv_builtinBitmap(UINT id) {
  struct Item {
    UINT id;
    int w, h;
    UINT type, state;
    bool mono;
  };
  // Entries marked mono become 1-bit bitmaps, which take the text and background colours of a
  // colour DC when they are blitted to it.
  static constexpr Item kItems[] = {
      {OBM_CLOSE, 16, 14, DFC_CAPTION, DFCS_CAPTIONCLOSE, false},
      {OBM_REDUCE, 16, 14, DFC_CAPTION, DFCS_CAPTIONMIN, false},
      {OBM_ZOOM, 16, 14, DFC_CAPTION, DFCS_CAPTIONMAX, false},
      {OBM_RESTORE, 16, 14, DFC_CAPTION, DFCS_CAPTIONRESTORE, false},
      {OBM_UPARROW, 16, 16, DFC_SCROLL, DFCS_SCROLLUP, false},
      {OBM_DNARROW, 16, 16, DFC_SCROLL, DFCS_SCROLLDOWN, false},
      {OBM_LFARROW, 16, 16, DFC_SCROLL, DFCS_SCROLLLEFT, false},
      {OBM_RGARROW, 16, 16, DFC_SCROLL, DFCS_SCROLLRIGHT, false},
      {OBM_COMBO, 16, 16, DFC_SCROLL, DFCS_SCROLLCOMBOBOX, false},
      {OBM_BTSIZE, 16, 16, DFC_SCROLL, DFCS_SCROLLSIZEGRIP, false},
      {OBM_SIZE, 16, 16, DFC_SCROLL, DFCS_SCROLLSIZEGRIP, false},
      {OBM_CHECK, 13, 13, DFC_MENU, DFCS_MENUCHECK, true},
      {OBM_MNARROW, 13, 13, DFC_MENU, DFCS_MENUARROW, true},
  };
  HDC dc = CreateCompatibleDC(0);
  HBITMAP result = 0;
  if (id == OBM_CHECKBOXES) {
    // Four states a row (plain, checked, pushed, pushed and checked); rows: check box,
    // radio button, three-state box.
    result = CreateBitmap(4 * 13, 3 * 13, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, result);
    UINT kinds[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTONCHECK | DFCS_BUTTON3STATE};
    UINT states[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    RECT all{0, 0, 52, 39};
    // A new bitmap starts black, so this gives button face colour to whatever the controls leave
    // unpainted.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        // Row 1, column 2 gives {26, 13, 39, 26}, the pushed radio button.
        RECT box{c * 13, r * 13, c * 13 + 13, r * 13 + 13};
        DrawFrameControl(dc, &box, DFC_BUTTON, kinds[r] | states[c]);
      }
    SelectObject(dc, old);
  } else {
    for (const Item& it : kItems) {
      // There is no break after a match, so ids must stay unique in the table; a second match
      // would replace the first bitmap without deleting it.
      if (it.id != id) continue;
      result = CreateBitmap(it.w, it.h, 1, it.mono ? 1 : 32, nullptr);
      HGDIOBJ old = SelectObject(dc, result);
      RECT box{0, 0, it.w, it.h};
      DrawFrameControl(dc, &box, it.type, it.state);
      SelectObject(dc, old);
    }
  }
  DeleteDC(dc);
  return result;
}
