// The 32-bit byte layouts of the records that messages point to, and helpers that build
// and read them. Offsets are those of the 32-bit layouts, little-endian.
#pragma once

#include <string>

#include "platform/win/record.h"
#include "platform/win/types.h"

// CREATESTRUCT, 48 bytes: lpCreateParams 0, hInstance 4, hMenu 8, hwndParent 12, cy 16,
// cx 20, y 24, x 28, style 32, lpszName 36, lpszClass 40 (a pseudo-address, or an atom),
// dwExStyle 44.
constexpr size_t kCreateStructSize = 48;
struct CvCreateStruct {
  LPARAM createParams = 0;
  HINSTANCE instance = 0;
  uint32_t menu = 0;
  HWND parent = 0;
  int cy = 0, cx = 0, y = 0, x = 0;
  DWORD style = 0;
  std::string name;
  std::string className;
  DWORD exStyle = 0;
};
// False when lParam is no CREATESTRUCT.
bool cv_readCreateStruct(LPARAM lParam, CvCreateStruct* out);

// MINMAXINFO, 40 bytes: ptReserved 0, ptMaxSize 8, ptMaxPosition 16, ptMinTrackSize 24,
// ptMaxTrackSize 32 (each x then y).
constexpr size_t kMinMaxInfoSize = 40;
// WINDOWPOS, 28 bytes: hwnd 0, hwndInsertAfter 4, x 8, y 12, cx 16, cy 20, flags 24.
constexpr size_t kWindowPosSize = 28;
// NCCALCSIZE with wParam 0: a RECT, 16 bytes (left, top, right, bottom).
constexpr size_t kRectSize = 16;
// PAINTSTRUCT, 64 bytes: hdc 0, fErase 4, rcPaint 8, fRestore 24, fIncUpdate 28,
// rgbReserved 32.
constexpr size_t kPaintStructSize = 64;
// HELPINFO, 28 bytes: cbSize 0, iContextType 4, iCtrlId 8, hItemHandle 12,
// dwContextId 16, MousePos 20.
constexpr size_t kHelpInfoSize = 28;

inline void cv_putRect(unsigned char* p, size_t offset, const RECT& r) {
  cv_put32(p, offset, static_cast<uint32_t>(r.left));
  cv_put32(p, offset + 4, static_cast<uint32_t>(r.top));
  cv_put32(p, offset + 8, static_cast<uint32_t>(r.right));
  cv_put32(p, offset + 12, static_cast<uint32_t>(r.bottom));
}
inline RECT cv_getRect(const unsigned char* p, size_t offset) {
  return RECT{cv_getS32(p, offset), cv_getS32(p, offset + 4), cv_getS32(p, offset + 8), cv_getS32(p, offset + 12)};
}
