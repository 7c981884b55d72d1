// Module registration, the dynamic symbol table and the two append-only registries.

#include "vm/symbol.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "vm/memory.h"

namespace {

CvModule* s_moduleFirst = nullptr;
CvModule* s_moduleLast = nullptr;

// The dynamic table: pointers in descending unsigned byte order of the names.
CvDynSymbol** s_table = nullptr;
uint32_t s_count = 0;
// After a failed search, the slot where the missing name belongs; after a hit, the slot of the
// match. cv_dynsymNew inserts here, so no other search may run between its own search and the
// insertion.
uint32_t s_lastIndex = 0;

// Append-only registry: handle -> dynamic symbol. Handle 0 is never issued.
std::vector<CvDynSymbol*> s_byHandle{nullptr};

// Append-only registry of native functions: handle -> function, and its reverse.
std::vector<CvFunc> s_funcs{nullptr};
std::unordered_map<CvFunc, uint32_t> s_funcHandles;

CvSymbol* s_startSymbol = nullptr;

// Run-time records whose name was later given a function by a module's record.
std::vector<CvSymbol*> s_replaced;

bool hasAny(uint8_t scope, uint8_t bits) { return (scope & bits) != 0; }

}  // namespace

// ---------------------------------------------------------------- modules

CvModule* cv_moduleNew(CvSymbol* table, uint16_t count) {
  auto* module = static_cast<CvModule*>(cv_xgrab(sizeof(CvModule)));
  module->symbols = table;
  module->count = count;
  module->next = nullptr;
  module->flags = 0;
  cv_moduleAppend(module);
  return module;
}

// The module record and the dynamic entries point into the caller's table instead of copying it,
// so the table must stay in place as long as they are used.
void cv_vmProcessSymbols(CvSymbol* table, uint16_t count) {
  CvModule* module = cv_moduleNew(table, count);

  for (uint16_t i = 0; i < count; ++i) {
    CvSymbol* symbol = &table[i];
    const uint8_t scope = symbol->scope;
    module->flags |= scope;
    // The first match wins and later ones are ignored. Scope 0x04 qualifies, while 0x0C does not
    // because it also carries the INIT bit 0x08.
    if (!s_startSymbol && hasAny(scope, CV_FS_FIRST) && !hasAny(scope, CV_FS_INIT | CV_FS_EXIT)) {
      s_startSymbol = symbol;
    }
    if (cv_symbolEntersTable(scope)) {
      cv_dynsymNew(symbol);
    }
  }
}

CvModule* cv_moduleFirst() { return s_moduleFirst; }

void cv_moduleAppend(CvModule* module) {
  if (s_moduleLast) s_moduleLast->next = module; else s_moduleFirst = module;
  s_moduleLast = module;
}

// Frees the module records only; the symbol tables they point to belong to whoever registered
// them.
void cv_moduleReleaseAll() {
  CvModule* module = s_moduleFirst;
  while (module) {
    CvModule* next = module->next;
    cv_xfree(module);
    module = next;
  }
  s_moduleFirst = s_moduleLast = nullptr;
}

// A module may name a function that a later module defines, and its record then has no function at
// registration. This pass therefore has to run after the modules are registered, when the shared
// dynamic symbol has received the function.
void cv_vmLinkSymbols() {
  for (CvModule* module = s_moduleFirst; module; module = module->next) {
    for (uint16_t i = 0; i < module->count; ++i) {
      CvSymbol* symbol = &module->symbols[i];
      if (symbol->scope == CV_FS_PUBLIC && !symbol->value.function && symbol->dynsym && symbol->dynsym->function) {
        symbol->value.function = symbol->dynsym->function;
      }
    }
  }
}

CvSymbol* cv_vmStartSymbol() { return s_startSymbol; }
void cv_vmSetStartSymbol(CvSymbol* symbol) { s_startSymbol = symbol; }

// ---------------------------------------------------------------- dynamic table

static int compareNames(const char* a, const char* b) {
  return std::strcmp(a, b);  // strcmp compares as unsigned char
}

// Binary search over descending names, so the usual directions are swapped. On a miss s_lastIndex
// is the insertion slot: with "C", "A" in the table, searching "B" first meets "A" and sets hi to
// 1, then meets "C" and sets lo to 1, leaving 1, which gives "C", "B", "A".
CvDynSymbol* cv_dynsymFindExact(const char* name) {
  if (s_count == 0) {
    s_lastIndex = 0;
    return nullptr;
  }
  uint32_t lo = 0, hi = s_count, mid = s_count / 2;
  s_lastIndex = mid;
  while (hi > lo) {
    int cmp = compareNames(s_table[mid]->symbol->name, name);
    if (cmp == 0) {
      s_lastIndex = mid;
      return s_table[mid];
    }
    if (cmp < 0) {  // entry name less than the key: the key lies before it
      hi = mid;
      s_lastIndex = mid;
    } else {
      lo = mid + 1;
      s_lastIndex = mid + 1;
    }
    mid = lo + (hi - lo) / 2;
  }
  return nullptr;
}

