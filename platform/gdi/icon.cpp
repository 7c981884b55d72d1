// Icons and cursors as images: making them from resources, bits and bitmaps, loading the
// built-in and resource ones, and drawing them.
//
// An icon or cursor resource image is a DIB whose height is twice the image's: the colour
// (XOR) rows first, then the 1-bit AND mask rows, both bottom-up; a cursor's starts with
// its hot spot (two words). Group resources (RT_GROUP_ICON, RT_GROUP_CURSOR) list the
// images: a 6-byte header (reserved, type, count) and 14 bytes per image whose last word
// is the image's RT_ICON/RT_CURSOR id; icons give width and height as bytes (0 = 256),
// cursors as words with the height doubled.
//
// Icons from LoadIcon/LoadCursor are shared: made once per module and name, never freed
// (DestroyIcon of one succeeds and does nothing).

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/gdi/artwork.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/objects.h"
#include "platform/win/user.h"
#include "platform/res/res.h"
#include "platform/win/record.h"

namespace {

struct IconObj {
  CvIconImage image;
  bool shared = false;
};

IconObj* iconOf(HICON h) {
  if (auto* i = cv_handleAs<IconObj>(h, CvHandleKind::Icon)) return i;
  return cv_handleAs<IconObj>(h, CvHandleKind::Cursor);
}

// Shared icons live as long as the process; this list (never destroyed) keeps them
// reachable for the leak checker after the handle table has gone at exit.
std::vector<IconObj*>& sharedObjects() {
  static auto* list = new std::vector<IconObj*>;
  return *list;
}

HICON addIcon(CvIconImage&& image, bool shared = false) {
  auto* o = new IconObj{std::move(image), shared};
  if (shared) sharedObjects().push_back(o);
  HICON h = cv_handleNew(o->image.cursor ? CvHandleKind::Cursor : CvHandleKind::Icon, o);
  if (!h) delete o;
  return h;
}

// One resource image (the hot spot words already taken off for cursors).
bool parseImage(const uint8_t* bits, size_t size, CvIconImage& img) {
  CvDib dib;
  if (!cv_dibParseHeader(bits, size, DIB_RGB_COLORS, nullptr, dib) || dib.topDown || dib.height < 2 ||
      (dib.compression != BI_RGB && dib.compression != BI_BITFIELDS))
    return false;
  int w = dib.width, h = dib.height / 2;
  CvDib colour = dib;
  colour.height = h;
  colour.imageSize = colour.stride * h;
  size_t maskStride = cv_dibStride(w, 1);
  size_t need = colour.imageSize + maskStride * h;
  if (size < dib.headerSize || size - dib.headerSize < colour.imageSize) return false;
  const uint8_t* xorBits = bits + dib.headerSize;
  CvSurface pixels;
  if (!cv_dibDecode(colour, xorBits, colour.imageSize, pixels)) return false;
  img.width = w;
  img.height = h;
  img.color = std::move(pixels);
  img.andMask = CvSurface(w, h, 0);
  bool haveMask = size - dib.headerSize >= need;
  const uint8_t* mask = xorBits + colour.imageSize;
  // A 32-bit image may carry its transparency as alpha instead of (or besides) the mask.
  bool alpha = false;
  if (dib.bitCount == 32)
    for (int y = 0; y < h && !alpha; ++y)
      for (int x = 0; x < w && !alpha; ++x) alpha = xorBits[(static_cast<size_t>(y) * colour.stride) + 4 * x + 3] != 0;
  for (int y = 0; y < h; ++y) {
    int row = h - 1 - y;
    for (int x = 0; x < w; ++x) {
      bool screen = false;
      if (alpha) screen = xorBits[static_cast<size_t>(row) * colour.stride + 4 * x + 3] < 128;
      else if (haveMask) screen = (mask[static_cast<size_t>(row) * maskStride + (x >> 3)] >> (7 - (x & 7))) & 1;
      img.andMask.row(y)[x] = screen ? 0xFFFFFF : 0;
      if (alpha && screen) img.color.row(y)[x] = 0;
    }
  }
  return true;
}

// The best image of a group for a size: the exact size with the most colours, else the
// nearest size.
bool pickFromGroup(HINSTANCE module, const uint8_t* group, uint32_t size, bool cursor, int want, CvIconImage& img) {
  if (size < 6 || cv_get16(group, 2) != (cursor ? 2u : 1u)) return false;
  uint32_t count = cv_get16(group, 4);
  if (count == 0 || (size - 6) / 14 < count) return false;
  int bestScore = -1;
  uint32_t bestId = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = group + 6 + 14 * i;
    int w, bits;
    if (cursor) {
      w = static_cast<int>(cv_get16(e, 0));
      bits = static_cast<int>(cv_get16(e, 6));
    } else {
      w = e[0] ? e[0] : 256;
      bits = static_cast<int>(cv_get16(e, 6));
    }
    int score = (w == want ? 100000 : 50000 - std::abs(w - want) * 100) + std::min(bits, 32);
    if (score > bestScore) bestScore = score, bestId = cv_get16(e, 12);
  }
  const uint8_t* b;
  uint32_t n;
  if (!cv_resFind(module, MAKEINTRESOURCEA(bestId), MAKEINTRESOURCEA(cursor ? RT_CURSOR : RT_ICON), &b, &n)) return false;
  if (cursor) {
    if (n < 4) return false;
    img.hotX = static_cast<int>(cv_get16(b, 0));
    img.hotY = static_cast<int>(cv_get16(b, 2));
    b += 4;
    n -= 4;
  }
  img.cursor = cursor;
  return parseImage(b, n, img);
}

