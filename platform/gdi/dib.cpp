// Device-independent bitmaps: the checked reader and the row encoder.

#include "platform/gdi/dib.h"

#include <cstring>

#include "platform/gdi/objects.h"
#include "platform/win/record.h"

namespace {

// Turns packed bitmap bytes into XRGB surfaces, and surface rows back into bitmap rows. Reading
// starts with cv_dibParseHeader, which checks the header and fills the CvDib that the decoders
// rely on for size, stride, masks and colours; the packed and .bmp readers call it and then work
// out where the bits lie. Decoding goes through cv_dibDecodeLines, which hands RLE data to
// decodeRle and other data row by row to decodeRow. A failed parse can leave a CvDib half filled,
// so it must not reach the decoders. Encoding takes no CvDib.
const unsigned char* bytes(const void* p) { return static_cast<const unsigned char*>(p); }

// Position of the lowest set bit: 5 for 0x03E0. A zero mask gives 0, since the loop tests m first
// and would otherwise never end.
int lowBit(uint32_t m) {
  int s = 0;
  while (m && !(m & 1)) m >>= 1, ++s;
  return s;
}

// Scales the masked field to 0..255; adding half of max makes the division round to nearest. With
// mask 0x7C00, max is 31, so a field of 16 becomes (4080 + 15) / 31 = 132.
uint8_t maskChannel(uint32_t v, uint32_t mask) {
  // An empty mask would make max 0 and the division below would divide by zero.
  if (!mask) return 0;
  int shift = lowBit(mask);
  uint32_t max = mask >> shift;
  uint32_t c = (v & mask) >> shift;
  return static_cast<uint8_t>((c * 255 + max / 2) / max);
}

uint32_t tableColour(const CvDib& dib, unsigned index) {
  // A table may be shorter than the bit depth allows: with 10 entries, a 4-bit pixel can still say
  // 15. Such pixels come out black.
  if (index >= static_cast<unsigned>(dib.colours)) return 0;
  const RGBQUAD& q = dib.table[index];
  return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

// One uncompressed row of the DIB into out (width pixels).
void decodeRow(const CvDib& dib, const uint8_t* row, uint32_t* out) {
  int w = dib.width;
  switch (dib.bitCount) {
    case 1:
      // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
      for (int x = 0; x < w; ++x) out[x] = tableColour(dib, (row[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < w; ++x) out[x] = tableColour(dib, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
      break;
    case 8:
      for (int x = 0; x < w; ++x) out[x] = tableColour(dib, row[x]);
      break;
    case 16:
      for (int x = 0; x < w; ++x) {
        uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
        out[x] = uint32_t(maskChannel(v, dib.masks[0])) << 16 | uint32_t(maskChannel(v, dib.masks[1])) << 8 |
                 maskChannel(v, dib.masks[2]);
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x) out[x] = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
      break;
    case 32:
      for (int x = 0; x < w; ++x) {
        uint32_t v = cv_get32(row, 4 * static_cast<size_t>(x));
        // Without BI_BITFIELDS the stored layout is already XRGB once the top byte is cleared, so
        // no channel needs scaling.
        if (dib.compression == BI_BITFIELDS)
          out[x] = uint32_t(maskChannel(v, dib.masks[0])) << 16 | uint32_t(maskChannel(v, dib.masks[1])) << 8 |
                   maskChannel(v, dib.masks[2]);
        else
          out[x] = v & 0xFFFFFF;
      }
      break;
  }
}

// Runs the RLE stream with a pen at (x, y). Pixels the stream skips keep what out held before, and
// a stream that ends early counts as success.
bool decodeRle(const CvDib& dib, const uint8_t* bits, size_t size, CvSurface& out) {
  bool four = dib.compression == BI_RLE4;
  int w = dib.width, h = dib.height;
  int x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](int value) {
    // Pixels outside the image are dropped, but x still advances so that the rest of the run is
    // consumed in step.
    if (x < w && y < h) out.row(h - 1 - y)[x] = tableColour(dib, static_cast<unsigned>(value));
    ++x;
  };
  size_t i = 0;
  while (i + 1 < size) {
    uint8_t count = bits[i], value = bits[i + 1];
    i += 2;
    if (count > 0) {
      // In RLE4 the value byte holds two alternating colours, high nibble first: count 5 with 0x12
      // gives 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0xF : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (i + 1 >= size) return true;
      x += bits[i];
      y += bits[i + 1];
      i += 2;
    } else {  // an absolute run of value pixels, padded to a 16-bit boundary
      // Five RLE4 pixels take n = 3 bytes and are padded to 4. The size test uses n, so a last run
      // may lack its pad byte.
      size_t n = four ? (value + 1u) / 2 : value;
      size_t padded = (n + 1) & ~size_t(1);
      if (i + n > size) return true;  // a cut run: what was there is kept
      for (int k = 0; k < value; ++k) put(four ? ((k & 1) ? bits[i + k / 2] & 0xF : bits[i + k / 2] >> 4) : bits[i + k]);
      i += padded;
    }
    // y never decreases, so above the top row nothing more could be stored.
    if (y >= h) return true;
  }
  return true;
}

}  // namespace

// Fills dib from the header, then the masks, then the colour table, checking avail before each of
// these reads. The caller's bits start headerSize bytes in, if they follow the header.
bool cv_dibParseHeader(const void* header, size_t avail, UINT usage, const CvPalette* pal, CvDib& dib) {
  dib = CvDib{};
  if (!header || avail < 12) return false;
  const unsigned char* p = bytes(header);
  uint32_t size = cv_get32(p, 0);
  size_t tableAt;
  size_t entrySize = 4;
  int64_t width, height;
  uint32_t clrUsed = 0;
  if (size == 12) {
    width = cv_get16(p, 4);
    height = cv_getS16(p, 6);
    dib.bitCount = static_cast<int>(cv_get16(p, 10));
    if (dib.bitCount != 1 && dib.bitCount != 4 && dib.bitCount != 8 && dib.bitCount != 24) return false;
    tableAt = 12;
    entrySize = 3;
  } else if (size >= 40 && size <= 4096) {
    if (avail < 40) return false;
    width = cv_getS32(p, 4);
    height = cv_getS32(p, 8);
    dib.bitCount = static_cast<int>(cv_get16(p, 14));
    dib.compression = cv_get32(p, 16);
    dib.imageSize = cv_get32(p, 20);
    clrUsed = cv_get32(p, 32);
    tableAt = size;
    switch (dib.bitCount) {
      case 1: case 4: case 8: case 16: case 24: case 32: break;
      default: return false;
    }
    switch (dib.compression) {
      case BI_RGB: break;
      case BI_RLE8: if (dib.bitCount != 8 || height < 0) return false; break;
      case BI_RLE4: if (dib.bitCount != 4 || height < 0) return false; break;
      case BI_BITFIELDS:
        if (dib.bitCount != 16 && dib.bitCount != 32) return false;
        if (avail < 52) return false;
        // The masks lie at offset 40 either way: after a 40-byte header, which moves the table to
        // 52, or inside a header of at least 52 bytes. Sizes between would cut through them.
        if (size == 40) {
          tableAt = 52;
        } else if (size < 52) {
          return false;
        }
        for (int k = 0; k < 3; ++k) dib.masks[k] = cv_get32(p, 40 + 4 * static_cast<size_t>(k));
        break;
      default: return false;
    }
  } else {
    return false;
  }
  // These limits keep later arithmetic small: 16384 pixels of 32 bits make a stride of 65536, and
  // 16384 such rows make 2^30 bytes.
  if (width < 1 || width > kCvDibMaxSide || height == 0 || height < -kCvDibMaxSide || height > kCvDibMaxSide)
    return false;
  dib.width = static_cast<int>(width);
  dib.topDown = height < 0;
  dib.height = static_cast<int>(height < 0 ? -height : height);
  if (dib.compression != BI_BITFIELDS) {
    if (dib.bitCount == 16) dib.masks[0] = 0x7C00, dib.masks[1] = 0x03E0, dib.masks[2] = 0x001F;
    if (dib.bitCount == 32) dib.masks[0] = 0xFF0000, dib.masks[1] = 0xFF00, dib.masks[2] = 0xFF;
  }
  // The colour table.
  uint32_t maxColours = dib.bitCount <= 8 ? 1u << dib.bitCount : 256u;
  uint32_t colours = clrUsed ? clrUsed : (dib.bitCount <= 8 ? maxColours : 0);
  // Besides refusing nonsense, this keeps the index into the 256-entry table in range and
  // tableBytes small.
  if (colours > maxColours) return false;
  if (usage == DIB_PAL_COLORS) entrySize = 2;
  size_t tableBytes = static_cast<size_t>(colours) * entrySize;
  // tableAt is compared first so that the subtraction cannot wrap around.
  if (tableAt > avail || tableBytes > avail - tableAt) return false;
  // Tables of 16- and 32-bit images are only hints for palette devices: skipped.
  dib.colours = dib.bitCount <= 8 ? static_cast<int>(colours) : 0;
  for (int i = 0; i < dib.colours; ++i) {
    const unsigned char* e = p + tableAt + static_cast<size_t>(i) * entrySize;
    RGBQUAD& q = dib.table[i];
    if (usage == DIB_PAL_COLORS) {
      unsigned index = cv_get16(e, 0);
      const CvPalette* from = pal ? pal : cv_gdiAs<CvPalette>(GetStockObject(DEFAULT_PALETTE), CvHandleKind::Palette);
      // An index beyond the palette leaves the entry black, as dib was reset at the start.
      if (from && index < from->entries.size())
        q = RGBQUAD{from->entries[index].peBlue, from->entries[index].peGreen, from->entries[index].peRed, 0};
    } else {
      q = RGBQUAD{e[0], e[1], e[2], 0};
    }
  }
  // Counts the table even where its entries were skipped, because the bits still follow it.
  dib.headerSize = tableAt + tableBytes;
  dib.stride = cv_dibStride(dib.width, dib.bitCount);
  // The header's image size is replaced for uncompressed data; for RLE it stays as read and may be
  // 0.
  if (dib.compression == BI_RGB || dib.compression == BI_BITFIELDS) dib.imageSize = dib.stride * dib.height;
  return true;
}

bool cv_dibParsePacked(const void* data, size_t size, CvDib& dib, const uint8_t** bits, size_t* bitsSize) {
  if (!cv_dibParseHeader(data, size, DIB_RGB_COLORS, nullptr, dib)) return false;
  *bits = bytes(data) + dib.headerSize;
  *bitsSize = size - dib.headerSize;
  if (dib.compression == BI_RLE8 || dib.compression == BI_RLE4) {
    // An RLE size that is missing or larger than the data falls back to all the bytes that remain.
    if (dib.imageSize == 0 || dib.imageSize > *bitsSize) dib.imageSize = *bitsSize;
    *bitsSize = dib.imageSize;
    return true;
  }
  return *bitsSize >= dib.imageSize;
}

bool cv_dibFromBmpFile(const uint8_t* file, size_t size, std::vector<uint8_t>& packed) {
  packed.clear();
  if (!file || size < 14 + 12 || file[0] != 'B' || file[1] != 'M') return false;
  CvDib dib;
  if (!cv_dibParseHeader(file + 14, size - 14, DIB_RGB_COLORS, nullptr, dib)) return false;
  size_t tableEnd = 14 + dib.headerSize;
  size_t offset = cv_get32(file, 10);
  // For a 40-byte header with 256 colours tableEnd is 14 + 40 + 1024 = 1078; an offset of 0 or
  // past the file is replaced by that.
  if (offset < tableEnd || offset >= size) offset = tableEnd;
  packed.assign(file + 14, file + tableEnd);
  packed.insert(packed.end(), file + offset, file + size);
  const uint8_t* bits;
  size_t bitsSize;
  // Parsing the joined block again checks that enough bits followed the header.
  if (!cv_dibParsePacked(packed.data(), packed.size(), dib, &bits, &bitsSize)) {
    packed.clear();
    return false;
  }
  return true;
}

bool cv_dibDecode(const CvDib& dib, const uint8_t* bits, size_t bitsSize, CvSurface& out) {
  return cv_dibDecodeLines(dib, bits, bitsSize, 0, dib.height, out);
}

// bits starts at scan line first, not at the start of the image. In a bottom-up image of height
// 10, first = 2 puts the first row given at y = 7.
bool cv_dibDecodeLines(const CvDib& dib, const uint8_t* bits, size_t bitsSize, int first, int count,
                       CvSurface& out) {
  if (first < 0 || count < 0 || first > dib.height || count > dib.height - first) return false;
  if (out.width() != dib.width || out.height() != dib.height) {
    out = CvSurface(dib.width, dib.height, 0xFFFFFF);
    if (out.empty()) return false;
  }
  // RLE rows have no fixed position in the stream, so the whole stream is run and first and count
  // play no part.
  if (dib.compression == BI_RLE8 || dib.compression == BI_RLE4) return decodeRle(dib, bits, bitsSize, out);
  // Dividing instead of multiplying avoids overflow when callers pass a huge bitsSize or count.
  if (bitsSize / dib.stride < static_cast<size_t>(count)) return false;
  for (int k = 0; k < count; ++k) {
    int line = first + k;  // scan line number: 0 is the bottom row of a bottom-up image
    int y = dib.topDown ? line : dib.height - 1 - line;
    decodeRow(dib, bits + static_cast<size_t>(k) * dib.stride, out.row(y));
  }
  return true;
}

size_t cv_dibEncodeRows(const CvSurface& pixels, int firstLine, int lines, int bitCount, const RGBQUAD* table,
                        int colours, uint8_t* out, size_t outSize, bool topDown) {
  int w = pixels.width(), h = pixels.height();
  if (firstLine < 0 || lines < 0 || firstLine > h) return 0;
  if (lines > h - firstLine) lines = h - firstLine;
  size_t stride = cv_dibStride(w, bitCount);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return 0;
  if (bitCount <= 8 && (!table || colours < 1)) return 0;
  // A small buffer gets fewer whole rows rather than an error; the return value tells how many
  // bytes were filled.
  if (outSize / stride < static_cast<size_t>(lines)) lines = static_cast<int>(outSize / stride);
  auto nearest = [&](uint32_t v) {
    int best = 0;
    int64_t bestD = INT64_MAX;
    int r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    for (int i = 0; i < colours; ++i) {
      int dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
      int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
      // The strict comparison keeps the lowest index when two entries are equally near.
      if (d < bestD) bestD = d, best = i;
    }
    return best;
  };
  for (int k = 0; k < lines; ++k) {
    const uint32_t* src = pixels.row(topDown ? firstLine + k : h - 1 - (firstLine + k));
    uint8_t* row = out + static_cast<size_t>(k) * stride;
    // The 1- and 4-bit cases OR into the row, so it must start at zero; this also clears the
    // padding.
    std::memset(row, 0, stride);
    for (int x = 0; x < w; ++x) {
      uint32_t v = src[x];
      switch (bitCount) {
        case 1: if (nearest(v)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); break;
        case 4: row[x >> 1] |= static_cast<uint8_t>(nearest(v) << ((x & 1) ? 0 : 4)); break;
        case 8: row[x] = static_cast<uint8_t>(nearest(v)); break;
        default: cv_dibPutDirect(row, x, bitCount, v); break;
      }
    }
  }
  return static_cast<size_t>(lines) * stride;
}
