// Bitmaps and the DIB calls.
//
// Every bitmap keeps XRGB pixels; a 1-bit bitmap keeps only black and white and behaves
// as monochrome in blits. Device-dependent bits (CreateBitmap, Get/SetBitmapBits) are rows
// of the bitmap's own depth, top row first, each padded to 16 bits: 1 bit (1 = white),
// 4 and 8 bits (indexes into the default colour table), 16 bits (5-5-5), 24 bits (B, G,
// R) and 32 bits (B, G, R, 0).

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/win/record.h"

// Keeps every bitmap as XRGB pixels and converts them to and from callers' byte layouts.
// Device-dependent bits pass through readDdb() and writeDdb(), which share a stride rule and the
// default colour tables built here. DIBs mostly pass through decodeCall(), whose decoded surface
// is then moved into a bitmap, copied, blitted or recorded in a metafile. The calls that overwrite
// an existing bitmap refuse stock ones and mark damage afterwards, and DIB pixels bound for a
// 1-bit bitmap are reduced by toMono().
int cv_dibDefaultTable(int bitCount, RGBQUAD* table) {
  if (bitCount == 1) {
    table[0] = RGBQUAD{0, 0, 0, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};
    return 2;
  }
  if (bitCount == 4) {
    static const uint8_t vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // The rows above are red, green, blue while RGBQUAD starts with blue, hence the reversed
    // order.
    for (int i = 0; i < 16; ++i) table[i] = RGBQUAD{vga[i][2], vga[i][1], vga[i][0], 0};
    return 16;
  }
  if (bitCount == 8) {
    int n = 0;
    // A 6 x 6 x 6 colour cube in steps of 51, found at index 36r + 6g + b: r = 1, g = 2, b = 3 is
    // entry 51 with the colour (51, 102, 153).
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          table[n++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0};
    // The 216 cube colours leave 40 entries for greys. They run from 6 to 248, so black and white,
    // already in the cube, are not repeated.
    for (int i = 0; i < 40; ++i) {
      BYTE v = static_cast<BYTE>((i + 1) * 255 / 41);
      table[n++] = RGBQUAD{v, v, v, 0};
    }
    return n;
  }
  return 0;
}

namespace {

// Rounds up to whole 16-bit words: 17 pixels of 1 bit take 4 bytes, 3 pixels of 24 bits take 10. A
// DIB row would be padded to 32 bits instead.
size_t ddbStride(int width, int bitsPixel) { return ((static_cast<size_t>(width) * bitsPixel + 15) / 16) * 2; }

CvBitmap* bitmapOf(HBITMAP h) { return cv_gdiAs<CvBitmap>(h, CvHandleKind::Bitmap); }

// bitsPixel records only the depth the bitmap reports and exchanges bits in; the surface has the
// same format for all depths. An empty surface counts as failure and gives 0.
HBITMAP newBitmap(int width, int height, int bitsPixel, uint32_t fill) {
  auto* b = new CvBitmap;
  b->pixels = CvSurface(width, height, fill);
  if (b->pixels.empty()) {
    delete b;
    return 0;
  }
  b->bitsPixel = bitsPixel;
  return cv_gdiAdd(b);
}

// Device-dependent bits into the bitmap's pixels (size bytes available).
size_t readDdb(CvBitmap* b, const uint8_t* bits, size_t size) {
  int w = b->pixels.width(), h = b->pixels.height(), bpp = b->bitsPixel;
  size_t stride = ddbStride(w, bpp);
  RGBQUAD table[256];
  int colours = cv_dibDefaultTable(bpp == 4 ? 4 : 8, table);
  // Only whole rows are taken: 25 bytes at a stride of 10 change two rows and leave the others as
  // they were.
  size_t rows = std::min<size_t>(static_cast<size_t>(h), size / stride);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* row = bits + y * stride;
    uint32_t* out = b->pixels.row(static_cast<int>(y));
    for (int x = 0; x < w; ++x) {
      uint32_t v = 0;
      switch (bpp) {
        // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
        case 1: v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFF : 0; break;
        case 4: {
          // Even columns use the high half of the byte, odd ones the low half.
          unsigned i = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
          v = uint32_t(table[i].rgbRed) << 16 | uint32_t(table[i].rgbGreen) << 8 | table[i].rgbBlue;
          break;
        }
        case 8: {
          unsigned i = row[x];
          if (static_cast<int>(i) < colours)
            v = uint32_t(table[i].rgbRed) << 16 | uint32_t(table[i].rgbGreen) << 8 | table[i].rgbBlue;
          break;
        }
        case 16: {
          uint32_t c = row[2 * x] | row[2 * x + 1] << 8;
          // Scales 0 to 31 onto 0 to 255, so that full intensity stays full: 31 gives 255 and 16
          // gives 131.
          uint32_t r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, bl = c & 0x1F;
          v = (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (bl * 255 / 31);
          break;
        }
        case 24: v = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x]; break;
        // The fourth byte is dropped, because stored pixels are compared as plain XRGB with a zero
        // top byte.
        default: v = cv_get32(row, 4 * static_cast<size_t>(x)) & 0xFFFFFF; break;
      }
      out[x] = v;
    }
  }
  return rows * stride;
}

