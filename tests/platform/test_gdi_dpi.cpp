// CV_DPI: the screen's resolution for tests of large fonts (read once, at the first DC).

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/gdi.h"

namespace {

TEST(GdiDpi, TheEnvironmentSetsTheScreenResolution) {
  setenv("CV_DPI", "120", 1);  // before anything in this process asks
  HDC dc = CreateCompatibleDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 217);  // 1024 pixels at 120 dpi
  SetMapMode(dc, MM_LOENGLISH);
  POINT p{100, 0};  // an inch
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 120);
  SetMapMode(dc, MM_TEXT);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 20);  // the system font's 16-pixel cell, scaled
  DeleteDC(dc);
}

}  // namespace
