// The kernel services of the Win32-style interface that the GUI library uses beyond
// files and libraries: global memory, the last error and its texts, the module's file
// name, the version, the Windows folder, the current folder, free disk space, starting
// programs.
//
// Global memory: a block is a handle of kind Global (platform/win/handles.h) over bytes
// of its own; GlobalLock gives the block's pseudo-address (platform/win/address.h), the
// same for the life of the block, so code that reads or writes through it is bounds
// checked. A size the machine cannot give (more than kCvGlobalMax bytes) fails with 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"

enum : UINT {
  GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040, GMEM_DISCARDABLE = 0x0100,
  GMEM_DDESHARE = 0x2000, GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
};
constexpr uint32_t kCvGlobalMax = 0x40000000;  // 1 GiB

HGLOBAL GlobalAlloc(UINT flags, uint32_t bytes);
HGLOBAL GlobalReAlloc(HGLOBAL memory, uint32_t bytes, UINT flags);
// The block's pseudo-address (0 for a bad handle); counts the locks.
uint32_t GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);  // TRUE while locks remain
// 0 when the block was freed, the handle itself when it was not one.
HGLOBAL GlobalFree(HGLOBAL memory);
uint32_t GlobalSize(HGLOBAL memory);
UINT GlobalFlags(HGLOBAL memory);
// For natives: the bytes of a block (nullptr for a bad handle) and their count.
uint8_t* cv_globalBytes(HGLOBAL memory, uint32_t* size);
// A new block holding a copy of bytes (0 when it cannot be made).
HGLOBAL cv_globalFromBytes(const void* bytes, uint32_t size, UINT flags = GMEM_MOVEABLE);

// The last error of the calling code; the interface's calls that fail set it.
enum : DWORD {
  ERROR_SUCCESS = 0, ERROR_INVALID_FUNCTION = 1, ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3,
  ERROR_ACCESS_DENIED = 5, ERROR_INVALID_HANDLE = 6, ERROR_NOT_ENOUGH_MEMORY = 8, ERROR_BAD_FORMAT = 11,
  ERROR_OUTOFMEMORY = 14, ERROR_INVALID_PARAMETER = 87, ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_INVALID_NAME = 123, ERROR_MOD_NOT_FOUND = 126, ERROR_PROC_NOT_FOUND = 127,
  ERROR_ALREADY_EXISTS = 183, ERROR_FILENAME_EXCED_RANGE = 206, ERROR_INVALID_WINDOW_HANDLE = 1400,
  ERROR_INVALID_MENU_HANDLE = 1401, ERROR_INVALID_CURSOR_HANDLE = 1402, ERROR_INVALID_ACCEL_HANDLE = 1403,
  ERROR_WINDOW_OF_OTHER_THREAD = 1408, ERROR_CLASS_ALREADY_EXISTS = 1410, ERROR_CLASS_DOES_NOT_EXIST = 1411,
  ERROR_CANNOT_FIND_WND_CLASS = 1407, ERROR_INVALID_INDEX = 1413, ERROR_TLW_WITH_WSCHILD = 1406,
  ERROR_RESOURCE_NAME_NOT_FOUND = 1814, ERROR_RESOURCE_TYPE_NOT_FOUND = 1813,
};
DWORD GetLastError();
void SetLastError(DWORD code);

// FormatMessageA: only FORMAT_MESSAGE_FROM_SYSTEM (with FORMAT_MESSAGE_IGNORE_INSERTS)
// is served; the text of an unknown code is "Unknown error N.". Returns the length
// copied (the text is cut to size - 1 characters), 0 when nothing fits.
enum : DWORD {
  FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x0100, FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200,
  FORMAT_MESSAGE_FROM_STRING = 0x0400, FORMAT_MESSAGE_FROM_HMODULE = 0x0800,
  FORMAT_MESSAGE_FROM_SYSTEM = 0x1000,
};
DWORD FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer,
                     DWORD size, void* arguments);
// The system's text of an error code, whole.
std::string cv_errorText(DWORD code);

// The file a module was loaded from: the executable for the application's instance (0 or
// GetModuleHandleA(nullptr)), else the library's path. Cut to size - 1 characters;
// returns the length copied, 0 for an unknown module (ERROR_MOD_NOT_FOUND).
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
std::string cv_moduleFileName(HMODULE module);  // whole; "" when unknown

// Low byte the kernel's major release, next byte its minor release; the high bit set
// (a system of the consumer family, not the NT one).
DWORD GetVersion();

// The Windows folder: CV_WINDIR, else $XDG_CONFIG_HOME/corvina, else
// $HOME/.config/corvina (not created here; writers create it).
UINT GetWindowsDirectoryA(char* buffer, UINT size);
std::string cv_windowsFolder();

BOOL SetCurrentDirectoryA(const char* folder);

// Free space on the file system that holds root (any program name of a folder on it;
// empty: the current folder).
BOOL GetDiskFreeSpaceExA(const char* root, uint64_t* freeToCaller, uint64_t* total, uint64_t* free);

// Starts the program named by the first word of the command line with the other words
// as its arguments (blanks separate words, double quotes group them), found on the search
// path; no shell reads the line. Above 31 when it started; 2 when the program was not
// found, 11 when it could not be run, 0 for an empty line. The program runs on by itself.
UINT WinExec(const char* commandLine, UINT show);
