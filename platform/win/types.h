// The basic types of the Win32-style interface, shared by the window system and GDI.
//
// Everything a program can see is a 32-bit number: handles come from one handle table
// (platform/win/handles.h), addresses from the pseudo-address registry
// (platform/win/address.h), procedures from the procedure registry
// (platform/win/procs.h). Message parameters are 32 bits: wParam unsigned, lParam and
// results signed. Records keep their 32-bit byte layouts (platform/win/record.h).
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using WPARAM = uint32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

// Handles: numbers from the handle table (module handles keep their own numbering).
using HANDLE = uint32_t;
using HWND = uint32_t;
using HMENU = uint32_t;
using HDC = uint32_t;
using HGDIOBJ = uint32_t;
using HPEN = uint32_t;
using HBRUSH = uint32_t;
using HFONT = uint32_t;
using HBITMAP = uint32_t;
using HPALETTE = uint32_t;
using HRGN = uint32_t;
using HICON = uint32_t;
using HCURSOR = uint32_t;
using HACCEL = uint32_t;
using HGLOBAL = uint32_t;
using HDROP = uint32_t;
using HMETAFILE = uint32_t;
using HINSTANCE = uint32_t;
using HMODULE = uint32_t;

// Procedure values: handles from the procedure registry, each of one kind.
using WNDPROC = uint32_t;
using DLGPROC = uint32_t;
using TIMERPROC = uint32_t;

struct POINT {
  LONG x, y;
};
struct SIZE {
  LONG cx, cy;
};
// Right and bottom are outside the rectangle.
struct RECT {
  LONG left, top, right, bottom;
};

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}
constexpr BYTE GetRValue(COLORREF c) { return c & 0xFF; }
constexpr BYTE GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr BYTE GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

constexpr WORD LOWORD(uint32_t v) { return v & 0xFFFF; }
constexpr WORD HIWORD(uint32_t v) { return (v >> 16) & 0xFFFF; }
constexpr DWORD MAKELONG(unsigned low, unsigned high) { return (low & 0xFFFF) | (high & 0xFFFF) << 16; }
constexpr LPARAM MAKELPARAM(int low, int high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
// Coordinates in lParam are signed 16-bit halves.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }
