// Device contexts: creation and deletion, the window system's surface DCs, attributes,
// SaveDC/RestoreDC, SelectObject, GetDeviceCaps.

#include "platform/gdi/dc.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/gdi/metafile.h"
#include "platform/gdi/print.h"

namespace {

// New DCs copy this size when they are made, so a later change reaches existing DCs only through
// the desktop size queries in GetDeviceCaps.
int s_screenWidth = 1024, s_screenHeight = 768;

// Stock objects are counted like others, so that the decrement in destroy balances. The bitmap is
// left out because only memory DCs have one, and CreateCompatibleDC counts it itself.
void selectDefaults(CvDC* dc) {
  dc->s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->s.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  for (HGDIOBJ h : {dc->s.pen, dc->s.brush, dc->s.font, dc->s.palette})
    if (CvGdiObject* o = cv_gdiObject(h)) ++o->selections;
}

// Keeps each object's selections equal to the number of states, current and saved, that hold it.
// Handles that no longer lead to an object are passed over.
void addSelections(const CvDCState& s, int delta) {
  for (HGDIOBJ h : {s.pen, s.brush, s.font, s.palette, s.bitmap})
    if (CvGdiObject* o = cv_gdiObject(h)) o->selections += delta;
}

// Lets go of everything a DC holds and frees it.
void destroy(CvDC* dc) {
  // The current state and each saved one hold their own counts, so all are given back. Bitmaps are
  // then untied, but only where selectedIn names this DC, since a bitmap may be tied to another
  // one.
  addSelections(dc->s, -1);
  for (auto& st : dc->saved) addSelections(st, -1);
  if (auto* b = cv_gdiAs<CvBitmap>(dc->s.bitmap, CvHandleKind::Bitmap))
    if (b->selectedIn == dc->handle) b->selectedIn = 0;
  for (auto& st : dc->saved)
    if (auto* b = cv_gdiAs<CvBitmap>(st.bitmap, CvHandleKind::Bitmap))
      if (b->selectedIn == dc->handle) b->selectedIn = 0;
  // The handle goes first, so that no lookup can reach the DC once it is deleted.
  cv_handleFree(dc->handle, CvHandleKind::DC);
  delete dc;
}

CvDC* newDC(CvDCKind kind) {
  auto* dc = new CvDC;
  dc->kind = kind;
  dc->devWidth = s_screenWidth;
  dc->devHeight = s_screenHeight;
  dc->dpiX = dc->dpiY = cv_gdiScreenDpi();
  selectDefaults(dc);
  // On failure cv_dcAdd has already deleted the DC, so the pointer must not be used or freed again
  // here.
  if (!cv_dcAdd(dc)) return nullptr;
  return dc;
}

}  // namespace

// ---- Arithmetic and transforms -------------------------------------------------------------

int cv_mulDiv(int64_t v, int64_t num, int64_t den) {
  // A zero divisor gives 0, so a mapping with a zero extent collapses to its origin instead of
  // trapping.
  if (den == 0) return 0;
  // The 128-bit product cannot overflow for the values passed in this file. Rounding is done on
  // magnitudes and the sign is put back afterwards: 7 * 1 / 2 computes (14 + 2) / 4 = 4, and -7
  // gives -4.
  __int128 p = static_cast<__int128>(v) * num;
  bool neg = (p < 0) != (den < 0);
  __int128 a = p < 0 ? -p : p, d = den < 0 ? -static_cast<__int128>(den) : den;
  __int128 q = (2 * a + d) / (2 * d);  // half away from zero
  if (neg) q = -q;
  // Results too large for an int stick at its limits instead of wrapping round to the other sign.
  if (q > INT32_MAX) q = INT32_MAX;
  if (q < INT32_MIN) q = INT32_MIN;
  return static_cast<int>(q);
}