size_t writeDdb(const CvBitmap* b, uint8_t* bits, size_t size) {
  int w = b->pixels.width(), h = b->pixels.height(), bpp = b->bitsPixel;
  size_t stride = ddbStride(w, bpp);
  size_t rows = std::min<size_t>(static_cast<size_t>(h), size / stride);
  RGBQUAD table[256];
  int colours = cv_dibDefaultTable(bpp == 4 ? 4 : 8, table);
  for (size_t y = 0; y < rows; ++y) {
    if (bpp == 4 || bpp == 8) {
      // The encoder numbers lines from the bottom: one line at a time, top first.
      std::vector<uint8_t> line(cv_dibStride(w, bpp));
      cv_dibEncodeRows(b->pixels, static_cast<int>(y), 1, bpp, table, colours, line.data(), line.size(), true);
      // The encoder pads to 32 bits, so its line may be longer than the row here: 5 pixels of 8
      // bits make 8 bytes there and 6 here. Copying more would run into the next row.
      std::memcpy(bits + y * stride, line.data(), stride);
      continue;
    }
    uint8_t* row = bits + y * stride;
    // Zeroes the padding, and lets the 1-bit case set white pixels by OR alone.
    std::memset(row, 0, stride);
    const uint32_t* in = b->pixels.row(static_cast<int>(y));
    for (int x = 0; x < w; ++x) {
      uint32_t v = in[x];
      if (bpp == 1) {
        // Any pixel that is not black counts as white, which is exact as long as 1-bit bitmaps
        // hold only those two colours.
        if (v) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      } else {
        cv_dibPutDirect(row, x, bpp, v);
      }
    }
  }
  return rows * stride;
}

// An invalid DC counts as a colour one.
bool monoDC(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  return dc && dc->mono;
}

// A decoded DIB in a surface (1-bit bitmaps: to black and white when mono).
void toMono(CvSurface& s) {
  // Works in place and leaves only black and white, the state the 1-bit code elsewhere relies on.
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.row(y)[x] = cv_gdiDeviceColor(cv_colorref(s.row(y)[x]), nullptr, true);
}

}  // namespace

