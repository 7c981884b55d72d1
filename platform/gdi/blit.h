// Block transfers: one routine moves a rectangle of a source surface onto a DC through a
// ROP3 byte, with nearest-pixel stretching and mirroring, and the colour conversions
// between 1-bit and colour surfaces.
#pragma once

#include "platform/gdi/dc.h"

enum class CvSourceKind : uint8_t {
  Colour,  // pixels as they are
  Mono,    // 0 / 0xFFFFFF pixels of a 1-bit bitmap
  Raw,     // pixels as they are on any DC (masks)
};

struct CvBlitSource {
  const CvSurface* surface = nullptr;
  CvSourceKind kind = CvSourceKind::Colour;
  uint32_t bk = 0xFFFFFF;  // a colour source's background colour (device), for colour -> mono
  // The source rectangle in surface pixels; a negative width or height mirrors (the run
  // then goes from x leftwards: x, x - 1, ..., x + width + 1).
  int x = 0, y = 0, width = 0, height = 0;
};

// Transfers onto the device rectangle (x, y, width, height) of dc (negative sizes
// mirror). A source is needed only when the operation byte uses it.
bool cv_blit(CvDC* dc, int x, int y, int width, int height, const CvBlitSource* src, uint8_t rop);
// True when the operation byte's result depends on the source.
constexpr bool cv_ropUsesSource(uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
