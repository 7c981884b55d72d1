// Reading the header and the field descriptors of a DBF file (rdd/dbf.h has the
// layout): every value that becomes an offset or a length is checked here, before the
// driver uses it.
#include <cstring>

#include "rdd/dbf.h"

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool cv_dbfParseHeader(const uint8_t* h, CvDbfHeader* out) {
  if (h[0] != 0x03 && h[0] != 0x83) return false;
  out->hasMemo = h[0] == 0x83;
  std::memcpy(out->date, h + 1, 3);
  out->count = le32(h + 4);
  out->headerLength = le16(h + 8);
  out->recordLength = le16(h + 10);
  out->flags = h[28];
  return true;
}

int cv_dbfParseFields(const uint8_t* bytes, size_t span, const CvDbfHeader& header, CvDbfFieldDesc* out,
                      bool* hasMemo) {
  // The descriptors end at the 0x0D terminator; what follows it up to the header
  // length is not a descriptor.
  size_t count = 0;
  while (count * 32 < span && bytes[count * 32] != 0x0D) {
    if ((count + 1) * 32 > span) return -1;
    ++count;
  }
  if (count == 0 || count > CV_DBF_MAXFIELDS || count * 32 >= span) return -1;
  uint32_t offset = 1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* d = bytes + i * 32;
    CvDbfFieldDesc& f = out[i];
    std::memcpy(f.name, d, 11);
    f.name[11] = '\0';
    f.length = d[16];
    f.decimals = 0;
    switch (d[11]) {
      case 'C':
        f.type = ITEM_STRING;
        f.length = static_cast<uint16_t>(d[16] | d[17] << 8);
        if (f.length == 0) return -1;
        break;
      case 'D':
        f.type = ITEM_DATE;
        if (d[16] != 8) return -1;
        break;
      case 'L':
        f.type = ITEM_LOGICAL;
        if (d[16] != 1) return -1;
        break;
      case 'M':
        f.type = ITEM_MEMO;
        if (d[16] != 10) return -1;
        *hasMemo = true;
        break;
      case 'N':
        f.type = ITEM_DOUBLE;
        f.decimals = d[17];
        // Decimals need a digit and the point beside them (a width of at least 1 left).
        if (d[16] < 1 || d[16] > 20 || (d[17] > 0 && d[17] >= d[16] - 1)) return -1;
        break;
      default:
        return -1;
    }
    f.offset = offset;
    offset += f.length;
  }
  if (offset != header.recordLength) return -1;
  return static_cast<int>(count);
}
