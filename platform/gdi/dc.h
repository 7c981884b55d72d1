// Device contexts: the state a DC carries, its coordinate transform and its clipping.
//
// Coordinates: logical (what the calls take) -> device (map mode: window origin and
// extent to viewport origin and extent) -> surface (device + origin). The clip region
// the program sets is kept in device coordinates; the visible region (set by the window
// system) in surface coordinates; drawing uses their intersection with the surface,
// computed when one of them changes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

struct CvMetaRecorder;
struct CvPrintJob;

enum class CvDCKind : uint8_t { Surface, Memory, Info, Printer, Meta };

// Everything SaveDC keeps.
struct CvDCState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HPALETTE palette = 0;
  HBITMAP bitmap = 0;  // memory DCs
  COLORREF text = 0, bk = 0xFFFFFF;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, fillMode = ALTERNATE, stretchMode = BLACKONWHITE;
  UINT align = TA_LEFT | TA_TOP;
  int charExtra = 0;
  int mapMode = MM_TEXT;
  POINT winOrg{0, 0}, vpOrg{0, 0};
  SIZE winExt{1, 1}, vpExt{1, 1};
  POINT brushOrg{0, 0};
  POINT pos{0, 0};
  bool clipped = false;
  CvRegion clip;  // device coordinates, when clipped
};

struct CvDC {
  CvDCKind kind = CvDCKind::Info;
  HDC handle = 0;
  CvDCState s;
  std::vector<CvDCState> saved;

  // The pixels drawn into (none for information DCs and after the surface went away).
  CvSurface* surface = nullptr;
  POINT origin{0, 0};       // surface coordinates of device (0, 0)
  bool hasVisible = false;  // false: the whole surface
  CvRegion visible;         // surface coordinates
  HWND owner = 0;

  // The device: size in pixels, resolution, colour depth.
  int devWidth = 1024, devHeight = 768;
  int dpiX = 96, dpiY = 96;
  bool mono = false;        // a memory DC holding a 1-bit bitmap

  int dashPos = 0;          // where a styled pen's pattern goes on (MoveTo restarts it)

  CvMetaRecorder* meta = nullptr;  // metafile DCs
  CvPrintJob* job = nullptr;       // printer DCs

  // --- derived ---
  bool clipDirty = true;
  CvRegion effective;  // surface coordinates; what drawing may touch

  const CvRegion& drawClip();
  void invalidateClip() { clipDirty = true; }
  bool canDraw() { return surface && !drawClip().empty(); }

  // Logical -> device.
  bool identity() const {
    return s.winOrg.x == 0 && s.winOrg.y == 0 && s.vpOrg.x == 0 && s.vpOrg.y == 0 && s.winExt.cx == s.vpExt.cx &&
           s.winExt.cy == s.vpExt.cy;
  }
  int toDevX(int x) const;
  int toDevY(int y) const;
  POINT toDev(int x, int y) const { return POINT{toDevX(x), toDevY(y)}; }
  // Lengths (magnitudes) through the scale only.
  int toDevW(int w) const;
  int toDevH(int h) const;
  int toLogX(int x) const;
  int toLogY(int y) const;
  int toLogW(int w) const;
  int toLogH(int h) const;
  // A logical rectangle as a normalised device rectangle.
  RECT toDevRect(int l, int t, int r, int b) const;
  // Device -> surface.
  int sx(int x) const { return x + origin.x; }
  int sy(int y) const { return y + origin.y; }

  uint32_t color(COLORREF c) const;
  CvPalette* palette() const;
};

// The DC behind a handle, or nullptr.
CvDC* cv_dc(HDC hdc);
HDC cv_dcAdd(CvDC* dc);
// Selects obj into dc without recording; returns the previous handle (0 on failure).
HGDIOBJ cv_dcSelect(CvDC* dc, HGDIOBJ obj);
// The screen's resolution: 96 dots per inch, or CV_DPI (72 to 480) for tests of large fonts.
int cv_gdiScreenDpi();
// The screen size the information and compatible DCs describe.
void cv_gdiScreenSize(int* width, int* height);
// Round-half-away-from-zero v * num / den in 64 bits (den != 0), clamped to int range.
int cv_mulDiv(int64_t v, int64_t num, int64_t den);
