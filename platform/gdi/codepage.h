// Windows-1252, the ANSI code page every "A" text is in: bytes to Unicode and back.
#pragma once

#include <cstdint>

// 0x80-0x9F hold the typographic characters; the five holes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) and everything else map to the code point of the same number.
inline uint32_t cv_cp1252ToUnicode(uint8_t byte) {
  static constexpr uint16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return byte >= 0x80 && byte < 0xA0 ? k80[byte - 0x80] : byte;
}

// The byte of a code point, '?' for what the code page has not.
inline uint8_t cv_unicodeToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
  for (int b = 0x80; b < 0xA0; ++b)
    if (cv_cp1252ToUnicode(static_cast<uint8_t>(b)) == cp) return static_cast<uint8_t>(b);
  return '?';
}