int CvDC::toDevX(int x) const {
  // Equal extents mean a scale of one, so a shift is enough. It is done in 64 bits and clamped, so
  // extreme coordinates do not wrap.
  if (s.winExt.cx == s.vpExt.cx) return static_cast<int>(std::clamp<int64_t>(int64_t(x) - s.winOrg.x + s.vpOrg.x, INT32_MIN, INT32_MAX));
  // Take off the window origin, scale, add the viewport origin. With window origin 10, viewport
  // origin 5 and extents 100 to 200, x = 30 becomes 20 * 200 / 100 + 5 = 45.
  return static_cast<int>(std::clamp<int64_t>(int64_t(cv_mulDiv(int64_t(x) - s.winOrg.x, s.vpExt.cx, s.winExt.cx)) + s.vpOrg.x, INT32_MIN, INT32_MAX));
}
int CvDC::toDevY(int y) const {
  if (s.winExt.cy == s.vpExt.cy) return static_cast<int>(std::clamp<int64_t>(int64_t(y) - s.winOrg.y + s.vpOrg.y, INT32_MIN, INT32_MAX));
  return static_cast<int>(std::clamp<int64_t>(int64_t(cv_mulDiv(int64_t(y) - s.winOrg.y, s.vpExt.cy, s.winExt.cy)) + s.vpOrg.y, INT32_MIN, INT32_MAX));
}
// Sizes ignore the origins and lose their sign: at a scale of two, both 10 and -10 give 20.
// Callers that need a direction must keep it themselves.
int CvDC::toDevW(int w) const { return std::abs(cv_mulDiv(w, s.vpExt.cx, s.winExt.cx)); }
int CvDC::toDevH(int h) const { return std::abs(cv_mulDiv(h, s.vpExt.cy, s.winExt.cy)); }
// The inverse of toDevX: with the same numbers, 45 goes back to 40 * 100 / 200 + 10 = 30. Rounding
// means the round trip is not exact at every scale.
int CvDC::toLogX(int x) const { return cv_mulDiv(int64_t(x) - s.vpOrg.x, s.winExt.cx, s.vpExt.cx) + s.winOrg.x; }
int CvDC::toLogY(int y) const { return cv_mulDiv(int64_t(y) - s.vpOrg.y, s.winExt.cy, s.vpExt.cy) + s.winOrg.y; }
int CvDC::toLogW(int w) const { return std::abs(cv_mulDiv(w, s.winExt.cx, s.vpExt.cx)); }
int CvDC::toLogH(int h) const { return std::abs(cv_mulDiv(h, s.winExt.cy, s.vpExt.cy)); }

RECT CvDC::toDevRect(int l, int t, int r, int b) const {
  // Corners are mapped as points, not as a corner plus a size, so rectangles that share a logical
  // edge also share the device edge after rounding. Normalising handles axes that run backwards.
  POINT a = toDev(l, t), c = toDev(r, b);
  return cv_rectNormal(RECT{a.x, a.y, c.x, c.y});
}

CvPalette* CvDC::palette() const { return cv_gdiAs<CvPalette>(s.palette, CvHandleKind::Palette); }
uint32_t CvDC::color(COLORREF c) const { return cv_gdiDeviceColor(c, palette(), mono); }

// Builds the area drawing may touch, in surface pixels, and caches it until invalidateClip. The
// reference is to the DC's own member, so a later call after an invalidation changes what the
// caller is holding.
const CvRegion& CvDC::drawClip() {
  if (!clipDirty) return effective;
  clipDirty = false;
  effective.clear();
  // Without a surface, or with an empty one, the clip stays empty.
  if (!surface || surface->empty()) return effective;
  if (hasVisible) {
    effective = visible;
    effective.intersect(surface->bounds());
  } else {
    effective.set(surface->bounds());
  }
  if (s.clipped) {
    // The selected clip is in device units. A copy is moved by the origin so that the stored clip
    // remains valid when the origin changes.
    CvRegion c = s.clip;
    c.offset(origin.x, origin.y);
    effective.intersect(c);
  }
  return effective;
}

// ---- The handle table ----------------------------------------------------------------------

CvDC* cv_dc(HDC hdc) { return cv_handleAs<CvDC>(hdc, CvHandleKind::DC); }

// Takes ownership of the DC. If no handle can be had, its selection counts are given back and it
// is deleted, so the caller must drop its pointer when 0 comes back.
HDC cv_dcAdd(CvDC* dc) {
  dc->handle = cv_handleNew(CvHandleKind::DC, dc);
  if (!dc->handle) {
    addSelections(dc->s, -1);
    delete dc;
    return 0;
  }
  return dc->handle;
}

