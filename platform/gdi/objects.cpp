// GDI objects: creation, stock objects, GetObject, DeleteObject.

#include "platform/gdi/objects.h"

#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

// Makes GDI objects, answers queries about them and frees them. The Create functions check their
// arguments, fill a heap object and pass it to cv_gdiAdd, which trades it for a handle; later
// calls turn the handle back into the object through cv_gdiObject or cv_gdiAs. Stock objects go
// the same way but are flagged first, and are built together on the first request. DeleteObject
// relies on two fields of the object, stock and selections, to decide whether it may free it. The
// table here holds the hatch tiles, one byte a row with bit 0 at column 0.
const uint8_t kCvHatch[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                                  // HS_HORIZONTAL: row 0
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},             // HS_VERTICAL: column 0
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},             // HS_FDIAGONAL: x == y
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},             // HS_BDIAGONAL: x + y == 7
    {0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},             // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},             // HS_DIAGCROSS
};

// Checks the kind before the lookup, so a DC or metafile handle gives nullptr even when it is
// live. The table was given a CvGdiObject* by cv_gdiAdd, and the cast goes back to that same type.
CvGdiObject* cv_gdiObject(HGDIOBJ handle) {
  switch (cv_handleKind(handle)) {
    case CvHandleKind::Pen:
    case CvHandleKind::Brush:
    case CvHandleKind::Font:
    case CvHandleKind::Bitmap:
    case CvHandleKind::Palette:
    case CvHandleKind::Region:
      return static_cast<CvGdiObject*>(cv_handleGet(handle, cv_handleKind(handle)));
    default:
      return nullptr;
  }
}

// Takes ownership in both outcomes: on 0 the object is already gone, so a caller must not touch
// its pointer after this call.
HGDIOBJ cv_gdiAdd(CvGdiObject* object) {
  HGDIOBJ h = cv_handleNew(object->kind, object);
  if (!h) delete object;
  return h;
}

uint32_t cv_gdiDeviceColor(COLORREF color, const CvPalette* pal, bool mono) {
  COLORREF c = color & 0xFFFFFF;
  // A high byte of 1 means the low 16 bits are an index, not a colour. With no palette, or an
  // index past its end, c stays 0 and the result is black. Example: 0x01000007 with the default
  // palette gives entry 7, (192, 192, 192).
  if ((color >> 24) == 1) {  // PALETTEINDEX
    unsigned i = color & 0xFFFF;
    c = 0;
    if (pal && i < pal->entries.size()) c = RGB(pal->entries[i].peRed, pal->entries[i].peGreen, pal->entries[i].peBlue);
  }
  // The three channels sum to at most 765, and 383 is the first whole number above half of that.
  // Grey 128 sums to 384 and turns white; grey 127 sums to 381 and turns black.
  if (mono) return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 383 ? 0xFFFFFF : 0;
  return cv_xrgb(c);
}

// ---- Stock objects ----------------------------------------------------------------------

