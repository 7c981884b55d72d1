// Device-independent bitmaps: reading and writing the packed DIB layout.
//
// A packed DIB (a .bmp file without its 14-byte file header, a bitmap resource, the
// library's DIB blocks) is:
//   header: BITMAPINFOHEADER (biSize 40, or the larger versions 52/56/108/124, read as
//     40) or BITMAPCOREHEADER (bcSize 12: 16-bit width, height, planes, bit count)
//   BI_BITFIELDS masks: three DWORDs after a 40-byte header (inside the larger headers)
//   colour table: biClrUsed entries (0: 2, 16, 256 for 1, 4, 8 bits, none above),
//     RGBQUAD (4 bytes) each, or RGBTRIPLE (3 bytes) after a core header
//   bits: rows of width * bits bits padded to 4 bytes, bottom row first unless the height
//     is negative; BI_RLE8 / BI_RLE4 runs for 8 and 4 bits.
// Every reader below checks each size against the bytes it was given: a short or lying
// DIB is refused whole and never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

struct CvDib {
  int width = 0, height = 0;  // height > 0
  bool topDown = false;
  int bitCount = 0;           // 1, 4, 8, 16, 24, 32
  DWORD compression = BI_RGB;
  int colours = 0;            // entries in the colour table
  RGBQUAD table[256]{};
  uint32_t masks[3]{};        // 16 and 32 bits (BI_BITFIELDS, or the defaults)
  size_t headerSize = 0;      // header + masks + colour table, in bytes
  size_t stride = 0;          // bytes per row (uncompressed)
  size_t imageSize = 0;       // bytes of bits the image needs (RLE: biSizeImage)
};

// Reads the header and colour table from the first avail bytes of header (avail: what is
// known to be readable; SIZE_MAX-like values for callers that trust their pointer).
// usage DIB_PAL_COLORS takes the table as 16-bit indexes into pal (null: the default
// palette). False when anything is out of range.
bool cv_dibParseHeader(const void* header, size_t avail, UINT usage, const struct CvPalette* pal, CvDib& dib);
// A packed DIB of size bytes: its header and where its bits start.
bool cv_dibParsePacked(const void* data, size_t size, CvDib& dib, const uint8_t** bits, size_t* bitsSize);
// The packed DIB of a .bmp file (the 14-byte file header: "BM", the file size, 4 reserved
// bytes, the offset of the bits): the bits are taken at that offset when it lies after
// the colour table (a gap is closed), right after the table when it is 0 or impossible;
// the file size field is not trusted. False for what is not a whole bitmap.
bool cv_dibFromBmpFile(const uint8_t* file, size_t size, std::vector<uint8_t>& packed);
// Decodes bits (bitsSize bytes) into a surface of dib.width x dib.height, top row first.
// Rows beyond what the bits hold stay white for RLE; uncompressed data must be whole.
bool cv_dibDecode(const CvDib& dib, const uint8_t* bits, size_t bitsSize, CvSurface& out);
// Decodes only rows [first, first + count) of the image (bottom-up numbering, as
// SetDIBits counts scan lines) into out, which has the image's size.
bool cv_dibDecodeLines(const CvDib& dib, const uint8_t* bits, size_t bitsSize, int first, int count,
                       CvSurface& out);
// Encodes scan lines [firstLine, firstLine + lines) of pixels as bitCount-bit rows
// (numbered from the bottom row, or from the top one when topDown), table entries for
// 1/4/8 bits chosen as the nearest colours of table[colours]; returns the bytes written
// (0: bad format).
size_t cv_dibEncodeRows(const CvSurface& pixels, int firstLine, int lines, int bitCount, const RGBQUAD* table,
                        int colours, uint8_t* out, size_t outSize, bool topDown = false);
// The colour table GetDIBits gives for 1, 4 and 8 bits (black and white; the 16 VGA
// colours; a 6x6x6 cube and 40 greys); returns the number of entries.
int cv_dibDefaultTable(int bitCount, RGBQUAD* table);
// Colour-table entry i as XRGB (0 outside the table).
inline uint32_t cv_dibColour(const CvDib& dib, int i) {
  if (i < 0 || i >= dib.colours) return 0;
  return uint32_t(dib.table[i].rgbRed) << 16 | uint32_t(dib.table[i].rgbGreen) << 8 | dib.table[i].rgbBlue;
}
// Stores pixel x (XRGB) of a 16-bit (5-5-5), 24-bit (B, G, R) or 32-bit (B, G, R, 0) row.
inline void cv_dibPutDirect(uint8_t* row, int x, int bitCount, uint32_t v) {
  switch (bitCount) {
    case 16: {
      uint32_t c = ((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 3) & 0x1F);
      row[2 * x] = c & 0xFF;
      row[2 * x + 1] = static_cast<uint8_t>(c >> 8);
      break;
    }
    case 24:
      row[3 * x] = v & 0xFF;
      row[3 * x + 1] = (v >> 8) & 0xFF;
      row[3 * x + 2] = (v >> 16) & 0xFF;
      break;
    default:
      for (int k = 0; k < 4; ++k) row[4 * x + k] = k < 3 ? static_cast<uint8_t>(v >> (8 * k)) : 0;
      break;
  }
}
// The row size in bytes of a DIB row.
constexpr size_t cv_dibStride(int width, int bitCount) {
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}
// The largest side a DIB may have (larger ones are refused rather than allocated).
constexpr int kCvDibMaxSide = 16384;
