// Resources: the 32-bit .res layout, the resources bound to modules, and the look-ups.
//
// A .res file is a run of entries, each aligned to 4 bytes:
//   DWORD DataSize, DWORD HeaderSize
//   TYPE, NAME: 0xFFFF followed by a 16-bit ordinal, or a UTF-16 string ending in 0
//   (padding to 4 bytes from the entry's start)
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version, DWORD Characteristics
//   (padding up to HeaderSize) then DataSize bytes of data, padded to 4 bytes.
// The first entry of a 32-bit file is empty (sizes 0 and 32, type and name ordinal 0).
// A file is read whole or not at all: a header or data that runs past the end, a name
// without its end, or a size that does not add up refuses the file and binds nothing.
//
// Names compare case-insensitively; "#123" and numbers (MAKEINTRESOURCEA) are ordinals.
// Module 0 is the application instance (GetModuleHandleA(nullptr)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

using HRSRC = uint32_t;

// Resource types.
enum : WORD {
  RT_CURSOR = 1, RT_BITMAP = 2, RT_ICON = 3, RT_MENU = 4, RT_DIALOG = 5, RT_STRING = 6, RT_FONTDIR = 7,
  RT_FONT = 8, RT_ACCELERATOR = 9, RT_RCDATA = 10, RT_MESSAGETABLE = 11, RT_GROUP_CURSOR = 12,
  RT_GROUP_ICON = 14, RT_VERSION = 16
};

// One name or type: an ordinal, or a name kept in upper case (Windows-1252).
struct CvResId {
  bool ordinal = true;
  uint16_t number = 0;
  std::string name;
  bool operator==(const CvResId& o) const { return ordinal == o.ordinal && (ordinal ? number == o.number : name == o.name); }
};

struct CvResEntry {
  CvResId type, name;
  uint16_t language = 0, flags = 0;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  HRSRC handle = 0;  // given on the first FindResource
};

// A parsed resource image; owns a copy of its bytes unless it was told they stay.
class CvResFile {
 public:
  // Parses bytes; false (and the file left empty) for anything out of order.
  bool parse(const uint8_t* bytes, size_t size, bool copy = true);
  const std::vector<CvResEntry>& entries() const { return entries_; }
  std::vector<CvResEntry>& entries() { return entries_; }
  const CvResEntry* find(const CvResId& type, const CvResId& name) const;
  CvResEntry* find(const CvResId& type, const CvResId& name);

 private:
  std::vector<uint8_t> owned_;
  std::vector<CvResEntry> entries_;
};

// The id a call names: an ordinal (MAKEINTRESOURCEA or "#123") or a name.
CvResId cv_resId(const char* name);
// True when bytes start with the empty entry of a 32-bit .res file.
bool cv_resLooksLikeRes(const uint8_t* bytes, size_t size);

// Binds a resource image to a module (copied); false when it is not a valid .res.
// Images bound later are searched first.
bool cv_resAttach(HMODULE module, const uint8_t* bytes, size_t size);
// Called by the code that cv_resources() generates: bytes (static, never copied) belong
// to the ELF object that holds anchor; they are bound when that module is first searched.
void cv_resEmbed(const uint8_t* bytes, size_t size, const void* anchor);
// The bytes of a resource (type and name as the calls take them); false when missing.
bool cv_resFind(HINSTANCE module, const char* name, const char* type, const uint8_t** bytes, uint32_t* size);
// Drops what is bound to a module (tests, FreeLibrary of a data module).
void cv_resDetach(HMODULE module);

HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HRSRC FindResourceExA(HMODULE module, const char* type, const char* name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// A pointer to the resource's bytes (read-only), nullptr for a bad handle.
const void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resource);
// The string of id from the module's string table, as Windows-1252, cut to size - 1
// characters; returns the length copied (0 when there is none).
int LoadStringA(HINSTANCE module, UINT id, char* buffer, int size);
HBITMAP LoadBitmapA(HINSTANCE module, const char* name);

// Implemented with the module table (platform/module.cpp).
// A module that carries only resources, from a .res file at path; 0 when it is not one.
HMODULE cv_moduleLoadData(const std::string& path);
// The dlopen handle of a module (nullptr for data modules and bad handles).
void* cv_moduleNative(HMODULE module);
