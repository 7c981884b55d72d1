// Fuzz target: bytes from outside that the interface reads. The first byte picks the
// reader: 0 a .res file (bound to a module, then every kind of look-up), 1 a packed DIB
// (decoded, and made into a bitmap), 2 an icon or cursor image, 3 a metafile (played
// onto a memory DC), 5 a dialog template (DLGTEMPLATE or DLGTEMPLATEEX, parsed; the
// dialogs of a .res file are parsed too). Nothing may read outside the input, whatever
// it says.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/win/user.h"
#include "platform/res/res.h"
#include "platform/win/dlgtemplate.h"

namespace {

constexpr HMODULE kModule = 0x7C00;

void resFile(const uint8_t* p, size_t n) {
  if (!cv_resAttach(kModule, p, n)) return;
  char buf[64];
  for (UINT id : {0u, 1u, 15u, 16u, 100u, 4095u}) LoadStringA(kModule, id, buf, sizeof buf);
  for (unsigned id = 1; id < 8; ++id) {
    if (HBITMAP b = LoadBitmapA(kModule, MAKEINTRESOURCEA(id))) DeleteObject(b);
    if (HICON i = LoadIconA(kModule, MAKEINTRESOURCEA(id))) DestroyIcon(i);
    if (HCURSOR c = LoadCursorA(kModule, MAKEINTRESOURCEA(id))) DestroyCursor(c);
    HRSRC r = FindResourceA(kModule, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(RT_DIALOG));
    if (r) {
      const uint8_t* d = static_cast<const uint8_t*>(LockResource(LoadResource(kModule, r)));
      volatile uint8_t sum = 0;
      for (DWORD k = 0; k < SizeofResource(kModule, r); ++k) sum = static_cast<uint8_t>(sum + d[k]);
      CvDlgTemplate t;
      cv_dlgParse(d, SizeofResource(kModule, r), &t);
    }
  }
  cv_resDetach(kModule);
}

void dib(const uint8_t* p, size_t n) {
  CvDib info;
  const uint8_t* bits;
  size_t size;
  if (!cv_dibParsePacked(p, n, info, &bits, &size)) return;
  if (static_cast<uint64_t>(info.width) * info.height > (1u << 22)) return;  // memory, not safety
  CvSurface s;
  cv_dibDecode(info, bits, size, s);
}

void icon(const uint8_t* p, size_t n, bool isIcon) {
  if (HICON h = CreateIconFromResourceEx(p, static_cast<DWORD>(n), isIcon, 0x30000, 0, 0, 0)) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP b = CreateBitmap(40, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    DrawIcon(dc, 1, 1, h);
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
    DestroyIcon(h);
  }
}

void metafile(const uint8_t* p, size_t n) {
  HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(n), p);
  if (!m) return;
  HDC dc = CreateCompatibleDC(0);
  HBITMAP b = CreateBitmap(64, 64, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  PlayMetaFile(dc, m);
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  DeleteMetaFile(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The reader sees exactly the bytes after the selector, in a block of their own.
  std::vector<uint8_t> in(data + 1, data + size);
  const uint8_t* p = in.data();
  size_t n = in.size();
  switch (data[0] % 6) {
    case 0: resFile(p, n); break;
    case 1: dib(p, n); break;
    case 2: icon(p, n, true); break;
    case 3: icon(p, n, false); break;
    case 4: metafile(p, n); break;
    case 5: {
      CvDlgTemplate t;
      cv_dlgParse(p, n, &t);
      break;
    }
  }
  return 0;
}
