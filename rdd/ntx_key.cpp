// Key encoding and comparison of NTX orders (rules in rdd/ntx_key.h).
#include "rdd/ntx_key.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/numround.h"

namespace ntx {

namespace {

// Copies the printed number to the key, turning a negative one into its sort form.
void finishNumber(const char* text, int printed, uint16_t keyLength, uint8_t* out) {
  const size_t n = printed < 0 ? 0 : static_cast<size_t>(printed);
  const bool negative = n > 0 && text[0] == '-';
  for (size_t i = 0; i < keyLength; ++i) {
    uint8_t c = i < n ? static_cast<uint8_t>(text[i]) : 0;
    if (negative && i < n) {
      if (i == 0) {
        c = ',';
      } else if (c >= '0' && c <= '9') {
        c = static_cast<uint8_t>(92 - c);
      }
    }
    out[i] = c;
  }
}

// Buffer for printed numbers: the widest double printed with the widest decimals.
constexpr size_t kNumberText = 640;

// What "%0*.*f" prints (with no decimal point when decimals is 0) for a value already
// rounded to its decimals whose scaled magnitude stays below 1e14, where the scaled
// double is within a hundredth of the integer it stands for: done by hand, as
// maintenance encodes a key per changed record and printf's floating path costs a
// thousand instructions. Answers the length, or -1 when the value is out of range.
int printFixed(double value, int width, int decimals, char* text) {
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals > 15 || !(std::fabs(value) < 1e15)) return -1;
  const double scaled = std::fabs(value) * kPowers[decimals];
  if (!(scaled < 1e14)) return -1;
  uint64_t n = static_cast<uint64_t>(std::llround(scaled));
  char digits[40];
  int d = 0;
  for (int i = 0; i < decimals; ++i) {
    digits[d++] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (decimals > 0) digits[d++] = '.';
  do {
    digits[d++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  const bool negative = value < 0 && std::llround(scaled) != 0;
  int length = 0;
  if (negative) text[length++] = '-';
  for (int pad = width - d - length; pad > 0; --pad) text[length++] = '0';
  while (d) text[length++] = digits[--d];
  return length;
}

}  // namespace

void encodeCharacter(const char* text, size_t length, uint8_t* out, uint16_t keyLength) {
  const size_t n = length < keyLength ? length : keyLength;
  std::memcpy(out, text, n);
  std::memset(out + n, 0, keyLength - n);
}

void encodeNumber(double value, bool floating, uint16_t keyLength, uint16_t keyDecimals, uint8_t* out) {
  char text[kNumberText];
  int printed;
  const int width = keyLength;
  const int decimals = keyDecimals;
  if (floating) {
    value = cv_numRound(value, decimals);
    if (value == 0) value = 0;  // minus zero sorts with zero
  }
  if ((printed = printFixed(value, width, decimals, text)) >= 0) {
    // done
  } else if (floating) {
    if (decimals > 0) {
      printed = std::snprintf(text, sizeof text, "%0*.*f", width, decimals, value);
    } else if (keyLength < 10 && std::fabs(value) < 9.2e18) {
      printed = std::snprintf(text, sizeof text, "%0*" PRId64, width, static_cast<int64_t>(value));
    } else {
      printed = std::snprintf(text, sizeof text, "%0*.0f", width, value);
    }
  } else if (decimals > 0) {
    printed = std::snprintf(text, sizeof text, "%0*.*f", width, decimals, value);
  } else {
    printed = std::snprintf(text, sizeof text, "%0*" PRId64, width, static_cast<int64_t>(value));
  }
  if (printed >= static_cast<int>(sizeof text)) printed = sizeof text - 1;
  finishNumber(text, printed, keyLength, out);
}

void encodeDate(const char* yyyymmdd, uint8_t* out, uint16_t keyLength) {
  encodeCharacter(yyyymmdd, 8, out, keyLength);
}

void encodeLogical(bool value, uint8_t* out, uint16_t keyLength) {
  const char c = value ? 'T' : 'F';
  encodeCharacter(&c, 1, out, keyLength);
}

int compareKeys(const uint8_t* a, size_t la, const uint8_t* b, size_t lb, bool exact) {
  if (lb == 0) return la == 0 ? 0 : 1;
  if (la == 0) return -1;
  const size_t common = la < lb ? la : lb;
  if (const int c = std::memcmp(a, b, common)) return c;
  if (la == lb) return 0;
  const uint8_t* rest = la > lb ? a + common : b + common;
  const size_t restLength = (la > lb ? la : lb) - common;
  for (size_t i = 0; i < restLength; ++i) {
    if (rest[i] != ' ' && rest[i] != 0) {
      if (la > lb) return 1;
      return exact ? -1 : 0;
    }
  }
  return 0;
}

}  // namespace ntx
