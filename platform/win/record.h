// Records that travel by address (CREATESTRUCT, MINMAXINFO, PAINTSTRUCT, DRAWITEMSTRUCT,
// ...) keep their 32-bit Win32 byte layouts: they are byte buffers written and read with
// these little-endian field accessors, never copies of C++ structs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline void cv_put8(unsigned char* p, size_t offset, uint32_t v) { p[offset] = static_cast<unsigned char>(v); }
inline void cv_put16(unsigned char* p, size_t offset, uint32_t v) {
  p[offset] = static_cast<unsigned char>(v);
  p[offset + 1] = static_cast<unsigned char>(v >> 8);
}
inline void cv_put32(unsigned char* p, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint32_t cv_get8(const unsigned char* p, size_t offset) { return p[offset]; }
inline uint32_t cv_get16(const unsigned char* p, size_t offset) { return p[offset] | p[offset + 1] << 8; }
inline uint32_t cv_get32(const unsigned char* p, size_t offset) {
  return static_cast<uint32_t>(p[offset]) | static_cast<uint32_t>(p[offset + 1]) << 8 |
         static_cast<uint32_t>(p[offset + 2]) << 16 | static_cast<uint32_t>(p[offset + 3]) << 24;
}
inline int32_t cv_getS32(const unsigned char* p, size_t offset) { return static_cast<int32_t>(cv_get32(p, offset)); }
inline int32_t cv_getS16(const unsigned char* p, size_t offset) { return static_cast<int16_t>(cv_get16(p, offset)); }