// Enters a record under its name, or links it to the entry that already has that name. The entry
// keeps the first function it receives; a later record with another function is linked but does
// not replace it.
CvDynSymbol* cv_dynsymNew(CvSymbol* symbol) {
  CvDynSymbol* found = cv_dynsymFindExact(symbol->name);
  // The run-time scope 0xFF contains these bits too, so a record made by cv_symbolNew does not
  // supply a function.
  const bool functionScope = !hasAny(symbol->scope, CV_FS_STATIC | CV_FS_INIT | CV_FS_EXIT);
  if (found) {
    if (functionScope && !found->function && symbol->value.function) {
      // A run-time record that gives way stays valid (code may still name it) and is
      // freed with the table.
      if (found->symbol && found->symbol->scope == CV_FS_RUNTIME) s_replaced.push_back(found->symbol);
      found->function = symbol->value.function;
      found->symbol = symbol;
      found->calls = found->time = found->recursion = 0;
    }
    symbol->dynsym = found;
    return found;
  }
  auto* dynsym = static_cast<CvDynSymbol*>(cv_xgrab(sizeof(CvDynSymbol)));
  dynsym->area = 0;
  dynsym->memvar = 0;
  dynsym->symbol = symbol;
  dynsym->function = functionScope ? symbol->value.function : nullptr;
  dynsym->calls = dynsym->time = dynsym->recursion = 0;
  // The size before the push is the new handle. Slot 0 holds the null placeholder, so the first
  // symbol gets 1. Table slots shift on insertion, but handles do not.
  dynsym->handle = static_cast<uint32_t>(s_byHandle.size());
  s_byHandle.push_back(dynsym);

  const uint32_t at = s_lastIndex;
  s_table = static_cast<CvDynSymbol**>(s_table ? cv_xrealloc(s_table, sizeof(CvDynSymbol*) * (s_count + 1))
                                               : cv_xgrab(sizeof(CvDynSymbol*)));
  // The ranges overlap, which memmove allows. Appending at the end moves zero bytes.
  std::memmove(&s_table[at + 1], &s_table[at], sizeof(CvDynSymbol*) * (s_count - at));
  s_table[at] = dynsym;
  ++s_count;
  symbol->dynsym = dynsym;
  return dynsym;
}

// Null, an empty name or a leading blank all give "". Bytes outside a-z are copied unchanged,
// whatever the locale.
void cv_dynsymNormalize(const char* name, char out[64]) {
  int n = 0;
  if (name) {
    while (n < 63 && name[n] && name[n] != ' ' && name[n] != '\t') {
      char c = name[n];
      out[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      ++n;
    }
  }
  out[n] = '\0';
}

CvDynSymbol* cv_dynsymFind(const char* name) {
  char buffer[64];
  cv_dynsymNormalize(name, buffer);
  return cv_dynsymFindExact(buffer);
}

CvDynSymbol* cv_dynsymGet(const char* name) {
  char buffer[64];
  cv_dynsymNormalize(name, buffer);
  CvDynSymbol* found = cv_dynsymFindExact(buffer);
  if (found) return found;
  // The buffer is on the stack, so the new record needs the private copy of the name that
  // cv_symbolNew makes.
  return cv_dynsymNew(cv_symbolNew(buffer));
}

CvSymbol* cv_symbolNew(const char* name) {
  auto* symbol = static_cast<CvSymbol*>(cv_xgrab(sizeof(CvSymbol)));
  symbol->name = cv_xstrdup(name, std::strlen(name));
  symbol->scope = CV_FS_RUNTIME;
  symbol->value.function = nullptr;
  symbol->dynsym = nullptr;
  return symbol;
}

// Stops early when the callback returns false. A callback that adds a name sorting before the
// current one shifts the table, so the current entry is visited again.
void cv_dynsymEval(CvDynsymCallback callback, void* cargo) {
  for (uint32_t i = 0; i < s_count; ++i) {
    if (!callback(s_table[i], cargo)) break;
  }
}

uint32_t cv_dynsymCount() { return s_count; }
CvDynSymbol* cv_dynsymAt(uint32_t index) { return index < s_count ? s_table[index] : nullptr; }
uint32_t cv_dynsymLastIndex() { return s_lastIndex; }

void cv_dynsymRelease() {
  for (uint32_t i = 0; i < s_count; ++i) {
    CvDynSymbol* dynsym = s_table[i];
    // Only run-time records own their memory; other records and their names belong to registered
    // tables and must not be freed here.
    if (dynsym->symbol && dynsym->symbol->scope == CV_FS_RUNTIME) {
      cv_xfree(const_cast<char*>(dynsym->symbol->name));
      cv_xfree(dynsym->symbol);
    }
    cv_xfree(dynsym);
  }
  // These records were displaced from their entries, so the loop above cannot reach them.
  for (CvSymbol* symbol : s_replaced) {
    cv_xfree(const_cast<char*>(symbol->name));
    cv_xfree(symbol);
  }
  s_replaced.clear();
  if (s_table) cv_xfree(s_table);
  s_table = nullptr;
  s_count = 0;
  // Back to the lone null slot, so symbol handles start again at 1. Function handles are not
  // reset.
  s_byHandle.assign(1, nullptr);
}

CvDynSymbol* cv_dynsymByHandle(uint32_t handle) {
  return handle < s_byHandle.size() ? s_byHandle[handle] : nullptr;
}

// ---------------------------------------------------------------- native functions

uint32_t cv_funcHandle(CvFunc function) {
  // Null shares handle 0 with "no function", which cv_funcByHandle turns back into null.
  if (!function) return 0;
  auto it = s_funcHandles.find(function);
  if (it != s_funcHandles.end()) return it->second;
  auto handle = static_cast<uint32_t>(s_funcs.size());
  s_funcs.push_back(function);
  s_funcHandles.emplace(function, handle);
  return handle;
}

CvFunc cv_funcByHandle(uint32_t handle) { return handle < s_funcs.size() ? s_funcs[handle] : nullptr; }
