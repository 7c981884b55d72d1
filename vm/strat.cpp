/*
 * Finds a byte string by letting memchr jump to each candidate first byte and memcmp check the
 * rest.
 */
#include "vm/strat.h"

#include <cstring>

uint32_t cv_strAt(const char* sub, uint32_t subLength, const char* text, uint32_t textLength) {
  if (subLength == 0 || subLength > textLength) return 0;
  const char* const last = text + (textLength - subLength);  // last possible start
  const char first = sub[0];
  for (const char* p = text; p <= last; ++p) {
    p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
    if (!p) return 0;
    // "lo" in "hello" matches at offset 3, so the result is 4.
    if (std::memcmp(p + 1, sub + 1, subLength - 1) == 0) return static_cast<uint32_t>(p - text) + 1;
  }
  return 0;
}
