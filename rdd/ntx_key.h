// NTX keys: how values become key bytes, and how key bytes compare.
//
// Every key is exactly the key length long:
//   character  the bytes, cut to the key length or padded with zero bytes;
//   numeric    printed with leading zeros to the key length with the key decimals
//              ("%0*d", or "%0*.*f" for decimals or floating values of 10 digits or
//              more), then, for a negative number, the first character replaced by ","
//              and every following digit x by the character 92 - x, so that negative
//              keys sort below positive ones and in reverse magnitude:
//              -1 in N(5) is ",,,,+", -12 is ",,,+*", -1.5 with 2 decimals in 6 is ",,+.',";
//   date       eight digits, year month day (eight blanks for the empty date);
//   logical    "T" or "F".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ntx {

void encodeCharacter(const char* text, size_t length, uint8_t* out, uint16_t keyLength);
// A floating value is rounded to the key decimals first; an integer value is printed as
// it is (with the key decimals when there are any). Minus zero is zero.
void encodeNumber(double value, bool floating, uint16_t keyLength, uint16_t keyDecimals, uint8_t* out);
void encodeDate(const char* yyyymmdd, uint8_t* out, uint16_t keyLength);
void encodeLogical(bool value, uint8_t* out, uint16_t keyLength);

// Compares a search key a (length la) with a page key b (length lb) as unsigned bytes
// over the shorter length. When those are equal and the lengths differ, the excess of
// the longer key is ignored when it is padding (blanks or zero bytes); otherwise the
// longer search key is greater, and a shorter search key counts as equal (a prefix)
// unless the comparison is exact, where it is smaller. An empty search key is smaller
// than any non-empty page key. Answers < 0, 0, > 0.
int compareKeys(const uint8_t* a, size_t la, const uint8_t* b, size_t lb, bool exact);

// Unsigned byte comparison of two keys of one length, eight bytes at a time (keys are
// short: a library call costs more than the comparison).
inline int compareBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; n; ++a, ++b, --n)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

}  // namespace ntx
