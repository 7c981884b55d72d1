// The machine's side of the macro instructions: pending argument expansions, array
// literal levels and extra indexes. A stand-in macro layer turns a text of numbers
// separated by commas into that many values.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/stack.h"
#include "vm/vm.h"

using cvasm::Assembler;
using cvasm::Module;
using cvtest::Item;

namespace {

// Pops the text and pushes its numbers; returns how many it pushed.
uint32_t numbersMacro(uint8_t /*opcode*/, uint8_t /*flags*/) {
  CvItem* text = cv_stackFromTop(-1);
  std::string s = cv_itemGetCPtr(text);
  cv_stackPop();
  std::stringstream in(s);
  std::string part;
  uint32_t count = 0;
  while (std::getline(in, part, ',')) {
    cv_itemPutNL(cv_stackTop(), std::stol(part));
    cv_stackPush();
    ++count;
  }
  return count;
}

// ARGS(...): an array of its arguments.
void args() {
  const int n = cv_pcount();
  cv_reta(static_cast<uint32_t>(n));
  for (int i = 1; i <= n; ++i) cv_arraySet(cv_stackReturn(), static_cast<uint32_t>(i), cv_param(i, ITEM_ANY));
}

std::string show(const Item& item) {
  if (item.type() != ITEM_ARRAY) return std::to_string(item.nl());
  std::string out = "{";
  for (uint32_t i = 1; i <= item.len(); ++i) {
    if (i > 1) out += ",";
    out += show(item.at(i));
  }
  return out + "}";
}

class MacroTest : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    cvtest::MachineTest::SetUp();
    cv_hooks.macroOpcode = numbersMacro;
    m.native("ARGS", CV_FS_PUBLIC, args);
  }
  void TearDown() override {
    cv_hooks.macroOpcode = nullptr;
    cvtest::MachineTest::TearDown();
  }
  Item run(const Assembler& body) {
    m.function("T", CV_FS_PUBLIC, body);
    m.install();
    return cvtest::call("T");
  }
  Module m;
};

// ARGS(9, &"1,2") receives three arguments.
TEST_F(MacroTest, MacroArgumentAddsItsValuesToTheCall) {
  const uint16_t fn = m.sym("ARGS");
  Assembler a;
  a.op(OP_PUSHSYMNEAR, {fn}).op(OP_PUSHNIL).op(OP_PUSHBYTE, {9}).op(OP_PUSHSTRSHORT, {"1,2"});
  a.op(OP_MACROPUSHARG, {0}).op(OP_PUSHSYMNEAR, {fn});
  a.op(OP_FUNCTIONSHORT, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(show(run(a)), "{9,1,2}");
  EXPECT_EQ(cv_vmMacroArgLevel(), 0u);
}

// ARGS(&"1,2", ARGS(&"3,4,5")): each call receives its own extra values.
TEST_F(MacroTest, NestedMacroArgumentsReachTheirOwnCalls) {
  const uint16_t fn = m.sym("ARGS");
  Assembler a;
  a.op(OP_PUSHSYM, {fn}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"1,2"});
  a.op(OP_MACROPUSHARG, {0}).op(OP_PUSHSYM, {fn});
  a.op(OP_PUSHSYM, {fn}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"3,4,5"});
  a.op(OP_MACROPUSHARG, {0}).op(OP_PUSHSYM, {fn});
  a.op(OP_FUNCTIONSHORT, {1});
  a.op(OP_FUNCTIONSHORT, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(show(run(a)), "{1,2,{3,4,5}}");
  EXPECT_EQ(cv_vmMacroArgLevel(), 0u);
}

// A macro argument of one value records nothing.
TEST_F(MacroTest, SingleValueMacroArgumentIsAPlainArgument) {
  const uint16_t fn = m.sym("ARGS");
  Assembler a;
  a.op(OP_PUSHSYM, {fn}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"4"});
  a.op(OP_MACROPUSHARG, {0}).op(OP_PUSHSYM, {fn});
  a.op(OP_FUNCTIONSHORT, {1}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(show(run(a)), "{4}");
}

// {7, &"1,2,3", {&"4,5"}}
TEST_F(MacroTest, MacroListsAddTheirValuesToTheArrayLiteral) {
  Assembler a;
  a.op(OP_MACROLIST).op(OP_PUSHBYTE, {7}).op(OP_PUSHSTRSHORT, {"1,2,3"}).op(OP_MACROPUSHLIST, {0});
  a.op(OP_MACROLIST).op(OP_PUSHSTRSHORT, {"4,5"}).op(OP_MACROPUSHLIST, {0}).op(OP_MACROLISTEND).op(OP_ARRAYGEN, {1});
  a.op(OP_MACROLISTEND).op(OP_ARRAYGEN, {3}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(show(run(a)), "{7,1,2,3,{4,5}}");
  EXPECT_EQ(cv_vmMacroListLevel(), 0u);
}

// a[&"2,1"] indexes twice and skips the OP_ARRAYPUSH that follows; a[&"1"] uses it.
TEST_F(MacroTest, MacroIndexAppliesEveryIndex) {
  Assembler a;  // local 1: {{5}, {6, 7}}
  a.op(OP_FRAME, {1, 0});
  a.op(OP_PUSHBYTE, {5}).op(OP_ARRAYGEN, {1}).op(OP_PUSHBYTE, {6}).op(OP_PUSHBYTE, {7}).op(OP_ARRAYGEN, {2});
  a.op(OP_ARRAYGEN, {2}).op(OP_POPLOCALNEAR, {1});
  a.op(OP_PUSHLOCALNEAR, {1}).op(OP_PUSHSTRSHORT, {"2,2"}).op(OP_MACROPUSHINDEX, {0}).op(OP_ARRAYPUSH);
  a.op(OP_PUSHLOCALNEAR, {1}).op(OP_PUSHSTRSHORT, {"1"}).op(OP_MACROPUSHINDEX, {0}).op(OP_ARRAYPUSH);
  a.op(OP_ARRAYGEN, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(show(run(a)), "{7,{5}}");
  EXPECT_EQ(errors().count(), 0u);
}

// Without a macro layer the text becomes NIL, and the assignment forms drop their
// operands: the stack keeps the shape the code expects.
TEST(MacroFallback, WithoutAMacroLayerTheStackStaysBalanced) {
  Module m;  // outlives the machine run, which keeps pointers into its table
  cvtest::machineStart();
  {
    const uint16_t fn = m.sym("ARGS");
    m.native("ARGS", CV_FS_PUBLIC, args);
    Assembler a;
    a.op(OP_PUSHBYTE, {1}).op(OP_PUSHSTRSHORT, {"x"}).op(OP_MACROPUSH, {0});
    a.op(OP_PUSHBYTE, {2}).op(OP_PUSHSTRSHORT, {"y"}).op(OP_MACROPOP, {0});
    a.op(OP_PUSHSYM, {fn}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"1,2"}).op(OP_MACROPUSHARG, {0}).op(OP_PUSHSYM, {fn});
    a.op(OP_FUNCTIONSHORT, {1});
    a.op(OP_ARRAYGEN, {3}).op(OP_RETVALUE).op(OP_ENDPROC);
    m.function("T", CV_FS_PUBLIC, a);
    m.install();
    Item r = cvtest::call("T");
    ASSERT_EQ(r.len(), 3u);
    EXPECT_EQ(r.at(1).nl(), 1);
    EXPECT_EQ(r.at(2).type(), ITEM_NIL);
    EXPECT_EQ(r.at(3).len(), 1u);  // ARGS(NIL)
  }
  cvtest::machineStop();
}

}  // namespace
