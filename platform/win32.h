// The project's own declarations of the Win32 subset the run-time uses. Handles are
// small 32-bit numbers issued by this layer, so they travel through the language as
// plain numbers. Constants follow the values the run-time's definition gives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel.h"
#include "platform/win/types.h"

using FARPROC = void (*)();

// Message box styles and answers.
enum : UINT {
  MB_OK = 0x00,
  MB_OKCANCEL = 0x01,
  MB_YESNO = 0x04,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Colour dialog flags.
enum : DWORD { CC_RGBINIT = 0x01, CC_FULLOPEN = 0x02, CC_ENABLEHOOK = 0x10 };

using LPCCHOOKPROC = uintptr_t (*)(HWND, UINT, uintptr_t, intptr_t);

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

// Boxes and dialogs, served by the display backend.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
BOOL ChooseColorA(CHOOSECOLORA* choose);
BOOL MessageBeep(UINT type);
HWND GetActiveWindow();

// Global atoms: counted, case-insensitive names behind 16-bit numbers (0xC000..0xFFFF).
uint16_t GlobalAddAtomA(const char* name);
uint16_t GlobalFindAtomA(const char* name);
uint16_t GlobalDeleteAtom(uint16_t atom);
UINT GlobalGetAtomNameA(uint16_t atom, char* buffer, int size);