int cv_gdiScreenDpi() {
  // Read once, at the first call, so later changes to the environment have no effect. Values
  // outside 72 to 480 and text that is not a number, which atoi turns into 0, fall back to 96.
  static int dpi = [] {
    const char* e = std::getenv("CV_DPI");
    int v = e ? std::atoi(e) : 96;
    return v >= 72 && v <= 480 ? v : 96;
  }();
  return dpi;
}

void cv_gdiScreenSize(int* width, int* height) {
  *width = s_screenWidth;
  *height = s_screenHeight;
}

void cv_gdiSetScreenSize(int width, int height) {
  // Both sizes must be positive, otherwise neither is changed.
  if (width > 0 && height > 0) s_screenWidth = width, s_screenHeight = height;
}

// ---- The window system's DCs -------------------------------------------------------------

HDC cv_gdiCreateSurfaceDC(CvSurface* surface, POINT origin, const CvRegion& visible, HWND owner) {
  CvDC* dc = newDC(CvDCKind::Surface);
  if (!dc) return 0;
  // The surface is borrowed: destroy does not free it. Whoever deletes the surface has to call
  // cv_gdiSurfaceGone, or the DC is left with a dangling pointer.
  dc->surface = surface;
  dc->origin = origin;
  dc->hasVisible = true;
  dc->visible = visible;
  dc->owner = owner;
  return dc->handle;
}

// Moves an existing DC to a new origin and visible region while its pens, colours, selected clip
// and saved states stay. The cached drawing clip depends on both values, so it is invalidated.
BOOL cv_gdiSetSurfaceDC(HDC hdc, POINT origin, const CvRegion& visible) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || dc->kind != CvDCKind::Surface) return 0;
  dc->origin = origin;
  dc->visible = visible;
  dc->hasVisible = true;
  dc->invalidateClip();
  return 1;
}

// The only way to free a surface DC, as DeleteDC refuses that kind.
BOOL cv_gdiFreeSurfaceDC(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || dc->kind != CvDCKind::Surface) return 0;
  destroy(dc);
  return 1;
}

void cv_gdiSurfaceGone(CvSurface* surface) {
  struct Ctx {
    CvSurface* s;
  } ctx{surface};
  // The lambda captures nothing, so the surface travels through the context pointer.
  cv_handleForEach(
      CvHandleKind::DC,
      [](uint32_t, void* object, void* context) {
        auto* dc = static_cast<CvDC*>(object);
        // Only surface DCs are matched. A memory DC's surface belongs to its selected bitmap. The
        // DCs keep their handles, and their drawing clip becomes empty.
        if (dc->kind == CvDCKind::Surface && dc->surface == static_cast<Ctx*>(context)->s) {
          dc->surface = nullptr;
          dc->invalidateClip();
        }
      },
      &ctx);
}

HWND WindowFromDC(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  return dc ? dc->owner : 0;
}

// ---- DCs the program makes -----------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc) {
  CvDC* like = hdc ? cv_dc(hdc) : nullptr;
  // A null handle is accepted and gives screen metrics, but a handle that is given and not valid
  // is an error.
  if (hdc && !like) return 0;
  CvDC* dc = newDC(CvDCKind::Memory);
  if (!dc) return 0;
  // Only a printer's size and resolution are taken over. For other kinds the screen values from
  // newDC stand.
  if (like && (like->kind == CvDCKind::Printer)) {
    dc->devWidth = like->devWidth;
    dc->devHeight = like->devHeight;
    dc->dpiX = like->dpiX;
    dc->dpiY = like->dpiY;
  }
  // A memory DC starts out on the default bitmap, which is counted as a selection. The surface
  // points into the bitmap's own pixels, so it must be changed together with s.bitmap.
  HBITMAP bmp = cv_gdiDefaultBitmap();
  auto* b = cv_gdiAs<CvBitmap>(bmp, CvHandleKind::Bitmap);
  dc->s.bitmap = bmp;
  ++b->selections;
  dc->surface = &b->pixels;
  dc->mono = true;
  return dc->handle;
}

HDC CreateDCA(const char* driver, const char* device, const char* output, const void* devmode) {
  (void)output;
  // The display name is matched without regard to case and gives an information DC to which no
  // surface is attached here. Other names are tried as a printer, and 0 is returned if that fails
  // too.
  if (driver && strcasecmp(driver, "DISPLAY") == 0) {
    CvDC* dc = newDC(CvDCKind::Info);
    return dc ? dc->handle : 0;
  }
  if (cv_printIsPrinter(driver, device)) return cv_printCreateDC(devmode);
  return 0;
}

HDC CreateICA(const char* driver, const char* device, const char* output, const void* devmode) {
  return CreateDCA(driver, device, output, devmode);
}

BOOL DeleteDC(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  // Surface DCs belong to the window system and are turned away.
  if (!dc || dc->kind == CvDCKind::Surface) return 0;
  // The metafile and printer clean-up is handed the DC, so it has to run before destroy frees it.
  if (dc->kind == CvDCKind::Meta) cv_metaAbandon(dc);
  if (dc->kind == CvDCKind::Printer) cv_printDestroy(dc);
  destroy(dc);
  return 1;
}

int SaveDC(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) cv_metaRecord(dc, META_SAVEDC, {});
  // The whole state is copied, the clip region included, and the copy holds its own selections.
  // The level returned counts from 1 and can be passed to RestoreDC as it is.
  dc->saved.push_back(dc->s);
  addSelections(dc->s, +1);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  int n = static_cast<int>(dc->saved.size());
  // A positive level is absolute and a negative one counts back: with three states saved, -1 means
  // level 3 and -3 means level 1. Level 0 is refused by the check below.
  int target = level < 0 ? n + level + 1 : level;  // -1: the last saved
  if (target < 1 || target > n) return 0;
  // Recorded relative (-1 the last saved state), so that playback inside another DC's
  // saved states restores the same state.
  if (dc->meta) cv_metaRecord(dc, META_RESTOREDC, {static_cast<int16_t>(target - n - 1)});
  HBITMAP oldBitmap = dc->s.bitmap;
  // Every saved state counts its own selections: the current state and the states saved
  // after the target are let go of; the target's count passes to the current state.
  addSelections(dc->s, -1);
  // With three states saved and a target of 1, entries 1 and 2 are released here. Entry 0 then
  // becomes the current state, and the list is cut to nothing.
  for (int i = target; i < n; ++i) addSelections(dc->saved[i], -1);
  dc->s = dc->saved[target - 1];
  dc->saved.resize(target - 1);
  // Only memory DCs draw into a selected bitmap, so only they must have surface and mono brought
  // back in line with the restored state.
  if (dc->kind == CvDCKind::Memory && dc->s.bitmap != oldBitmap) {
    // The old bitmap is let go only when no state holds it any more. The counts were adjusted
    // above, so the test here is for zero.
    if (auto* ob = cv_gdiAs<CvBitmap>(oldBitmap, CvHandleKind::Bitmap))
      if (ob->selectedIn == hdc && ob->selections == 0) ob->selectedIn = 0;
    auto* b = cv_gdiAs<CvBitmap>(dc->s.bitmap, CvHandleKind::Bitmap);
    dc->surface = b ? &b->pixels : nullptr;
    dc->mono = b && b->mono();
    if (b) b->selectedIn = hdc;
  }
  // The restored state brings back its own clip, so the cached drawing clip is stale.
  dc->invalidateClip();
  return 1;
}

// ---- Attributes --------------------------------------------------------------------------

