// The project's own declarations of the Win32 subset the run-time uses. Handles are
// small 32-bit numbers issued by this layer, so they travel through the language as
// plain numbers. Constants follow the values the run-time's definition gives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "platform/win/codepage.h"
#include "platform/win/types.h"
#include "platform/win/user.h"

using FARPROC = void (*)();

// Colour dialog flags.
enum : DWORD { CC_RGBINIT = 0x01, CC_FULLOPEN = 0x02, CC_ENABLEHOOK = 0x10 };

// A hook procedure handle (platform/win/procs.h, kind Hook).
using LPCCHOOKPROC = uint32_t;

struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  const char* lpTemplateName;
};

// Modules: ELF shared objects behind 32-bit handles above 32.
HMODULE LoadLibraryA(const char* name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* name);
HMODULE GetModuleHandleA(const char* name);  // none: the process image
// The path a library module was loaded from ("" for the process image and bad handles).
std::string cv_modulePath(HMODULE module);

// The colour dialog (the message boxes are in platform/win/user.h).
BOOL ChooseColorA(CHOOSECOLORA* choose);

// Global atoms: counted, case-insensitive names behind 16-bit numbers (0xC000..0xFFFF).
uint16_t GlobalAddAtomA(const char* name);
uint16_t GlobalFindAtomA(const char* name);
uint16_t GlobalDeleteAtom(uint16_t atom);
UINT GlobalGetAtomNameA(uint16_t atom, char* buffer, int size);
