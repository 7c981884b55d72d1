// The host side of module libraries: a library's symbol table merged with the host's
// (cv_vmProcessDllSymbols) and its pcode run on the host's machine (cv_vmDllExecute).
// A library here is a table built like a module's and handed over after start-up, as a
// library's start-up code does while it is being loaded.

#include <gtest/gtest.h>

#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"

using cvasm::Assembler;
using cvasm::Module;
using cvtest::Item;

namespace {

// cv_itemDo by name, as the copy of its result (the new item it returns is released).
Item callByName(const char* name) {
  Item text = Item::text(name);
  CvItem* result = cv_itemDo(text.get(), 0);
  Item copy(result);
  if (result) cv_itemRelease(result);
  return copy;
}

class DllHostTest : public cvtest::MachineTest {
 protected:
  void load(Module& library) { cv_vmProcessDllSymbols(library.table(), library.count()); }
  // Modules outlive the machine run: shutdown still reads their symbol records.
  Module host;
  Module library;
  Module second;
};

// Emits a function body that calls `symbol` with no arguments and returns its value.
Assembler callAndReturn(uint16_t symbol) {
  Assembler a;
  a.op(OP_PUSHSYM, {symbol}).op(OP_PUSHNIL).op(OP_FUNCTIONSHORT, {0}).op(OP_RETVALUE).op(OP_ENDPROC);
  return a;
}

// The library's placeholder for a name the host implements gives way to the host's
// function, in the library's own record; its dynamic-symbol field is left as it was.
TEST_F(DllHostTest, LibraryPlaceholderCallsTheHostFunction) {
  host.native("MSGINFO", CV_FS_PUBLIC, [] { cv_retc("host"); });
  host.install();
  library.native("MSGINFO", CV_FS_PUBLIC, [] { cv_retc("placeholder"); });
  library.function("LIBCALLER", CV_FS_PUBLIC, callAndReturn(library.sym("MSGINFO")));
  load(library);
  EXPECT_EQ(library.record("MSGINFO")->value.function, host.record("MSGINFO")->value.function);
  EXPECT_EQ(library.record("MSGINFO")->dynsym, nullptr);
  EXPECT_EQ(cvtest::call("LIBCALLER").c(), "host");
  EXPECT_EQ(errors().count(), 0u);
}

// A function only the library defines becomes known by name with the library's entry;
// the host's compiled code naming it without a definition still finds no function.
TEST_F(DllHostTest, LibraryFunctionIsReachedByNameOnly) {
  host.function("HOSTCALLER", CV_FS_PUBLIC, callAndReturn(host.sym("FUNC1")));
  host.install();
  library.native("FUNC1", CV_FS_PUBLIC, [] { cv_retc("Hello from FUNC1"); });
  load(library);

  CvDynSymbol* dynsym = cv_dynsymFind("FUNC1");
  ASSERT_NE(dynsym, nullptr);
  EXPECT_EQ(dynsym->function, library.record("FUNC1")->value.function);

  EXPECT_EQ(callByName("FUNC1").c(), "Hello from FUNC1");

  EXPECT_EQ(cvtest::call("HOSTCALLER").type(), ITEM_NIL);
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().genCode, 12);
  EXPECT_EQ(errors().last().subCode, 1001);
  EXPECT_EQ(errors().last().operation, "FUNC1");
}

// Of two libraries that define the same new name, the first one loaded keeps it.
TEST_F(DllHostTest, FirstLibraryLoadedWinsForCallsByName) {
  host.install();
  library.native("FUNC2", CV_FS_PUBLIC, [] { cv_retc("first"); });
  second.native("FUNC2", CV_FS_PUBLIC, [] { cv_retc("second"); });
  load(library);
  load(second);
  EXPECT_EQ(callByName("FUNC2").c(), "first");
}

// Library pcode runs on the host's stack and leaves its result in the host's return item.
TEST_F(DllHostTest, DllExecuteRunsOnTheHostMachine) {
  host.install();
  load(library);
  static const uint8_t pcode[] = {OP_PUSHBYTE, 42, OP_RETVALUE, OP_ENDPROC};
  const auto depth = cv_stackTopIndex();
  cv_itemClear(cv_stackReturn());
  cv_vmDllExecute(pcode, library.table());
  EXPECT_EQ(cv_itemGetNL(cv_stackReturn()), 42);
  EXPECT_EQ(cv_stackTopIndex(), depth);
}

// A library loaded after start-up gets its statics allocated at registration, after the
// host's: its functions keep their statics, and the host's statics are untouched.
TEST_F(DllHostTest, LateLibraryStaticsAreAllocatedAtRegistration) {
  const uint16_t hostStatics = host.statics(1);
  Assembler hostPut;  // HOSTPUT(): host static 1 := 7
  hostPut.op(OP_SFRAME, {hostStatics}).op(OP_PUSHBYTE, {7}).op(OP_POPSTATIC, {1}).op(OP_ENDPROC);
  Assembler hostGet;
  hostGet.op(OP_SFRAME, {hostStatics}).op(OP_PUSHSTATIC, {1}).op(OP_RETVALUE).op(OP_ENDPROC);
  host.function("HOSTPUT", CV_FS_PUBLIC, hostPut);
  host.function("HOSTGET", CV_FS_PUBLIC, hostGet);
  host.install();
  cvtest::call("HOSTPUT");

  const uint16_t libStatics = library.statics(2);
  Assembler put;  // LIBPUT(x): static 2 := x
  put.op(OP_FRAME, {0, 1}).op(OP_SFRAME, {libStatics}).op(OP_PUSHLOCALNEAR, {1}).op(OP_POPSTATIC, {2}).op(OP_ENDPROC);
  Assembler get;  // LIBGET(): static 2
  get.op(OP_SFRAME, {libStatics}).op(OP_PUSHSTATIC, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  library.function("LIBPUT", CV_FS_PUBLIC, put);
  library.function("LIBGET", CV_FS_PUBLIC, get);
  const long before = static_cast<long>(cv_arrayLen(cv_vmStatics()));
  load(library);
  EXPECT_EQ(static_cast<long>(cv_arrayLen(cv_vmStatics())), before + 2);

  EXPECT_EQ(cvtest::call("LIBGET").type(), ITEM_NIL);
  cvtest::call("LIBPUT", {Item::text("kept")});
  EXPECT_EQ(cvtest::call("LIBGET").c(), "kept");
  EXPECT_EQ(cvtest::call("HOSTGET").nl(), 7);
  EXPECT_EQ(errors().count(), 0u);
}

}  // namespace
