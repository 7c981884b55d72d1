// Global atoms: counted, case-insensitive names behind numbers 0xC000 and up.

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// Keeps atoms in a table where the slot index plus 0xC000 is the atom's number. Adding a known
// name raises its count and deleting lowers it; a slot at count 0 is free for another name. Slots
// are never erased, since that would shift the numbers of live atoms.
struct Atom {
  std::string name;
  int count;
};

constexpr uint16_t kFirstAtom = 0xC000;
std::vector<Atom> s_atoms;

}  // namespace

uint16_t GlobalFindAtomA(const char* name) {
  if (!name) return 0;
  for (size_t i = 0; i < s_atoms.size(); ++i) {
    if (s_atoms[i].count > 0 && strcasecmp(s_atoms[i].name.c_str(), name) == 0) {
      return static_cast<uint16_t>(kFirstAtom + i);
    }
  }
  return 0;
}

uint16_t GlobalAddAtomA(const char* name) {
  if (!name || !*name || std::strlen(name) > 255) return 0;
  if (uint16_t atom = GlobalFindAtomA(name)) {
    ++s_atoms[atom - kFirstAtom].count;
    return atom;
  }
  for (size_t i = 0; i < s_atoms.size(); ++i) {
    if (s_atoms[i].count == 0) {
      s_atoms[i] = {name, 1};
      return static_cast<uint16_t>(kFirstAtom + i);
    }
  }
  // 0x4000 slots fill the range exactly: the last index 0x3FFF gives 0xFFFF, and one more would
  // wrap round in 16 bits.
  if (s_atoms.size() >= 0x4000) return 0;
  s_atoms.push_back({name, 1});
  return static_cast<uint16_t>(kFirstAtom + s_atoms.size() - 1);
}

uint16_t GlobalDeleteAtom(uint16_t atom) {
  if (atom < kFirstAtom || atom - kFirstAtom >= static_cast<int>(s_atoms.size())) return atom;
  Atom& entry = s_atoms[atom - kFirstAtom];
  if (entry.count == 0) return atom;
  --entry.count;
  return 0;
}

UINT GlobalGetAtomNameA(uint16_t atom, char* buffer, int size) {
  if (atom < kFirstAtom || atom - kFirstAtom >= static_cast<int>(s_atoms.size()) || size <= 0) return 0;
  const Atom& entry = s_atoms[atom - kFirstAtom];
  if (entry.count == 0) return 0;
  // Leaves room for the terminator: with size 4, "Hello" is cut to "Hel" and 3 is returned.
  size_t n = entry.name.size() < static_cast<size_t>(size - 1) ? entry.name.size() : static_cast<size_t>(size - 1);
  std::memcpy(buffer, entry.name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}
