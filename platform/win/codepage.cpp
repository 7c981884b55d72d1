// Code pages 1252 and 437, and the conversions over them.

#include "platform/win/codepage.h"

namespace {

// Code points of bytes 0x80 - 0x9F of Windows-1252 (0xA0 - 0xFF are Latin-1). The five
// unassigned bytes keep their own value, as the system's own conversion does.
constexpr uint16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code points of bytes 0x80 - 0xFF of code page 437.
constexpr uint16_t k437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Every other code page value falls through to the 1252 path in both lookups.
bool isOem(UINT codePage) { return codePage == CP_OEMCP || codePage == CP_437; }

}  // namespace

uint32_t cv_cpToUnicode(UINT codePage, unsigned char byte) {
  if (byte < 0x80) return byte;
  if (isOem(codePage)) return k437High[byte - 0x80];
  // From 0xA0 up the byte is its own code point, so the table stops at 0x9F: 0x80 gives 0x20AC,
  // while 0xE9 stays 0xE9.
  return byte < 0xA0 ? k1252High[byte - 0x80] : byte;
}

unsigned char cv_cpFromUnicode(UINT codePage, uint32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (isOem(codePage)) {
    // The reverse lookup is a linear search, and the index gives the byte: 0x00E9 sits at index 2,
    // so it becomes 0x82.
    for (int i = 0; i < 128; ++i) {
      if (k437High[i] == cp) return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
  }
  // The Latin-1 range is answered without the table. Values 0x80 to 0x9F must still go through it:
  // 0x81 is found there and survives a round trip, while 0x80 is absent and becomes '?'.
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (k1252High[i] == cp) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

std::string cv_utf16To1252(const uint16_t* text, size_t count) {
  std::string out;
  out.reserve(count);
  // Each UTF-16 unit is converted by itself, so a surrogate pair comes out as two question marks.
  for (size_t i = 0; i < count; ++i) out += static_cast<char>(cv_cpFromUnicode(CP_1252, text[i]));
  return out;
}

std::string cv_1252ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    const uint32_t cp = cv_cpToUnicode(CP_1252, c);
    // Three bytes are enough, since the highest code point in the 1252 table is 0x2122. Byte 0x80
    // is 0x20AC and is written as E2 82 AC.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string cv_utf8To1252(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = '?';
    size_t n = 1;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    // A lead byte that matched no pattern (a stray continuation byte, or 0xF8 and above) still has
    // n at 1 and fails here. Longer sequences must fit in the text before their bytes are read.
    bool ok = n == 1 ? c < 0x80 : i + n <= text.size();
    // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives 0xE9.
    for (size_t k = 1; ok && k < n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      else cp = cp << 6 | (d & 0x3F);
    }
    // A broken sequence costs one '?' and one byte, so what follows is decoded afresh: E2 41
    // becomes "?A".
    if (!ok) {
      cp = '?';
      n = 1;
    }
    out += static_cast<char>(cv_cpFromUnicode(CP_1252, cp));
    i += n;
  }
  return out;
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int count, uint16_t* out, int size) {
  if (!text) return 0;
  // A negative count means the text ends with a zero, and that zero is then converted and counted
  // as well.
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
    ++count;  // the terminator too
  }
  // Size 0 asks for the room needed. One byte always makes one unit, so the count is the answer,
  // and it comes before the buffer check so that out may be null.
  if (size == 0) return count;
  // A buffer that is too small gets nothing at all, not a shortened text.
  if (!out || size < count) return 0;
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<uint16_t>(cv_cpToUnicode(codePage, static_cast<unsigned char>(text[i])));
  }
  return count;
}

int WideCharToMultiByte(UINT codePage, DWORD, const uint16_t* text, int count, char* out, int size,
                        const char*, BOOL* usedDefault) {
  if (!text) return 0;
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
    ++count;
  }
  // Cleared before the size query returns, so a query reports no substitution whatever the text
  // holds.
  if (usedDefault) *usedDefault = 0;
  if (size == 0) return count;
  if (!out || size < count) return 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char b = cv_cpFromUnicode(codePage, text[i]);
    // A '?' counts as a substitution only if the source unit was not itself a question mark.
    if (b == '?' && text[i] != '?' && usedDefault) *usedDefault = 1;
    out[i] = static_cast<char>(b);
  }
  return count;
}

BOOL OemToCharBuffA(const char* from, char* to, DWORD count) {
  if (!from || !to) return 0;
  for (DWORD i = 0; i < count; ++i) {
    to[i] = static_cast<char>(cv_cpFromUnicode(CP_1252, cv_cpToUnicode(CP_437, static_cast<unsigned char>(from[i]))));
  }
  return 1;
}

BOOL CharToOemBuffA(const char* from, char* to, DWORD count) {
  if (!from || !to) return 0;
  for (DWORD i = 0; i < count; ++i) {
    to[i] = static_cast<char>(cv_cpFromUnicode(CP_437, cv_cpToUnicode(CP_1252, static_cast<unsigned char>(from[i]))));
  }
  return 1;
}

BOOL OemToCharA(const char* from, char* to) {
  if (!from || !to) return 0;
  DWORD n = 0;
  while (from[n]) ++n;
  // The extra one carries the terminator, which maps to itself.
  OemToCharBuffA(from, to, n + 1);
  return 1;
}

BOOL CharToOemA(const char* from, char* to) {
  if (!from || !to) return 0;
  DWORD n = 0;
  while (from[n]) ++n;
  CharToOemBuffA(from, to, n + 1);
  return 1;
}