// ---- Bitmaps -----------------------------------------------------------------------------

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Tested before the negative sizes, so a width of 0 gives the default bitmap whatever the
  // height. CreateCompatibleBitmap tests in the other order.
  if (width == 0 || height == 0) return cv_gdiDefaultBitmap();
  if (width < 0 || height < 0 || planes != 1) return 0;
  // These are the depths readDdb() and writeDdb() can convert.
  switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return 0;
  }
  HBITMAP h = newBitmap(width, height, static_cast<int>(bitsPerPixel), 0);
  if (h && bits) {
    CvBitmap* b = bitmapOf(h);
    // No buffer length is passed in, so it is worked out from the shape; the caller must supply
    // that many bytes, 8 for a 17 x 2 bitmap of 1 bit.
    readDdb(b, static_cast<const uint8_t*>(bits), ddbStride(width, b->bitsPixel) * static_cast<size_t>(height));
  }
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return 0;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, nullptr);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || width < 0 || height < 0) return 0;
  if (width == 0 || height == 0) return cv_gdiDefaultBitmap();
  return newBitmap(width, height, dc->mono ? 1 : 32, 0);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  CvBitmap* b = bitmapOf(bitmap);
  if (!b || size < 0) return 0;
  // A null buffer asks for the size needed, here in the bitmap's own depth.
  if (!bits) return static_cast<LONG>(ddbStride(b->pixels.width(), b->bitsPixel) * b->pixels.height());
  return static_cast<LONG>(writeDdb(b, static_cast<uint8_t*>(bits), static_cast<size_t>(size)));
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  CvBitmap* b = bitmapOf(bitmap);
  if (!b || !bits || b->stock) return 0;
  LONG n = static_cast<LONG>(readDdb(b, static_cast<const uint8_t*>(bits), size));
  // The whole bitmap is marked, even if size covered only some rows.
  b->pixels.addDamage(b->pixels.bounds());
  return n;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
  CvBitmap* b = bitmapOf(bitmap);
  if (!b || !size) return 0;
  *size = b->dimension;
  return 1;
}

// ---- DIBs --------------------------------------------------------------------------------