namespace {

// Shared by the attribute calls: it looks up the DC and returns the given failure value for a bad
// handle, otherwise whatever the callback returns.
template <class T, class F>
T setAttr(HDC hdc, T fail, F apply) {
  CvDC* dc = cv_dc(hdc);
  return dc ? apply(dc) : fail;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, [&](CvDC* dc) {
    // On a metafile DC the setters both record the change and keep it in the state, so the
    // previous value returned and the matching getter stay right while recording.
    if (dc->meta) cv_metaRecord32(dc, META_SETTEXTCOLOR, color);
    return std::exchange(dc->s.text, color);
  });
}
COLORREF GetTextColor(HDC hdc) { return setAttr<COLORREF>(hdc, CLR_INVALID, [](CvDC* dc) { return dc->s.text; }); }
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return setAttr<COLORREF>(hdc, CLR_INVALID, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord32(dc, META_SETBKCOLOR, color);
    return std::exchange(dc->s.bk, color);
  });
}
COLORREF GetBkColor(HDC hdc) { return setAttr<COLORREF>(hdc, CLR_INVALID, [](CvDC* dc) { return dc->s.bk; }); }
int SetBkMode(HDC hdc, int mode) {
  // A mode outside the known values is refused before the DC is touched, so nothing is recorded
  // for it.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return setAttr<int>(hdc, 0, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord(dc, META_SETBKMODE, {static_cast<int16_t>(mode)});
    return std::exchange(dc->s.bkMode, mode);
  });
}
int GetBkMode(HDC hdc) { return setAttr<int>(hdc, 0, [](CvDC* dc) { return dc->s.bkMode; }); }
UINT SetTextAlign(HDC hdc, UINT align) {
  return setAttr<UINT>(hdc, GDI_ERROR, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord(dc, META_SETTEXTALIGN, {static_cast<int16_t>(align)});
    return std::exchange(dc->s.align, align);
  });
}
UINT GetTextAlign(HDC hdc) { return setAttr<UINT>(hdc, GDI_ERROR, [](CvDC* dc) { return dc->s.align; }); }
int SetROP2(HDC hdc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return setAttr<int>(hdc, 0, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord(dc, META_SETROP2, {static_cast<int16_t>(mode)});
    return std::exchange(dc->s.rop2, mode);
  });
}
int GetROP2(HDC hdc) { return setAttr<int>(hdc, 0, [](CvDC* dc) { return dc->s.rop2; }); }
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return setAttr<int>(hdc, 0, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord(dc, META_SETPOLYFILLMODE, {static_cast<int16_t>(mode)});
    return std::exchange(dc->s.fillMode, mode);
  });
}
int GetPolyFillMode(HDC hdc) { return setAttr<int>(hdc, 0, [](CvDC* dc) { return dc->s.fillMode; }); }
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return setAttr<int>(hdc, 0, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord(dc, META_SETSTRETCHBLTMODE, {static_cast<int16_t>(mode)});
    return std::exchange(dc->s.stretchMode, mode);
  });
}
int GetStretchBltMode(HDC hdc) { return setAttr<int>(hdc, 0, [](CvDC* dc) { return dc->s.stretchMode; }); }
int SetTextCharacterExtra(HDC hdc, int extra) {
  // Zero is an ordinary spacing, so failure is reported by a value no sensible spacing would have.
  return setAttr<int>(hdc, 0x80000000, [&](CvDC* dc) {
    if (dc->meta) cv_metaRecord(dc, META_SETTEXTCHAREXTRA, {static_cast<int16_t>(extra)});
    return std::exchange(dc->s.charExtra, extra);
  });
}
int GetTextCharacterExtra(HDC hdc) {
  return setAttr<int>(hdc, 0x80000000, [](CvDC* dc) { return dc->s.charExtra; });
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  return setAttr<BOOL>(hdc, 0, [&](CvDC* dc) {
    // The old origin is stored before the new one is set. The pointer may be null.
    if (old) *old = dc->s.brushOrg;
    dc->s.brushOrg = POINT{x, y};
    return 1;
  });
}
BOOL GetBrushOrgEx(HDC hdc, POINT* org) {
  return setAttr<BOOL>(hdc, 0, [&](CvDC* dc) {
    if (org) *org = dc->s.brushOrg;
    return 1;
  });
}
BOOL GetCurrentPositionEx(HDC hdc, POINT* pos) {
  return setAttr<BOOL>(hdc, 0, [&](CvDC* dc) {
    if (pos) *pos = dc->s.pos;
    return 1;
  });
}
BOOL GetDCOrgEx(HDC hdc, POINT* org) {
  return setAttr<BOOL>(hdc, 0, [&](CvDC* dc) {
    if (org) *org = dc->origin;
    return 1;
  });
}

// ---- SelectObject ------------------------------------------------------------------------