namespace {

HGDIOBJ s_stock[STOCK_LAST + 1];
HBITMAP s_defaultBitmap;
// Stock objects live as long as the process; these pointers keep them reachable for the
// leak checker after the handle table has gone at exit.
CvGdiObject* s_stockObjects[STOCK_LAST + 2];
int s_stockCount = 0;

HGDIOBJ makeStock(CvGdiObject* o) {
  o->stock = true;
  s_stockObjects[s_stockCount++] = o;
  return cv_gdiAdd(o);
}

HGDIOBJ stockPen(int style, COLORREF c) {
  auto* p = new CvPen;
  p->style = style;
  p->width = 0;
  p->color = c;
  return makeStock(p);
}
HGDIOBJ stockBrush(UINT style, COLORREF c) {
  auto* b = new CvBrush;
  b->style = style;
  b->color = c;
  return makeStock(b);
}
// Heights are those of the 96-dpi screen, scaled for another resolution (CV_DPI).
HGDIOBJ stockFont(const char* face, int height, int pitchFamily) {
  auto* f = new CvFontObj;
  // 96 dpi leaves the height as given; at 192 dpi 16 becomes 32 and -11 becomes -22. The sign must
  // survive, because a negative lfHeight asks for a character height and a positive one for a cell
  // height.
  f->log.lfHeight = cv_mulDiv(height, cv_gdiScreenDpi(), 96);
  f->log.lfWeight = FW_NORMAL;
  f->log.lfPitchAndFamily = static_cast<BYTE>(pitchFamily);
  // The LOGFONTA starts zeroed and its last name byte is left out of the copy, so the name is
  // terminated however long face is.
  std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
  return makeStock(f);
}

void makeStockObjects() {
  // WHITE_BRUSH marks that the set has been made. Without this test each call would make new
  // objects and in time run s_stockObjects past its end.
  if (s_stock[WHITE_BRUSH]) return;
  s_stock[WHITE_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
  s_stock[LTGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(192, 192, 192));
  s_stock[GRAY_BRUSH] = stockBrush(BS_SOLID, RGB(128, 128, 128));
  s_stock[DKGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(64, 64, 64));
  s_stock[BLACK_BRUSH] = stockBrush(BS_SOLID, RGB(0, 0, 0));
  s_stock[NULL_BRUSH] = stockBrush(BS_NULL, 0);
  s_stock[WHITE_PEN] = stockPen(PS_SOLID, RGB(255, 255, 255));
  s_stock[BLACK_PEN] = stockPen(PS_SOLID, RGB(0, 0, 0));
  s_stock[NULL_PEN] = stockPen(PS_NULL, 0);
  // The fonts of the face table: the system font is a 16-pixel cell.
  s_stock[OEM_FIXED_FONT] = stockFont("Terminal", 12, FIXED_PITCH | FF_MODERN);
  s_stock[ANSI_FIXED_FONT] = stockFont("Courier New", 13, FIXED_PITCH | FF_MODERN);
  s_stock[ANSI_VAR_FONT] = stockFont("MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS);
  s_stock[SYSTEM_FONT] = stockFont("System", 16, VARIABLE_PITCH | FF_SWISS);
  s_stock[DEVICE_DEFAULT_FONT] = stockFont("System", 16, VARIABLE_PITCH | FF_SWISS);
  s_stock[SYSTEM_FIXED_FONT] = stockFont("Fixedsys", 16, FIXED_PITCH | FF_MODERN);
  s_stock[DEFAULT_GUI_FONT] = stockFont("MS Sans Serif", -11, VARIABLE_PITCH | FF_SWISS);
  auto* pal = new CvPalette;
  // The default palette: the twenty static colours.
  static const uint8_t colours[20][3] = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
      {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
      {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
      {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (auto& c : colours) pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  s_stock[DEFAULT_PALETTE] = makeStock(pal);
  s_stock[DC_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
  s_stock[DC_PEN] = stockPen(PS_SOLID, 0);
  auto* bmp = new CvBitmap;
  // One black pixel: 0 is one of the two values a 1-bit bitmap may hold, and the depth set below
  // makes mono() true.
  bmp->pixels = CvSurface(1, 1, 0);
  bmp->bitsPixel = 1;
  s_defaultBitmap = makeStock(bmp);
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index > STOCK_LAST) return 0;
  makeStockObjects();
  return s_stock[index];
}

HBITMAP cv_gdiDefaultBitmap() {
  makeStockObjects();
  return s_defaultBitmap;
}

// ---- Pens and brushes --------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  int s = style & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return 0;
  auto* p = new CvPen;
  p->style = s;
  p->width = width < 0 ? 0 : width;
  p->color = color;
  return cv_gdiAdd(p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new CvBrush;
  b->style = BS_SOLID;
  b->color = color;
  return cv_gdiAdd(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  auto* b = new CvBrush;
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return cv_gdiAdd(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bmp = cv_gdiAs<CvBitmap>(bitmap, CvHandleKind::Bitmap);
  if (!bmp || bmp->pixels.empty()) return 0;
  auto* b = new CvBrush;
  b->style = BS_PATTERN;
  // The brush gets its own copy of the pixels, so deleting the bitmap later does not harm the
  // brush. The handle stored in patternBitmap is there for GetObject and does not keep the bitmap
  // alive.
  b->pattern = bmp->pixels.clone();
  if (b->pattern.empty()) {
    delete b;
    return 0;
  }
  b->patternMono = bmp->mono();
  b->patternBitmap = bitmap;
  return cv_gdiAdd(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // Hands out the shared stock brush, not a new one; a caller may still pass it to DeleteObject,
    // which leaves it in place.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(lb->lbHatch);
    default: return 0;
  }
}

// ---- GetObject, DeleteObject ---------------------------------------------------------------

DWORD GetObjectType(HGDIOBJ obj) {
  switch (cv_handleKind(obj)) {
    case CvHandleKind::Pen: return OBJ_PEN;
    case CvHandleKind::Brush: return OBJ_BRUSH;
    case CvHandleKind::Font: return OBJ_FONT;
    case CvHandleKind::Bitmap: return OBJ_BITMAP;
    case CvHandleKind::Palette: return OBJ_PAL;
    case CvHandleKind::Region: return OBJ_REGION;
    case CvHandleKind::MetaFile: return OBJ_METAFILE;
    case CvHandleKind::DC: {
      CvDC* dc = cv_dc(obj);
      if (!dc) return 0;
      if (dc->kind == CvDCKind::Memory) return OBJ_MEMDC;
      if (dc->kind == CvDCKind::Meta) return OBJ_METADC;
      return OBJ_DC;
    }
    default: return 0;
  }
}

namespace {

// A null buffer asks for the record's size, whatever size says. Otherwise the copy is cut to the
// smaller length and that number is returned: a palette's 2-byte count read with size 1 gives one
// byte and returns 1.
int copyOut(const void* record, int recordSize, int size, void* buffer) {
  if (!buffer) return recordSize;
  if (size <= 0) return 0;
  int n = size < recordSize ? size : recordSize;
  std::memcpy(buffer, record, static_cast<size_t>(n));
  return n;
}

}  // namespace

int GetObjectA(HGDIOBJ obj, int size, void* buffer) {
  CvGdiObject* o = cv_gdiObject(obj);
  if (!o) return 0;
  switch (o->kind) {
    case CvHandleKind::Pen: {
      auto* p = static_cast<CvPen*>(o);
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return copyOut(&lp, sizeof lp, size, buffer);
    }
    case CvHandleKind::Brush: {
      auto* b = static_cast<CvBrush*>(o);
      COLORREF c = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
      // lbHatch changes meaning with the style: the hatch number for a hatched brush, the source
      // bitmap's handle for a pattern brush.
      LOGBRUSH lb{b->style, c, b->style == BS_HATCHED ? static_cast<uint32_t>(b->hatch) : b->patternBitmap};
      return copyOut(&lb, sizeof lb, size, buffer);
    }
    case CvHandleKind::Font: {
      auto* f = static_cast<CvFontObj*>(o);
      return copyOut(&f->log, sizeof f->log, size, buffer);
    }
    case CvHandleKind::Bitmap: {
      auto* b = static_cast<CvBitmap*>(o);
      BITMAP bm{};
      bm.bmWidth = b->pixels.width();
      bm.bmHeight = b->pixels.height();
      // Rows are counted in whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 = 2 words,
      // so 4 bytes.
      bm.bmWidthBytes = ((bm.bmWidth * b->bitsPixel + 15) / 16) * 2;
      bm.bmPlanes = static_cast<WORD>(b->planes);
      bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
      return copyOut(&bm, sizeof bm, size, buffer);
    }
    case CvHandleKind::Palette: {
      auto* p = static_cast<CvPalette*>(o);
      WORD n = static_cast<WORD>(p->entries.size());
      return copyOut(&n, sizeof n, size, buffer);
    }
    default:
      return 0;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  CvGdiObject* o = cv_gdiObject(obj);
  if (!o) return 0;
  if (o->stock) return 1;
  if (o->selections > 0) return 0;
  // The order matters: the metafile code is told while the handle still resolves, then the handle
  // goes, then the object, so the table does not hold a pointer to freed memory.
  cv_metaObjectDeleted(obj);
  cv_handleFree(obj, o->kind);
  delete o;
  return 1;
}

BOOL UnrealizeObject(HGDIOBJ obj) { return cv_gdiObject(obj) ? 1 : 0; }

// ---- Fonts -------------------------------------------------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return 0;
  auto* f = new CvFontObj;
  f->log = *font;
  f->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return cv_gdiAdd(f);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with 0 before narrowing, since a bare cast loses the high bits: 256 would become 0
  // and turn italic off.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}
