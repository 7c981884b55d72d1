// The host's MAIN and the module library's module, compiled from their sources, must
// match their listings byte for byte: symbol names, scopes and order, and pcode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "vm/pcode.h"

namespace {

using Bytes = std::vector<uint8_t>;

void add(Bytes& b, std::initializer_list<int> v) {
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
}
// The length is stored in one byte and no terminator follows, so this form suits strings of at
// most 255 bytes.
void addStrShort(Bytes& b, const std::string& s) {
  b.push_back(OP_PUSHSTRSHORT);
  b.push_back(static_cast<uint8_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// Passing no text makes the compiler read the source from the path, which is built on
// CV_SOURCE_DIR so that the test does not depend on the working directory. Diagnostics become
// failures, and the module is returned regardless, which is why callers assert the sizes before
// indexing.
cvc::CompiledModule compile(const std::string& rel) {
  cvc::CompiledModule mod;
  cvc::Diagnostics diag;
  bool ok = cvc::cv_compile(std::string(CV_SOURCE_DIR) + "/" + rel, nullptr, {}, mod, diag);
  for (auto& m : diag.messages) ADD_FAILURE() << m;
  EXPECT_TRUE(ok);
  return mod;
}

TEST(Listings, HostMain) {
  cvc::CompiledModule mod = compile("host/main.prg");
  ASSERT_EQ(mod.symbols.size(), 5u);
  const char* names[] = {"MAIN", "LOADLIBRARY", "EVAL", "MSGINFO", "FREELIBRARY"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(mod.symbols[i].name, names[i]);
    EXPECT_EQ(mod.symbols[i].scope, i == 0 ? 0x04 : 0x00) << names[i];
  }
  EXPECT_EQ(mod.symbols[0].function, 0);
  // An index of -1 marks a name that is called here but defined elsewhere; only MAIN has code in
  // this module.
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(mod.symbols[i].function, -1) << names[i];
  ASSERT_EQ(mod.functions.size(), 1u);

  Bytes want;
  add(want, {OP_FRAME, 1, 0});
  add(want, {OP_LINE, 8, 0});
  add(want, {OP_PUSHSYMNEAR, 1, OP_PUSHNIL});
  addStrShort(want, "test.dll");
  add(want, {OP_FUNCTIONSHORT, 1, OP_POPLOCALNEAR, 1});
  add(want, {OP_LINE, 10, 0});
  add(want, {OP_PUSHSYMNEAR, 2, OP_PUSHNIL});
  // The block is source text inside a string, to be compiled at run time. That is why FUNC1 is
  // missing from the symbols expected above.
  addStrShort(want, "{ || Func1() }");
  add(want, {OP_MACROPUSHARG, 11, OP_PUSHSYMNEAR, 2});
  add(want, {OP_DOSHORT, 1});
  add(want, {OP_LINE, 13, 0});
  add(want, {OP_PUSHSYMNEAR, 3, OP_PUSHNIL});
  addStrShort(want, "Back to the EXE");
  add(want, {OP_DOSHORT, 1});
  add(want, {OP_LINE, 15, 0});
  add(want, {OP_PUSHSYMNEAR, 4, OP_PUSHNIL, OP_PUSHLOCALNEAR, 1, OP_DOSHORT, 1});
  add(want, {OP_LINE, 17, 0});
  add(want, {OP_PUSHNIL, OP_RETVALUE, OP_ENDPROC});
  // This checks the handwritten bytes and not the compiler: a slip in the list is caught here
  // before it can pass for a code difference.
  ASSERT_EQ(want.size(), 92u);  // the listing's last offset is 91
  EXPECT_EQ(mod.functions[0].pcode, want);
}

TEST(Listings, LibraryModule) {
  cvc::CompiledModule mod = compile("library/test.prg");
  ASSERT_EQ(mod.symbols.size(), 3u);
  EXPECT_EQ(mod.symbols[0].name, "MSGINFO");
  EXPECT_EQ(mod.symbols[0].scope, 0x04);
  EXPECT_EQ(mod.symbols[1].name, "CHOOSECOLOR");
  EXPECT_EQ(mod.symbols[1].scope, 0x00);
  EXPECT_EQ(mod.symbols[2].name, "FUNC1");
  EXPECT_EQ(mod.symbols[2].scope, 0x00);
  ASSERT_EQ(mod.functions.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(mod.symbols[i].function, static_cast<int>(i));
  // The first two functions consist of OP_ENDPROC alone, yet still take a function index each,
  // which puts FUNC1 at 2.
  EXPECT_EQ(mod.functions[0].pcode, Bytes{OP_ENDPROC});
  EXPECT_EQ(mod.functions[1].pcode, Bytes{OP_ENDPROC});

  Bytes want;
  add(want, {OP_LINE, 13, 0});
  add(want, {OP_PUSHSYMNEAR, 0, OP_PUSHNIL});
  addStrShort(want, "Hello world from a Corvina pcode DLL");
  add(want, {OP_DOSHORT, 1});
  add(want, {OP_LINE, 15, 0});
  // The inner call is an argument, so it uses OP_FUNCTIONSHORT and leaves its result on the stack.
  // The outer one is a statement and ends in OP_DOSHORT with two arguments.
  add(want, {OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_FUNCTIONSHORT, 0});
  addStrShort(want, "Your choosed color was...");
  add(want, {OP_DOSHORT, 2});
  add(want, {OP_LINE, 17, 0});
  add(want, {OP_PUSHNIL, OP_RETVALUE, OP_ENDPROC});
  ASSERT_EQ(want.size(), 92u);  // offsets 0 to 91
  EXPECT_EQ(mod.functions[2].pcode, want);
}

}  // namespace