namespace {

// The DIB a call describes, decoded (lines [start, start + lines) when lines >= 0).
bool decodeCall(HDC hdc, const void* bits, const BITMAPINFO* info, UINT usage, int start, int lines, CvDib& dib,
                CvSurface& out) {
  if (!info || !bits) return false;
  CvDC* dc = cv_dc(hdc);
  // The calls carry no header length, so the limit is practically none and the caller must pass a
  // complete header and colour table. The DC supplies its palette if there is one.
  if (!cv_dibParseHeader(info, SIZE_MAX / 2, usage, dc ? dc->palette() : nullptr, dib)) return false;
  const uint8_t* b = static_cast<const uint8_t*>(bits);
  // The length of run-length data doesn't follow from the dimensions, so it has to come from the
  // header; a size of 0 there offers the decoder no bytes. Otherwise it is the stride times the
  // rows asked for.
  size_t size = dib.compression == BI_RLE8 || dib.compression == BI_RLE4
                    ? (dib.imageSize ? dib.imageSize : 0)
                    : dib.stride * static_cast<size_t>(lines < 0 ? dib.height : lines);
  if (lines < 0) return cv_dibDecode(dib, b, size, out);
  return cv_dibDecodeLines(dib, b, size, start, lines, out);
}

}  // namespace

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header) return 0;
  CvDib shape;
  // Only the dimensions are wanted from this header. A 40-byte one is let through even if the
  // parser rejects it, as the fields read next are present in it.
  if (!cv_dibParseHeader(header, SIZE_MAX / 2, DIB_RGB_COLORS, nullptr, shape) && header->biSize != 40) return 0;
  int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (w <= 0 || h <= 0 || w > kCvDibMaxSide || h > kCvDibMaxSide) return 0;
  bool mono = monoDC(hdc);
  HBITMAP hb = newBitmap(w, h, mono ? 1 : 32, 0);
  if (!hb) return 0;
  // The bitmap is returned even if the bits can't be decoded; it then stays black.
  if (init & CBM_INIT) {
    CvDib dib;
    CvSurface pixels;
    // The decoded surface replaces the bitmap's own, so a DIB of another size would change the
    // dimensions just created.
    if (decodeCall(hdc, bits, info, usage, 0, -1, dib, pixels) && pixels.width() == w && pixels.height() == h) {
      if (mono) toMono(pixels);
      bitmapOf(hb)->pixels = std::move(pixels);
    }
  }
  return hb;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  (void)usage;
  CvBitmap* b = bitmapOf(bitmap);
  if (!b || !info || !cv_dc(hdc)) return 0;
  BITMAPINFOHEADER& bi = info->bmiHeader;
  if (bi.biSize < 40) return 0;
  int w = b->pixels.width(), h = b->pixels.height();
  // A bit count of 0 is a query: the header is filled in, with no colour table and no pixels. The
  // depth reported is 1 or 32, so a bitmap created with 8 bits is described as 32.
  if (bi.biBitCount == 0) {
    // The bitmap's own description.
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(b->mono() ? 1 : 32);
    bi.biCompression = BI_RGB;
    bi.biSizeImage = static_cast<DWORD>(cv_dibStride(w, bi.biBitCount) * h);
    bi.biClrUsed = 0;
    bi.biClrImportant = 0;
    return h;
  }
  int bc = bi.biBitCount;
  if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return 0;
  // The sign of the height chooses the row order, so it is read before the bitmap's own size
  // overwrites it.
  bool topDown = bi.biHeight < 0;
  bi.biWidth = w;
  bi.biHeight = topDown ? -h : h;
  bi.biPlanes = 1;
  bi.biCompression = BI_RGB;
  bi.biSizeImage = static_cast<DWORD>(cv_dibStride(w, bc) * h);
  RGBQUAD table[256];
  int colours = cv_dibDefaultTable(bc, table);
  // The table is written even when bits is null, so info needs room for 2, 16 or 256 entries after
  // the header.
  if (bc <= 8) {
    std::memcpy(info->bmiColors, table, sizeof(RGBQUAD) * static_cast<size_t>(colours));
    bi.biClrUsed = 0;
  }
  if (!bits) return h;
  if (start >= static_cast<UINT>(h)) return 0;
  int n = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(h) - start));
  // The buffer length is inferred from n, so the caller must supply that many full DIB strides.
  size_t written = cv_dibEncodeRows(b->pixels, static_cast<int>(start), n, bc, table, colours,
                                    static_cast<uint8_t*>(bits), cv_dibStride(w, bc) * static_cast<size_t>(n), topDown);
  return static_cast<int>(written / cv_dibStride(w, bc));
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  CvBitmap* b = bitmapOf(bitmap);
  if (!b || b->stock) return 0;
  CvDib dib;
  if (!cv_dibParseHeader(info, SIZE_MAX / 2, usage, nullptr, dib)) return 0;
  if (dib.width != b->pixels.width() || dib.height != b->pixels.height()) {
    // Lines of another size go through a decoded copy, top-left aligned.
    CvSurface pixels;
    if (!decodeCall(hdc, bits, info, usage, -1, -1, dib, pixels)) return 0;
    // Only the area common to both is copied; the rest of a larger bitmap keeps its pixels.
    for (int y = 0; y < std::min(pixels.height(), b->pixels.height()); ++y)
      for (int x = 0; x < std::min(pixels.width(), b->pixels.width()); ++x) b->pixels.row(y)[x] = pixels.row(y)[x];
  } else {
    // start is limited first so that the rows left can't be negative: start 120 of 100 rows gives
    // first = 100 and n = 0.
    int first = static_cast<int>(std::min<UINT>(start, static_cast<UINT>(dib.height)));
    int n = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dib.height - first)));
    CvDib again;
    // Decodes straight into the bitmap's surface, which fits because the sizes are equal.
    if (!decodeCall(hdc, bits, info, usage, first, n, again, b->pixels)) return 0;
    lines = static_cast<UINT>(n);
  }
  // The decoder writes full colours, so a 1-bit bitmap has to be reduced again before anyone reads
  // it.
  if (b->mono()) toMono(b->pixels);
  b->pixels.addDamage(b->pixels.bounds());
  return static_cast<int>(lines);
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  CvDib dib;
  CvSurface pixels;
  // Decoding comes before the metafile branch, so an undecodable DIB is refused there too and
  // never recorded.
  if (!decodeCall(hdc, bits, info, usage, -1, -1, dib, pixels)) return 0;
  if (dc->meta) {
    // META_STRETCHDIB: rop, usage, srcHeight, srcWidth, srcY, srcX, height, width, y, x, DIB.
    std::vector<uint16_t> words{static_cast<uint16_t>(rop & 0xFFFF), static_cast<uint16_t>(rop >> 16),
                                static_cast<uint16_t>(usage), static_cast<uint16_t>(srcHeight),
                                static_cast<uint16_t>(srcWidth), static_cast<uint16_t>(srcY),
                                static_cast<uint16_t>(srcX), static_cast<uint16_t>(height),
                                static_cast<uint16_t>(width), static_cast<uint16_t>(y), static_cast<uint16_t>(x)};
    size_t imageBytes = dib.compression == BI_RGB || dib.compression == BI_BITFIELDS ? dib.imageSize : dib.imageSize;
    // Header, colour table and bits must lie end to end in the record, though the caller may hold
    // the bits elsewhere.
    std::vector<uint8_t> packed(dib.headerSize + imageBytes);
    std::memcpy(packed.data(), info, dib.headerSize);
    std::memcpy(packed.data() + dib.headerSize, bits, imageBytes);
    cv_metaPutBytes(words, packed.data(), packed.size());
    cv_metaRecordWords(dc, META_STRETCHDIB, words);
    return dib.height;
  }
  // Mapping both corners gives the extent in device pixels with its sign, and a negative extent
  // makes cv_blit mirror the image.
  POINT a = dc->toDev(x, y), c = dc->toDev(x + width, y + height);
  // Source y counts from the bottom row for bottom-up DIBs.
  int top = dib.topDown ? srcY : dib.height - srcY - srcHeight;
  CvBlitSource src;
  src.surface = &pixels;
  src.x = srcX;
  src.y = top;
  src.width = srcWidth;
  src.height = srcHeight;
  if (!dib.topDown && srcHeight < 0) src.y = dib.height - srcY;
  // The third byte of rop is the operation code, 0xCC for SRCCOPY.
  cv_blit(dc, a.x, a.y, c.x - a.x, c.y - a.y, &src, static_cast<uint8_t>(rop >> 16));
  return dib.height;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  CvDC* dc = cv_dc(hdc);
  if (!dc) return 0;
  CvDib dib;
  // Parsed once here just for the height, which limits the line count before anything is decoded.
  if (!cv_dibParseHeader(info, SIZE_MAX / 2, usage, dc->palette(), dib)) return 0;
  if (start >= static_cast<UINT>(dib.height)) return 0;
  int n = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dib.height) - start));
  CvSurface pixels;
  if (!decodeCall(hdc, bits, info, usage, static_cast<int>(start), n, dib, pixels)) return 0;
  if (dc->meta) {
    // Recorded as a stretch of the whole image at its own size.
    StretchDIBits(hdc, x, y, static_cast<int>(width), static_cast<int>(height), srcX, srcY, static_cast<int>(width),
                  static_cast<int>(height), bits, info, usage, SRCCOPY);
    return n;
  }
  // Counted in rows of the whole image, not of the band given by start and lines.
  int top = dib.topDown ? srcY : dib.height - srcY - static_cast<int>(height);
  CvBlitSource src;
  src.surface = &pixels;
  src.x = srcX;
  src.y = top;
  src.width = static_cast<int>(width);
  src.height = static_cast<int>(height);
  POINT a = dc->toDev(x, y);
  // Only the corner went through the mapping; width and height are used as device pixels, so the
  // image is never scaled.
  cv_blit(dc, a.x, a.y, static_cast<int>(width), static_cast<int>(height), &src, 0xCC);
  return n;
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  if (!packed) return 0;
  CvDib dib;
  if (!cv_dibParseHeader(packed, SIZE_MAX / 2, usage, nullptr, dib)) return 0;
  CvSurface pixels;
  // In a packed DIB the bits follow the header and colour table directly.
  const uint8_t* bits = static_cast<const uint8_t*>(packed) + dib.headerSize;
  if (!cv_dibDecode(dib, bits, dib.imageSize, pixels)) return 0;
  // The brush is made only after parsing and decoding succeed, so the early returns have nothing
  // to free.
  auto* b = new CvBrush;
  b->style = BS_DIBPATTERN;
  b->pattern = std::move(pixels);
  return cv_gdiAdd(b);
}