HGDIOBJ cv_dcSelect(CvDC* dc, HGDIOBJ obj) {
  // Returns the handle selected before, or 0 if the object cannot go into this DC. Nothing in the
  // DC has changed when 0 is returned.
  CvGdiObject* o = cv_gdiObject(obj);
  if (!o) return 0;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case CvHandleKind::Pen: slot = &dc->s.pen; break;
    case CvHandleKind::Brush: slot = &dc->s.brush; break;
    case CvHandleKind::Font: slot = &dc->s.font; break;
    case CvHandleKind::Palette: slot = &dc->s.palette; break;
    case CvHandleKind::Bitmap: {
      // Bitmaps go into memory DCs only, and one that is tied to another DC is refused.
      if (dc->kind != CvDCKind::Memory) return 0;
      auto* b = static_cast<CvBitmap*>(o);
      if (b->selectedIn && b->selectedIn != dc->handle) return 0;
      // The old bitmap's count still includes the current selection, which is dropped only at the
      // end. A count of one therefore means that no saved state holds it.
      auto* old = cv_gdiAs<CvBitmap>(dc->s.bitmap, CvHandleKind::Bitmap);
      // The old bitmap stays tied to this DC while a saved state still holds it.
      if (old && old != b && old->selections <= 1) old->selectedIn = 0;
      b->selectedIn = dc->handle;
      // Drawing goes straight to the bitmap's pixels. Its size and depth may differ from the last
      // one's, so the mono flag and the drawing clip follow it.
      dc->surface = &b->pixels;
      dc->mono = b->mono();
      dc->invalidateClip();
      slot = &dc->s.bitmap;
      break;
    }
    default:
      return 0;
  }
  HGDIOBJ previous = *slot;
  // Selecting the same object again must not raise its count, as the state still holds it only
  // once.
  if (previous == obj) return previous;
  ++o->selections;
  if (CvGdiObject* p = cv_gdiObject(previous)) --p->selections;
  *slot = obj;
  return previous;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  // A region is copied into the clip and not kept as a selection, so the result is a region kind
  // and not an earlier handle.
  if (cv_handleKind(obj) == CvHandleKind::Region) {
    if (dc->meta) return cv_metaSelectClip(dc, obj) ? SIMPLEREGION : 0;
    return static_cast<HGDIOBJ>(SelectClipRgn(hdc, obj));
  }
  // A metafile DC has no bitmap to draw into. Other objects are recorded first and then selected
  // as usual, so the DC's state follows the recording.
  if (dc->meta) {
    if (cv_handleKind(obj) == CvHandleKind::Bitmap) return 0;
    cv_metaSelect(dc, obj);
  }
  return cv_dcSelect(dc, obj);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  switch (type) {
    case OBJ_PEN: return dc->s.pen;
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_FONT: return dc->s.font;
    case OBJ_PAL: return dc->s.palette;
    case OBJ_BITMAP: return dc->s.bitmap;
    default: return 0;
  }
}

// ---- Device capabilities -------------------------------------------------------------------

int GetDeviceCaps(HDC hdc, int index) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  bool printer = dc->kind == CvDCKind::Printer;
  int w = dc->devWidth, h = dc->devHeight;
  switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return dc->kind == CvDCKind::Meta ? DT_METAFILE : printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Width in pixels times 25.4 over the DPI, scaled by ten to stay in whole numbers: 1024 pixels
    // at 96 DPI give 260096 / 960, rounded to 271.
    case HORZSIZE: return cv_mulDiv(w, 254, int64_t(dc->dpiX) * 10);  // millimetres
    case VERTSIZE: return cv_mulDiv(h, 254, int64_t(dc->dpiY) * 10);
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return dc->mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return dc->mono ? 2 : -1;
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
             RC_FLOODFILL | RC_STRETCHDIB | (printer ? RC_BANDING : 0);
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspects: the root of 36 * 36 + 36 * 36 is about 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    // For a printer the physical page equals the printable size, which agrees with the zero
    // offsets below. Other DCs report 0.
    case PHYSICALWIDTH: return printer ? w : 0;
    case PHYSICALHEIGHT: return printer ? h : 0;
    case PHYSICALOFFSETX: return 0;
    case PHYSICALOFFSETY: return 0;
    case SCALINGFACTORX: return 0;
    case SCALINGFACTORY: return 0;
    case VREFRESH: return printer ? 0 : 60;
    // Reads the current screen size, not the copy in the DC, so it can differ from VERTRES after
    // the screen size has changed.
    case DESKTOPVERTRES: return printer ? 0 : s_screenHeight;
    case DESKTOPHORZRES: return printer ? 0 : s_screenWidth;
    default: return 0;
  }
}
