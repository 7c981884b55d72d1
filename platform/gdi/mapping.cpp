// Mapping modes, extents and origins: logical to device coordinates as integer ratios.
//
// The fixed modes take their extents from the device resolution: MM_LOMETRIC is
// 254 units to dpi pixels (a unit is 0.1 mm), y growing upwards, and so on. MM_ISOTROPIC
// keeps one scale on both axes by shrinking the larger viewport extent.

#include <cstdlib>

#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace {

// Both axes get the same window extent, while the viewport extent is the resolution in pixels per
// inch. The minus on dpiY is what turns y upwards: with 100 units and 96 dpi, logical y 100 lands
// 96 pixels above the origin.
void fixedExtents(CvDC* dc, int unitsPerInch) {
  dc->s.winExt = SIZE{unitsPerInch, unitsPerInch};
  dc->s.vpExt = SIZE{dc->dpiX, -dc->dpiY};
}

// The shrunk viewport extent is written back, so the order of extent calls matters. Viewport 200
// by 100 with window 1 by 1 becomes 100 by 100, and a later window of 2 by 1 then gives 100 by 50,
// not 200 by 100.
void isotropicAdjust(CvDC* dc) {
  if (dc->s.mapMode != MM_ISOTROPIC) return;
  SIZE& w = dc->s.winExt;
  SIZE& v = dc->s.vpExt;
  // The window extents become divisors below, so a zero must stop here.
  if (!w.cx || !w.cy || !v.cx || !v.cy) return;
  // |v.cx / w.cx| against |v.cy / w.cy|, in 64 bits.
  int64_t sx = std::llabs(int64_t(v.cx)) * std::llabs(int64_t(w.cy));
  int64_t sy = std::llabs(int64_t(v.cy)) * std::llabs(int64_t(w.cx));
  // Cross products compare the two scales without dividing. Window 100 by 100 and viewport 200 by
  // 50 give 20000 against 5000, so the x extent drops to 100 * 50 / 100 = 50.
  if (sx > sy) {
    int m = std::abs(cv_mulDiv(w.cx, v.cy, w.cy));
    // The old sign is put back because it holds the direction of the axis.
    v.cx = v.cx < 0 ? -m : m;
  } else if (sy > sx) {
    int m = std::abs(cv_mulDiv(w.cy, v.cx, w.cx));
    v.cy = v.cy < 0 ? -m : m;
  }
}

bool scalable(const CvDC* dc) { return dc->s.mapMode == MM_ISOTROPIC || dc->s.mapMode == MM_ANISOTROPIC; }

}  // namespace

int SetMapMode(HDC hdc, int mode) {
  CvDC* dc = cv_dc(hdc);
  // 0 can mean failure because the modes start at MM_TEXT, which is 1.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  if (dc->meta) cv_metaRecord(dc, META_SETMAPMODE, {static_cast<int16_t>(mode)});
  int old = dc->s.mapMode;
  // The mode must be stored before the switch, as isotropicAdjust returns at once unless mapMode
  // is already MM_ISOTROPIC.
  dc->s.mapMode = mode;
  switch (mode) {
    case MM_TEXT: dc->s.winExt = dc->s.vpExt = SIZE{1, 1}; break;
    case MM_LOMETRIC: fixedExtents(dc, 254); break;
    case MM_HIMETRIC: fixedExtents(dc, 2540); break;
    case MM_LOENGLISH: fixedExtents(dc, 100); break;
    case MM_HIENGLISH: fixedExtents(dc, 1000); break;
    case MM_TWIPS: fixedExtents(dc, 1440); break;
    case MM_ISOTROPIC:
      // Coming from a fixed mode or MM_TEXT, the axes start from the MM_LOMETRIC extents. Coming
      // from a scalable mode, the caller's own extents are kept and only evened out.
      if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) fixedExtents(dc, 254);
      isotropicAdjust(dc);
      break;
    default: break;  // MM_ANISOTROPIC keeps the extents it finds
  }
  return old;
}

int GetMapMode(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  return dc ? dc->s.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) cv_metaRecord(dc, META_SETWINDOWORG, {static_cast<int16_t>(y), static_cast<int16_t>(x)});
  if (old) *old = dc->s.winOrg;
  dc->s.winOrg = POINT{x, y};
  return 1;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* org) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !org) return 0;
  *org = dc->s.winOrg;
  return 1;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  // Going through SetWindowOrgEx means a metafile records the resulting origin, not the offset:
  // (10, 20) moved by (5, -5) is recorded as (15, 15).
  return SetWindowOrgEx(hdc, dc->s.winOrg.x + dx, dc->s.winOrg.y + dy, old);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) cv_metaRecord(dc, META_SETVIEWPORTORG, {static_cast<int16_t>(y), static_cast<int16_t>(x)});
  if (old) *old = dc->s.vpOrg;
  dc->s.vpOrg = POINT{x, y};
  return 1;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* org) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !org) return 0;
  *org = dc->s.vpOrg;
  return 1;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  return SetViewportOrgEx(hdc, dc->s.vpOrg.x + dx, dc->s.vpOrg.y + dy, old);
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) cv_metaRecord(dc, META_SETWINDOWEXT, {static_cast<int16_t>(y), static_cast<int16_t>(x)});
  if (old) *old = dc->s.winExt;
  // In the fixed modes the call succeeds but leaves the extents alone. It has still been recorded,
  // and playback reaches the same decision from its own mode.
  if (!scalable(dc)) return 1;
  if (x == 0 || y == 0) return 0;
  dc->s.winExt = SIZE{x, y};
  isotropicAdjust(dc);
  return 1;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* ext) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !ext) return 0;
  *ext = dc->s.winExt;
  return 1;
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  if (dc->meta) cv_metaRecord(dc, META_SETVIEWPORTEXT, {static_cast<int16_t>(y), static_cast<int16_t>(x)});
  if (old) *old = dc->s.vpExt;
  if (!scalable(dc)) return 1;
  if (x == 0 || y == 0) return 0;
  dc->s.vpExt = SIZE{x, y};
  isotropicAdjust(dc);
  return 1;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* ext) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !ext) return 0;
  *ext = dc->s.vpExt;
  return 1;
}

// Converts in place. A count of 0 succeeds and touches nothing.
BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !points || count < 0) return 0;
  for (int i = 0; i < count; ++i) points[i] = dc->toDev(points[i].x, points[i].y);
  return 1;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !points || count < 0) return 0;
  for (int i = 0; i < count; ++i) points[i] = POINT{dc->toLogX(points[i].x), dc->toLogY(points[i].y)};
  return 1;
}
