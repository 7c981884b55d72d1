// The in-memory loader of cvrun: every pcode function gets its own native entry from
// the thunk pool, plain names get none, and the records are registered as one module.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler/compile.h"
#include "compiler/loader.h"
#include "vm/symbol.h"

namespace {

cvc::CompiledModule compileText(const std::string& text) {
  cvc::CompiledModule mod;
  cvc::Diagnostics diag;
  EXPECT_TRUE(cvc::cv_compile("l.prg", &text, {}, mod, diag));
  return mod;
}

TEST(Loader, EntriesAndRegistration) {
  cvc::CompiledModule mod = compileText(
      "FUNCTION LoaderFirst()\nRETURN LoaderOther()\n"
      "STATIC FUNCTION LoaderHidden()\nRETURN 1\n"
      "FUNCTION LoaderSecond()\nRETURN QOut( 1 )\n");
  ASSERT_TRUE(cvc::cv_loadModule(mod));
  CvModule* last = cv_moduleFirst();
  ASSERT_NE(last, nullptr);
  while (last->next) last = last->next;
  ASSERT_EQ(last->count, mod.symbols.size());
  std::set<CvFunc> entries;
  for (uint16_t i = 0; i < last->count; ++i) {
    const CvSymbol& s = last->symbols[i];
    EXPECT_EQ(std::string(s.name), mod.symbols[i].name);
    EXPECT_EQ(s.scope, mod.symbols[i].scope);
    if (mod.symbols[i].function >= 0) {
      ASSERT_NE(s.value.function, nullptr) << s.name;
      EXPECT_TRUE(entries.insert(s.value.function).second) << "shared entry for " << s.name;
    } else {
      EXPECT_EQ(s.value.function, nullptr) << s.name;
    }
  }
  EXPECT_EQ(entries.size(), 3u);
  // public functions are known by name; the static one is not
  CvDynSymbol* first = cv_dynsymFind("LOADERFIRST");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->function, last->symbols[0].value.function);
  CvDynSymbol* hidden = cv_dynsymFind("LOADERHIDDEN");
  EXPECT_TRUE(hidden == nullptr || hidden->function == nullptr);
}

TEST(Loader, PoolExhaustion) {
  cvc::CompiledModule mod;
  mod.name = "BIG";
  for (unsigned i = 0; i <= cvc::kThunkCount; ++i) {
    mod.functions.push_back({"F" + std::to_string(i), static_cast<int>(i), {7}});
    mod.symbols.push_back({"F" + std::to_string(i), 0, static_cast<int>(i)});
  }
  EXPECT_FALSE(cvc::cv_loadModule(mod));
}

}  // namespace
