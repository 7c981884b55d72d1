// Dialog templates and accelerator tables from a module's resources (RT_DIALOG,
// RT_ACCELERATOR). The bytes are read with the same parser as templates in memory.
//
// An RT_ACCELERATOR resource is a run of 8-byte entries: flags 2, key 2, command 2,
// padding 2; the last entry has bit 0x80 in its flags.

#include <vector>

#include "platform/res/res.h"
#include "platform/win/dialog.h"
#include "platform/win/record.h"

namespace {

bool findTemplate(HINSTANCE instance, const char* name, CvDlgTemplate* t) {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  return cv_resFind(instance, name, MAKEINTRESOURCEA(RT_DIALOG), &bytes, &size) && cv_dlgParse(bytes, size, t);
}

}  // namespace

HWND CreateDialogParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM init) {
  CvDlgTemplate t;
  if (!findTemplate(instance, name, &t)) return 0;
  return cv_dlgCreate(instance, t, owner, proc, init, false);
}

int DialogBoxParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM init) {
  CvDlgTemplate t;
  if (!findTemplate(instance, name, &t)) return -1;
  HWND hwnd = cv_dlgCreate(instance, t, owner, proc, init, true);
  return hwnd ? cv_dlgRunModal(hwnd, owner) : -1;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name) {
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;
  if (!cv_resFind(instance, name, MAKEINTRESOURCEA(RT_ACCELERATOR), &bytes, &size)) return 0;
  std::vector<ACCEL> entries;
  for (uint32_t at = 0; at + 8 <= size; at += 8) {
    const uint32_t flags = cv_get16(bytes, at);
    entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), static_cast<WORD>(cv_get16(bytes, at + 2)),
                            static_cast<WORD>(cv_get16(bytes, at + 4))});
    if (flags & 0x80) break;
  }
  return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}
