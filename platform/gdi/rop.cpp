// Raster operations: the truth table of a ROP3 byte, turned into one row function per
// byte at compile time.
//
// Bit i of the operation byte is the result for pattern bit (i >> 2) & 1, source bit
// (i >> 1) & 1 and destination bit i & 1, so SRCCOPY's 0xCC is "S" and PATCOPY's 0xF0 is
// "P". The result is the OR of the minterms whose bit is set, taken bitwise on whole
// pixels; every one of the 256 codes comes out of that one loop.

#include <array>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace {

template <int Rop>
inline uint32_t ropPixel(uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  [&]<int... I>(std::integer_sequence<int, I...>) {
    ((r |= ((Rop >> I) & 1) ? (((I & 4) ? p : ~p) & ((I & 2) ? s : ~s) & ((I & 1) ? d : ~d)) : 0u), ...);
  }(std::make_integer_sequence<int, 8>{});
  return r & 0xFFFFFF;
}

template <int Rop>
void ropRow(uint32_t* d, const uint32_t* s, const uint32_t* p, int n) {
  for (int i = 0; i < n; ++i) d[i] = ropPixel<Rop>(p[i], s[i], d[i]);
}

template <int... R>
constexpr std::array<CvRopRow, 256> makeTable(std::integer_sequence<int, R...>) {
  return {&ropRow<R>...};
}

}  // namespace

const std::array<CvRopRow, 256> kCvRopRows = makeTable(std::make_integer_sequence<int, 256>{});

uint32_t cv_rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

uint8_t cv_rop2to3(int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
  // Mix mode bit (pen * 2 + dest) of rop2 - 1 is the result for that pen and dest bit.
  int table = rop2 - 1;
  uint8_t rop = 0;
  for (int i = 0; i < 8; ++i) {
    int p = (i >> 2) & 1, d = i & 1;
    if ((table >> (p * 2 + d)) & 1) rop |= static_cast<uint8_t>(1 << i);
  }
  return rop;
}
