// Code pages: every "A" text is Windows-1252 (drawing, keyboard input, window texts);
// the OEM code page is 437. Characters a code page cannot hold become "?".
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"

inline constexpr UINT CP_ACP = 0, CP_OEMCP = 1, CP_UTF8 = 65001, CP_1252 = 1252, CP_437 = 437;
inline constexpr DWORD MB_PRECOMPOSED = 0x1;

// The Unicode code point of a byte of the code page (437 or 1252; CP_ACP is 1252,
// CP_OEMCP 437).
uint32_t cv_cpToUnicode(UINT codePage, unsigned char byte);
// The byte for a code point, or '?' when the code page has none.
unsigned char cv_cpFromUnicode(UINT codePage, uint32_t codePoint);
// Whole texts: UTF-16 (as read from templates) to Windows-1252, and UTF-8 both ways.
std::string cv_utf16To1252(const uint16_t* text, size_t count);
std::string cv_1252ToUtf8(const std::string& text);
std::string cv_utf8To1252(const std::string& text);

// The Win32 calls over the same tables (no surrogates: the code pages need none).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, uint16_t* out, int size);
int WideCharToMultiByte(UINT codePage, DWORD flags, const uint16_t* text, int count, char* out, int size,
                        const char* defaultChar, BOOL* usedDefault);
BOOL OemToCharA(const char* from, char* to);
BOOL CharToOemA(const char* from, char* to);
BOOL OemToCharBuffA(const char* from, char* to, DWORD count);
BOOL CharToOemBuffA(const char* from, char* to, DWORD count);
