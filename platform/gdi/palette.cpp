// Palettes as colour tables. The display is true colour: realising a palette maps
// nothing, and PALETTEINDEX colours are looked up in the selected palette when drawn.

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace {

// Creates palettes, reads and changes their entries, and answers colour questions against them.
// paletteOf turns a handle into the palette, or null for a handle of another kind, and the
// functions that take a palette go through it before touching the entries. Selecting and realising
// are also recorded when the DC has a metafile attached.
CvPalette* paletteOf(HPALETTE h) { return cv_gdiAs<CvPalette>(h, CvHandleKind::Palette); }

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return 0;
  auto* p = new CvPalette;
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return cv_gdiAdd(p);
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background) {
  (void)background;
  CvDC* dc = cv_dc(hdc);
  if (!dc || !paletteOf(palette)) return 0;
  if (dc->meta) cv_metaSelect(dc, palette);
  return cv_dcSelect(dc, palette);
}

UINT RealizePalette(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return GDI_ERROR;
  if (dc->meta) cv_metaRecord(dc, META_REALIZEPALETTE, {});
  return 0;  // nothing to map on a true-colour device
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  CvPalette* p = paletteOf(palette);
  if (!p || p->entries.empty()) return CLR_INVALID;
  UINT best = 0;
  int64_t bestD = INT64_MAX;
  for (size_t i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    int dr = GetRValue(color) - e.peRed, dg = GetGValue(color) - e.peGreen, db = GetBValue(color) - e.peBlue;
    int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    // Strictly less keeps the lowest index on a tie. With the default palette, (200, 200, 200) is
    // 3 * 8 * 8 = 192 from entry 7 and 528 from entry 8, so 7 wins.
    if (d < bestD) bestD = d, best = static_cast<UINT>(i);
  }
  return best;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  CvPalette* p = paletteOf(palette);
  if (!p) return 0;
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // start is below the size here, so the subtraction cannot wrap. With 20 entries, start 18 and
  // count 5 give 2.
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  CvPalette* p = paletteOf(palette);
  // The stock palette is shared between DCs, so changing its entries is refused.
  if (!p || !entries || p->stock || start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries) {
  (void)hdc;
  (void)start;
  (void)count;
  (void)entries;
  return 0;  // no system palette on a true-colour device
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return CLR_INVALID;
  return cv_colorref(dc->color(color));
}
