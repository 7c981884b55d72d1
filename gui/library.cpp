// Loading libraries from the language, and the library registry.
//
// The registry holds libraries loaded by name through SETRESOURCES: two parallel tables,
// the global atom of each name and its module handle, growing by 16 entries. LOADLIBRARY
// does not enter the registry, so FREELIBRARY of a handle from LOADLIBRARY leaves that
// library loaded: a module library that registered its symbols must stay.

#include <vector>

#include "gui/gui.h"
#include "platform/win32.h"
#include "vm/extend.h"
#include "vm/memory.h"

namespace {

struct Registry {
  std::vector<uint16_t> atoms;    // 0 = free slot
  std::vector<HMODULE> handles;
};

Registry s_registry;
HMODULE s_resources = 0;

int slotOfAtom(uint16_t atom) {
  for (size_t i = 0; i < s_registry.atoms.size(); ++i) {
    if (atom && s_registry.atoms[i] == atom) return static_cast<int>(i);
  }
  return -1;
}

void freeSlot(size_t slot) {
  const uint16_t atom = s_registry.atoms[slot];
  FreeLibrary(s_registry.handles[slot]);
  s_registry.handles[slot] = 0;
  s_registry.atoms[slot] = 0;
  GlobalDeleteAtom(atom);
}

void freeByName(const char* name) {
  int slot = slotOfAtom(GlobalFindAtomA(name));
  if (slot >= 0) freeSlot(static_cast<size_t>(slot));
}

// Loads a library through the registry: once per name.
HMODULE loadShared(const char* name) {
  uint16_t atom = GlobalAddAtomA(name);
  int slot = slotOfAtom(atom);
  if (slot >= 0) {
    GlobalDeleteAtom(atom);  // the registry already holds a reference to the name
    return s_registry.handles[slot];
  }
  HMODULE module = LoadLibraryA(name);
  size_t free = 0;
  while (free < s_registry.atoms.size() && s_registry.atoms[free]) ++free;
  if (free == s_registry.atoms.size()) {
    s_registry.atoms.resize(free + 16, 0);
    s_registry.handles.resize(free + 16, 0);
  }
  s_registry.atoms[free] = atom;
  s_registry.handles[free] = module;
  return module;
}

void freeLibrary() {
  if (const CvItem* name = cv_param(1, ITEM_STRING)) {
    freeByName(cv_itemGetCPtr(name));
  } else if (cv_param(1, ITEM_NUMERIC)) {
    HMODULE handle = static_cast<HMODULE>(cv_parnl(1));
    for (size_t i = 0; i < s_registry.handles.size(); ++i) {
      if (handle && s_registry.handles[i] == handle && s_registry.atoms[i]) {
        // The slot that holds the handle is the slot its name occupies: freed directly,
        // not through the name read back, which a 128-character buffer would cut (a
        // cut name finds no atom, and the library would stay loaded).
        freeSlot(i);
        break;
      }
    }
  }
  cv_ret();
}

}  // namespace

namespace {

// LOADLIBRARY's answer: the handle, 0 when it fails; a name holding a zero byte loads
// nothing (cut there it would name another library).
long loadLibrary() {
  const CvItem* name = cv_param(1, ITEM_STRING);
  if (name && !cv_itemGetCName(name)) return 0;
  return static_cast<long>(LoadLibraryA(cv_parc(1)));
}

}  // namespace

CV_FUNC(LOADLIBRARY) { cv_retnl(loadLibrary()); }
CV_FUNC(LOADLIB32) { cv_retnl(loadLibrary()); }
CV_FUNC(FREELIBRARY) { freeLibrary(); }
CV_FUNC(FREELIB32) { freeLibrary(); }

CV_FUNC(SETRESOURCES) {
  if (const CvItem* name = cv_param(1, ITEM_STRING)) {
    s_resources = cv_itemGetCName(name) ? loadShared(cv_itemGetCPtr(name)) : 0;
  } else if (cv_param(1, ITEM_NUMERIC)) {
    s_resources = static_cast<HMODULE>(cv_parnl(1));
  }
  cv_retnl(static_cast<long>(s_resources));
}

CV_FUNC(GETRESOURCES) { cv_retnl(static_cast<long>(s_resources ? s_resources : GetModuleHandleA(nullptr))); }

CV_FUNC(FREERESOURCES) {
  for (size_t i = 0; i < s_registry.atoms.size(); ++i) {
    if (s_registry.handles[i]) FreeLibrary(s_registry.handles[i]);
    if (s_registry.atoms[i]) GlobalDeleteAtom(s_registry.atoms[i]);
  }
  s_registry = Registry{};
  s_resources = 0;
  cv_ret();
}