struct SharedKey {
  HINSTANCE module;
  bool cursor;
  bool ordinal;
  uint16_t number;
  std::string name;
  bool operator<(const SharedKey& o) const {
    return std::tie(module, cursor, ordinal, number, name) < std::tie(o.module, o.cursor, o.ordinal, o.number, o.name);
  }
};

std::map<SharedKey, HICON>& shared() {
  static std::map<SharedKey, HICON> m;
  return m;
}

HICON load(HINSTANCE module, const char* name, bool cursor) {
  if (!name) return 0;
  CvResId id = cv_resId(name);
  SharedKey key{module, cursor, id.ordinal, id.number, id.name};
  auto it = shared().find(key);
  if (it != shared().end() && iconOf(it->second)) return it->second;
  CvIconImage img;
  bool ok = false;
  const uint8_t* group;
  uint32_t n;
  if (cv_resFind(module, name, MAKEINTRESOURCEA(cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), &group, &n))
    ok = pickFromGroup(module, group, n, cursor, 32, img);
  else if (!module && id.ordinal)
    ok = cursor ? cv_builtinCursor(id.number, img) : cv_builtinIcon(id.number, img);
  if (!ok) return 0;
  HICON h = addIcon(std::move(img), true);
  if (h) shared()[key] = h;
  return h;
}

// Rows of device-dependent 1-bit (or 32-bit) planes, top-down, 16-bit aligned.
void readPlane(CvSurface& out, const BYTE* bits, int w, int h, int bpp) {
  size_t stride = ((static_cast<size_t>(w) * bpp + 15) / 16) * 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const BYTE* row = bits + y * stride;
      uint32_t v;
      if (bpp == 1) v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFF : 0;
      else v = cv_get32(row, 4 * static_cast<size_t>(x)) & 0xFFFFFF;
      out.row(y)[x] = v;
    }
}

}  // namespace

const CvIconImage* cv_iconImage(HICON icon) {
  IconObj* o = iconOf(icon);
  return o ? &o->image : nullptr;
}

HICON LoadIconA(HINSTANCE instance, const char* name) { return load(instance, name, false); }
HCURSOR LoadCursorA(HINSTANCE instance, const char* name) { return load(instance, name, true); }

HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                               UINT flags) {
  (void)version;
  (void)width;
  (void)height;
  (void)flags;
  if (!bits) return 0;
  CvIconImage img;
  img.cursor = !icon;
  if (!icon) {
    if (size < 4) return 0;
    img.hotX = static_cast<int>(cv_get16(bits, 0));
    img.hotY = static_cast<int>(cv_get16(bits, 2));
    bits += 4;
    size -= 4;
  }
  if (!parseImage(bits, size, img)) return 0;
  return addIcon(std::move(img));
}

HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version) {
  return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, 0);
}

HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane) {
  (void)instance;
  if (!andPlane || !xorPlane || width < 1 || height < 1 || width > 256 || height > 256) return 0;
  CvIconImage img;
  img.cursor = true;
  img.width = width;
  img.height = height;
  img.hotX = std::clamp(hotX, 0, width - 1);
  img.hotY = std::clamp(hotY, 0, height - 1);
  img.andMask = CvSurface(width, height, 0);
  img.color = CvSurface(width, height, 0);
  readPlane(img.andMask, static_cast<const BYTE*>(andPlane), width, height, 1);
  readPlane(img.color, static_cast<const BYTE*>(xorPlane), width, height, 1);
  return addIcon(std::move(img));
}

HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
  (void)instance;
  if (!andBits || !xorBits || planes != 1 || (bitsPixel != 1 && bitsPixel != 32) || width < 1 || height < 1 ||
      width > 256 || height > 256)
    return 0;
  CvIconImage img;
  img.width = width;
  img.height = height;
  img.hotX = width / 2;
  img.hotY = height / 2;
  img.andMask = CvSurface(width, height, 0);
  img.color = CvSurface(width, height, 0);
  readPlane(img.andMask, andBits, width, height, 1);
  readPlane(img.color, xorBits, width, height, bitsPixel);
  return addIcon(std::move(img));
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return 0;
  auto* mask = cv_gdiAs<CvBitmap>(info->hbmMask, CvHandleKind::Bitmap);
  auto* colour = cv_gdiAs<CvBitmap>(info->hbmColor, CvHandleKind::Bitmap);
  if (!mask || mask->pixels.empty()) return 0;
  CvIconImage img;
  img.cursor = !info->fIcon;
  int w = mask->pixels.width(), h = colour ? mask->pixels.height() : mask->pixels.height() / 2;
  if (h < 1) return 0;
  img.width = w;
  img.height = h;
  img.hotX = info->fIcon ? w / 2 : static_cast<int>(info->xHotspot);
  img.hotY = info->fIcon ? h / 2 : static_cast<int>(info->yHotspot);
  img.andMask = CvSurface(w, h, 0);
  img.color = CvSurface(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      img.andMask.row(y)[x] = mask->pixels.pixel(x, y);
      // Without a colour bitmap the mask's lower half is the 1-bit image.
      img.color.row(y)[x] = colour ? colour->pixels.pixel(x, y) : mask->pixels.pixel(x, y + h);
    }
  return addIcon(std::move(img));
}

HICON CopyIcon(HICON icon) {
  IconObj* o = iconOf(icon);
  if (!o) return 0;
  CvIconImage img;
  img.width = o->image.width;
  img.height = o->image.height;
  img.hotX = o->image.hotX;
  img.hotY = o->image.hotY;
  img.cursor = o->image.cursor;
  img.andMask = o->image.andMask.clone();
  img.color = o->image.color.clone();
  return addIcon(std::move(img));
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  IconObj* o = iconOf(icon);
  if (!o || !info) return 0;
  const CvIconImage& im = o->image;
  HBITMAP mask = CreateBitmap(im.width, im.height, 1, 1, nullptr);
  HBITMAP colour = CreateBitmap(im.width, im.height, 1, 32, nullptr);
  cv_gdiAs<CvBitmap>(mask, CvHandleKind::Bitmap)->pixels = im.andMask.clone();
  cv_gdiAs<CvBitmap>(colour, CvHandleKind::Bitmap)->pixels = im.color.clone();
  *info = ICONINFO{im.cursor ? 0 : 1, static_cast<DWORD>(im.hotX), static_cast<DWORD>(im.hotY), mask, colour};
  return 1;
}

namespace {

// Icons and cursors are the same kind of image: either call destroys either.
BOOL destroy(HICON icon) {
  CvHandleKind kind = cv_handleKind(icon);
  if (kind != CvHandleKind::Icon && kind != CvHandleKind::Cursor) return 0;
  auto* o = cv_handleAs<IconObj>(icon, kind);
  if (!o) return 0;
  if (o->shared) return 1;
  cv_handleFree(icon, kind);
  delete o;
  return 1;
}

}  // namespace

BOOL DestroyIcon(HICON icon) { return destroy(icon); }
BOOL DestroyCursor(HCURSOR cursor) { return destroy(cursor); }

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags) {
  (void)step;
  (void)flicker;
  CvDC* dc = cv_dc(hdc);
  IconObj* o = iconOf(icon);
  if (!dc || !o) return 0;
  const CvIconImage& im = o->image;
  if (flags & DI_DEFAULTSIZE || width == 0) width = im.width;
  if (flags & DI_DEFAULTSIZE || height == 0) height = im.height;
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  POINT a = dc->toDev(x, y), c = dc->toDev(x + width, y + height);
  // The screen AND the mask, then XOR the image.
  CvBlitSource src;
  src.width = im.width;
  src.height = im.height;
  if (flags & DI_MASK) {
    src.surface = &im.andMask;
    src.kind = CvSourceKind::Raw;
    cv_blit(dc, a.x, a.y, c.x - a.x, c.y - a.y, &src, (flags & DI_IMAGE) ? 0x88 : 0xCC);
  }
  if (flags & DI_IMAGE) {
    src.surface = &im.color;
    src.kind = CvSourceKind::Colour;
    cv_blit(dc, a.x, a.y, c.x - a.x, c.y - a.y, &src, (flags & DI_MASK) ? 0x66 : 0xCC);
  }
  return 1;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, 0, DI_NORMAL | DI_DEFAULTSIZE); }
