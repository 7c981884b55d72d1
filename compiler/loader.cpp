// The loader. A native entry of a pcode function is a plain `void()` with no argument,
// so each loaded function gets its own instantiation of a thunk template; the thunk
// reads its (pcode, symbols) pair from the slot of the same number.

#include "compiler/loader.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/xcode.h"

namespace cvc {

namespace {

struct Slot {
  const uint8_t* pcode;
  uint32_t length;
  CvSymbol* symbols;
  const uint8_t* translation;  // made on the first call
};

Slot s_slots[kThunkCount];
unsigned s_used = 0;

template <unsigned N>
void thunk() {
  Slot& slot = s_slots[N];
  cv_vmExecuteFunction(slot.pcode, slot.length, slot.symbols, &slot.translation);
}

template <unsigned... I>
constexpr std::array<CvFunc, sizeof...(I)> makeThunks(std::integer_sequence<unsigned, I...>) {
  return {&thunk<I>...};
}

constexpr std::array<CvFunc, kThunkCount> kThunks = makeThunks(std::make_integer_sequence<unsigned, kThunkCount>{});

// What a loaded module keeps alive until the process ends.
struct Loaded {
  std::deque<std::string> names;
  std::vector<CvSymbol> symbols;
  std::vector<std::vector<uint8_t>> pcode;
};

std::deque<Loaded>& loadedModules() {
  static std::deque<Loaded> modules;
  return modules;
}

}  // namespace

bool cv_loadModule(const CompiledModule& mod) {
  if (s_used + mod.functions.size() > kThunkCount) return false;
  Loaded& l = loadedModules().emplace_back();
  l.pcode.reserve(mod.functions.size());
  for (const CompiledFunction& f : mod.functions) l.pcode.push_back(f.pcode);
  l.symbols.resize(mod.symbols.size());
  for (size_t i = 0; i < mod.symbols.size(); ++i) {
    const CompiledSymbol& s = mod.symbols[i];
    l.names.push_back(s.name);
    CvSymbol& rec = l.symbols[i];
    rec.name = l.names.back().c_str();
    rec.scope = s.scope;
    rec.value.function = nullptr;
    rec.dynsym = nullptr;
  }
  for (size_t i = 0; i < mod.symbols.size(); ++i) {
    const CompiledSymbol& s = mod.symbols[i];
    if (s.function < 0) continue;
    unsigned slot = s_used++;
    const std::vector<uint8_t>& code = l.pcode[static_cast<size_t>(s.function)];
    s_slots[slot] = {code.data(), static_cast<uint32_t>(code.size()), l.symbols.data(), nullptr};
    l.symbols[i].value.function = kThunks[slot];
    cv_vmRegisterPcode(kThunks[slot], s_slots[slot].pcode, s_slots[slot].length, s_slots[slot].symbols,
                       &s_slots[slot].translation);
  }
  cv_vmProcessSymbols(l.symbols.data(), static_cast<uint16_t>(l.symbols.size()));
  return true;
}

std::string cv_listTranslated(const CompiledModule& mod) {
  // The symbols of the module as loaded (linked to functions), when it was loaded last;
  // otherwise records of its names alone (calls then name no function).
  std::deque<std::string> names;
  std::vector<CvSymbol> own;
  CvSymbol* symbols;
  if (!loadedModules().empty() && loadedModules().back().symbols.size() == mod.symbols.size()) {
    symbols = loadedModules().back().symbols.data();
  } else {
    own.resize(mod.symbols.size());
    for (size_t i = 0; i < mod.symbols.size(); ++i) {
      names.push_back(mod.symbols[i].name);
      own[i] = CvSymbol{names.back().c_str(), mod.symbols[i].scope, {nullptr}, nullptr};
    }
    symbols = own.data();
  }
  std::string out;
  // As a compiled function runs: a translation kept for the process (its constants are
  // its own, freed with it).
  for (const CompiledFunction& f : mod.functions) {
    std::unique_ptr<CvXCode> code(cv_xlatTranslate(f.pcode.data(), static_cast<uint32_t>(f.pcode.size()), symbols, CvXLife::Process));
    out += "function " + f.name + " (" + std::to_string(code->words.size()) + " words, " +
           (code->level == 2 ? "translated" : code->level == 1 ? "plain" : "stack") + ")\n";
    out += cv_xlatListing(code.get());
    out += "\n";
  }
  return out;
}

}  // namespace cvc
