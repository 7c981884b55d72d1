// Resources bound to modules, and the look-up calls.

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/win/codepage.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/artwork.h"
#include "platform/gdi/dib.h"
#include "platform/win/user.h"
#include "platform/res/res.h"
#include "platform/win/handles.h"
#include "platform/win/record.h"
#include "platform/win32.h"

namespace {

struct Embedded {
  const void* object;  // the link map of the ELF object holding the bytes
  const uint8_t* bytes;
  size_t size;
  bool bound = false;
};

// A found resource: which module image and entry.
struct Found {
  HMODULE module;
  const CvResEntry* entry;
};

std::vector<Embedded>& embedded() {
  static std::vector<Embedded> list;
  return list;
}

std::map<HMODULE, std::vector<std::unique_ptr<CvResFile>>>& images() {
  static std::map<HMODULE, std::vector<std::unique_ptr<CvResFile>>> map;
  return map;
}

HMODULE applicationModule() { return GetModuleHandleA(nullptr); }

const void* linkMapOf(HMODULE module) {
  void* dl = cv_moduleNative(module);
  if (!dl) return nullptr;
  struct link_map* lm = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0) return nullptr;
  return lm;
}

// Binds the embedded images that belong to module (once).
void bindEmbedded(HMODULE module) {
  const void* lm = nullptr;
  bool looked = false;
  for (Embedded& e : embedded()) {
    if (e.bound) continue;
    if (!looked) {
      lm = linkMapOf(module);
      looked = true;
    }
    if (!lm || e.object != lm) continue;
    auto file = std::make_unique<CvResFile>();
    if (file->parse(e.bytes, e.size, false)) images()[module].push_back(std::move(file));
    e.bound = true;
  }
}

const CvResEntry* lookup(HMODULE module, const CvResId& type, const CvResId& name, HMODULE* owner) {
  if (!module) module = applicationModule();
  bindEmbedded(module);
  auto it = images().find(module);
  if (it == images().end()) return nullptr;
  // Images bound later come first.
  for (auto f = it->second.rbegin(); f != it->second.rend(); ++f)
    if (const CvResEntry* e = (*f)->find(type, name)) {
      if (owner) *owner = module;
      return e;
    }
  return nullptr;
}

Found* foundOf(uint32_t handle) { return cv_handleAs<Found>(handle, CvHandleKind::Resource); }

}  // namespace

bool cv_resAttach(HMODULE module, const uint8_t* bytes, size_t size) {
  if (!module) module = applicationModule();
  auto file = std::make_unique<CvResFile>();
  if (!file->parse(bytes, size, true)) return false;
  images()[module].push_back(std::move(file));
  return true;
}

void cv_resEmbed(const uint8_t* bytes, size_t size, const void* anchor) {
  Dl_info info;
  struct link_map* lm = nullptr;
  if (!dladdr1(anchor, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) || !lm) return;
  embedded().push_back({lm, bytes, size});
}

void cv_resDetach(HMODULE module) {
  auto it = images().find(module);
  if (it == images().end()) return;
  for (auto& file : it->second)
    for (CvResEntry& e : file->entries())
      if (e.handle) delete static_cast<Found*>(cv_handleFree(e.handle, CvHandleKind::Resource));
  images().erase(it);
}

bool cv_resFind(HINSTANCE module, const char* name, const char* type, const uint8_t** bytes, uint32_t* size) {
  if (!name || !type) return false;
  const CvResEntry* e = lookup(module, cv_resId(type), cv_resId(name), nullptr);
  if (!e) return false;
  if (bytes) *bytes = e->data;
  if (size) *size = e->size;
  return true;
}

HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
  if (!name || !type) return 0;
  HMODULE owner = 0;
  auto* e = const_cast<CvResEntry*>(lookup(module, cv_resId(type), cv_resId(name), &owner));
  if (!e) return 0;
  if (!e->handle) e->handle = cv_handleNew(CvHandleKind::Resource, new Found{owner, e});
  return e->handle;
}

HRSRC FindResourceExA(HMODULE module, const char* type, const char* name, WORD language) {
  (void)language;  // one language per resource here
  return FindResourceA(module, name, type);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  (void)module;
  return foundOf(resource) ? resource : 0;
}

const void* LockResource(HGLOBAL resource) {
  Found* f = foundOf(resource);
  return f ? f->entry->data : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  (void)module;
  Found* f = foundOf(resource);
  return f ? f->entry->size : 0;
}

BOOL FreeResource(HGLOBAL resource) { return foundOf(resource) ? 1 : 0; }

int LoadStringA(HINSTANCE module, UINT id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  // Strings come in blocks of 16: block id / 16 + 1 holds string id at id % 16, each a
  // length word and that many UTF-16 units.
  const uint8_t* b;
  uint32_t n;
  if (!cv_resFind(module, MAKEINTRESOURCEA(id / 16 + 1), MAKEINTRESOURCEA(RT_STRING), &b, &n)) return 0;
  size_t at = 0;
  for (UINT k = 0; k < id % 16; ++k) {
    if (at + 2 > n) return 0;
    at += 2 + 2 * size_t(cv_get16(b, at));
  }
  if (at + 2 > n) return 0;
  size_t len = cv_get16(b, at);
  at += 2;
  if (len > (n - at) / 2) return 0;  // a length that runs past the block
  int out = 0;
  for (size_t i = 0; i < len && out < size - 1; ++i) buffer[out++] = static_cast<char>(cv_cpFromUnicode(CP_1252, cv_get16(b, at + 2 * i)));
  buffer[out] = '\0';
  return out;
}

HBITMAP LoadBitmapA(HINSTANCE module, const char* name) {
  if (!name) return 0;
  const uint8_t* b;
  uint32_t n;
  if (!cv_resFind(module, name, MAKEINTRESOURCEA(RT_BITMAP), &b, &n)) {
    if (!module) return cv_builtinBitmap(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    return 0;
  }
  CvDib dib;
  const uint8_t* bits;
  size_t bitsSize;
  if (!cv_dibParsePacked(b, n, dib, &bits, &bitsSize)) return 0;
  CvSurface pixels;
  if (!cv_dibDecode(dib, bits, bitsSize, pixels)) return 0;
  // A two-colour black and white image becomes a monochrome bitmap, anything else colour.
  bool mono = dib.bitCount == 1 && dib.colours == 2 &&
              ((cv_dibColour(dib, 0) == 0 && cv_dibColour(dib, 1) == 0xFFFFFF) ||
               (cv_dibColour(dib, 0) == 0xFFFFFF && cv_dibColour(dib, 1) == 0));
  HBITMAP h = CreateBitmap(dib.width, dib.height, 1, mono ? 1 : 32, nullptr);
  auto* bmp = cv_gdiAs<CvBitmap>(h, CvHandleKind::Bitmap);
  if (!bmp) return 0;
  if (bmp->mono())
    for (int y = 0; y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x)
        pixels.row(y)[x] = cv_gdiDeviceColor(cv_colorref(pixels.row(y)[x]), nullptr, true);
  bmp->pixels = std::move(pixels);
  return h;
}
