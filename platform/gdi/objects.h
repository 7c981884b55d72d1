// GDI objects behind their handles: pens, brushes, fonts, bitmaps, palettes, regions.
//
// Every object counts the DCs it is selected into; DeleteObject refuses (FALSE) while that
// count is not 0, so a DC never draws with a freed object. Stock objects are made once,
// flagged stock, and never freed (DeleteObject of one succeeds and does nothing).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/win/handles.h"

struct CvGdiObject {
  explicit CvGdiObject(CvHandleKind k) : kind(k) {}
  virtual ~CvGdiObject() = default;
  CvHandleKind kind;
  bool stock = false;
  int selections = 0;  // DCs it is selected into
};

struct CvPen : CvGdiObject {
  CvPen() : CvGdiObject(CvHandleKind::Pen) {}
  int style = PS_SOLID;  // PS_* (low four bits of the style)
  int width = 0;         // logical units; 0 and 1 are one device pixel
  COLORREF color = 0;
};

struct CvBrush : CvGdiObject {
  CvBrush() : CvGdiObject(CvHandleKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  int sysColor = -1;     // a system-colour brush follows its table entry
  CvSurface pattern;     // BS_PATTERN / BS_DIBPATTERN: the tile (XRGB)
  bool patternMono = false;  // a 1-bit pattern takes the DC's text and background colours
  HBITMAP patternBitmap = 0; // what GetObject reports as lbHatch
};

struct CvFontObj : CvGdiObject {
  CvFontObj() : CvGdiObject(CvHandleKind::Font) {}
  LOGFONTA log{};
};

struct CvBitmap : CvGdiObject {
  CvBitmap() : CvGdiObject(CvHandleKind::Bitmap) {}
  CvSurface pixels;     // a 1-bit bitmap holds only 0x000000 and 0xFFFFFF
  int bitsPixel = 32;   // what the bitmap reports (1 means monochrome)
  int planes = 1;
  HDC selectedIn = 0;   // the memory DC holding it (a bitmap is in at most one)
  SIZE dimension{0, 0}; // SetBitmapDimensionEx
  bool mono() const { return bitsPixel == 1; }
};

struct CvPalette : CvGdiObject {
  CvPalette() : CvGdiObject(CvHandleKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct CvRegionObj : CvGdiObject {
  CvRegionObj() : CvGdiObject(CvHandleKind::Region) {}
  CvRegion region;
};

// The object of a GDI handle (any GDI kind) or nullptr.
CvGdiObject* cv_gdiObject(HGDIOBJ handle);
template <class T>
T* cv_gdiAs(HGDIOBJ handle, CvHandleKind kind) {
  return static_cast<T*>(static_cast<CvGdiObject*>(cv_handleGet(handle, kind)));
}
// Registers a new object; 0 (and the object deleted) when the handle table is full.
HGDIOBJ cv_gdiAdd(CvGdiObject* object);

// The 1x1 monochrome bitmap every new memory DC starts with (a stock object).
HBITMAP cv_gdiDefaultBitmap();
// The device colour of a COLORREF (palette indexes resolved through pal; PALETTERGB taken
// as RGB) on a colour device, or the nearer of black and white on a monochrome one.
uint32_t cv_gdiDeviceColor(COLORREF color, const CvPalette* pal, bool mono);

// The hatch patterns: bit x of row y set where the hatch line is (8x8).
extern const uint8_t kCvHatch[6][8];
