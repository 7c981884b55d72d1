// The interpreter loop run on assembled pcode: constants, frames, locals, statics, jumps,
// loops, arrays, memory variables and aliases, the debugger instructions, and the fatal
// end of an unknown opcode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/vm.h"

using cvasm::Assembler;
using cvasm::Module;
using cvtest::Item;

namespace {

void addMachineNatives(Module& m) {
  m.native("PCOUNT", CV_FS_PUBLIC, CV_FUNC_PCOUNT);
  m.native("PROCNAME", CV_FS_PUBLIC, CV_FUNC_PROCNAME);
  m.native("PROCLINE", CV_FS_PUBLIC, CV_FUNC_PROCLINE);
  m.native("__VMSTKLCOUNT", CV_FS_PUBLIC, CV_FUNC___VMSTKLCOUNT);
  m.native("__VMPARLLIST", CV_FS_PUBLIC, CV_FUNC___VMPARLLIST);
  m.native("__VMVARLGET", CV_FS_PUBLIC, CV_FUNC___VMVARLGET);
  m.native("__VMVARSLEN", CV_FS_PUBLIC, CV_FUNC___VMVARSLEN);
  m.native("EVAL", CV_FS_PUBLIC, CV_FUNC_EVAL);
  m.native("BREAK", CV_FS_PUBLIC, CV_FUNC_BREAK);
}

class ExecuteTest : public cvtest::MachineTest {
 protected:
  // Assembles `body` as the function T (a RETVALUE of the top value is up to the body),
  // installs the module and calls T.
  Item run(const Assembler& body, std::initializer_list<Item> args = {}) {
    m.function("T", CV_FS_PUBLIC, body);
    m.install();
    return cvtest::call("T", args);
  }
  // Modules outlive the machine run: shutdown still reads their symbol records.
  Module m;
  Module other;
};

// ---------------------------------------------------------------- constants

TEST_F(ExecuteTest, ConstantsHaveTheirKindsAndWidths) {
  Assembler a;
  a.op(OP_PUSHBYTE, {200})
      .op(OP_PUSHINT, {0xFFFF})
      .op(OP_PUSHLONG, {1000000000})
      .op(OP_PUSHLONG, {-1000000000})
      .op(OP_PUSHLONG, {123})
      .op(OP_PUSHDOUBLE, {12.5, 255, 1})
      .op(OP_PUSHDOUBLE, {1234567890.0, 255, 0})
      .op(OP_ZERO)
      .op(OP_ONE)
      .op(OP_TRUE)
      .op(OP_FALSE)
      .op(OP_PUSHSTR, {std::string("a\0b", 3)})
      .op(OP_PUSHSTRSHORT, {"xy"})
      .op(OP_PUSHNIL)
      .op(OP_ARRAYGEN, {14})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(r.len(), 14u);
  struct Expect {
    uint16_t type;
    double value;
    int width;
  } const expected[] = {
      {ITEM_INTEGER, 200, 10}, {ITEM_INTEGER, 65535, 10}, {ITEM_LONG, 1000000000, 11},
      {ITEM_LONG, -1000000000, 20}, {ITEM_LONG, 123, 10}, {ITEM_DOUBLE, 12.5, 10},
      {ITEM_DOUBLE, 1234567890.0, 11}, {ITEM_INTEGER, 0, 10}, {ITEM_INTEGER, 1, 10},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    Item e = r.at(static_cast<uint32_t>(i + 1));
    EXPECT_EQ(e.type(), expected[i].type) << "element " << i + 1;
    EXPECT_EQ(e.nd(), expected[i].value) << "element " << i + 1;
    int width = 0, decimals = 0;
    cv_itemGetNLen(e.get(), &width, &decimals);
    EXPECT_EQ(width, expected[i].width) << "element " << i + 1;
  }
  EXPECT_EQ(r.at(10).type(), ITEM_LOGICAL);
  EXPECT_TRUE(r.at(10).l());
  EXPECT_FALSE(r.at(11).l());
  EXPECT_EQ(r.at(12).c(), std::string("a\0b", 3));
  EXPECT_EQ(r.at(13).c(), "xy");
  EXPECT_EQ(r.at(14).type(), ITEM_NIL);
}

// ---------------------------------------------------------------- frames and locals

// F(x) with two locals: the number of frame slots, then the locals 1 .. slots.
TEST_F(ExecuteTest, FrameWithFewerAndMoreArgumentsThanParameters) {
  m.sym("__VMSTKLCOUNT");
  addMachineNatives(m);
  for (int slots : {3, 4}) {
    Assembler f;
    f.op(OP_FRAME, {2, 1})
        .op(OP_PUSHSYM, {m.sym("__VMSTKLCOUNT")})
        .op(OP_PUSHNIL)
        .op(OP_FUNCTIONSHORT, {0});
    for (int i = 1; i <= slots; ++i) f.op(OP_PUSHLOCALNEAR, {i});
    f.op(OP_ARRAYGEN, {slots + 1}).op(OP_RETVALUE).op(OP_ENDPROC);
    m.function(slots == 3 ? "F3" : "F4", CV_FS_PUBLIC, f);
  }
  m.install();

  Item none = cvtest::call("F3");
  ASSERT_EQ(none.len(), 4u);
  EXPECT_EQ(none.at(1).nl(), 3);
  for (uint32_t i = 2; i <= 4; ++i) EXPECT_EQ(none.at(i).type(), ITEM_NIL);

  Item four = cvtest::call("F4", {Item::number(7), Item::number(8), Item::number(9), Item::number(10)});
  ASSERT_EQ(four.len(), 5u);
  EXPECT_EQ(four.at(1).nl(), 4);
  EXPECT_EQ(four.at(2).nl(), 7);
  for (uint32_t i = 3; i <= 5; ++i) EXPECT_EQ(four.at(i).type(), ITEM_NIL) << "slot " << i - 1;

  Item one = cvtest::call("F3", {Item::text("p")});
  EXPECT_EQ(one.at(1).nl(), 3);
  EXPECT_EQ(one.at(2).c(), "p");
}

// A reference to a local lets the callee assign the caller's variable; a reference is
// followed when the callee reads its parameter.
TEST_F(ExecuteTest, LocalReferencesReachTheCallersVariable) {
  Assembler setter;  // SETTER(r): r := r + 1
  setter.op(OP_FRAME, {0, 1})
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_ONE)
      .op(OP_PLUS)
      .op(OP_POPLOCALNEAR, {1})
      .op(OP_ENDPROC);
  m.function("SETTER", CV_FS_PUBLIC, setter);
  Assembler t;
  t.op(OP_FRAME, {1, 0})
      .op(OP_PUSHBYTE, {41})
      .op(OP_POPLOCALNEAR, {1})
      .op(OP_PUSHSYM, {m.sym("SETTER")})
      .op(OP_PUSHNIL)
      .op(OP_PUSHLOCALREF, {1})
      .op(OP_DOSHORT, {1})
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  EXPECT_EQ(run(t).nl(), 42);
}

// References hold stack indexes: a reference passed down through 150 frames (the stack
// grows several times on the way) still reaches the top-level local.
TEST_F(ExecuteTest, ReferencesSurviveStackGrowth) {
  Assembler rec;  // REC(n, r): IF n == 0; r := "deep"; ELSE; REC(n - 1, @r); ENDIF
  auto deeper = rec.label();
  rec.op(OP_FRAME, {0, 2})
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_ZERO)
      .op(OP_EXACTLYEQUAL)
      .op(OP_JUMPFALSENEAR, {deeper})
      .op(OP_PUSHSTRSHORT, {"deep"})
      .op(OP_POPLOCALNEAR, {2})
      .op(OP_ENDPROC);
  rec.bind(deeper)
      .op(OP_PUSHSYM, {m.sym("REC")})
      .op(OP_PUSHNIL)
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_DEC)
      .op(OP_PUSHLOCALREF, {2})
      .op(OP_DOSHORT, {2})
      .op(OP_ENDPROC);
  m.function("REC", CV_FS_PUBLIC, rec);
  Assembler t;
  t.op(OP_FRAME, {1, 0})
      .op(OP_PUSHSYM, {m.sym("REC")})
      .op(OP_PUSHNIL)
      .op(OP_PUSHBYTE, {150})
      .op(OP_PUSHLOCALREF, {1})
      .op(OP_DOSHORT, {2})
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  const uint32_t slotsBefore = cv_stack.allocated;
  EXPECT_EQ(run(t).c(), "deep");
  EXPECT_GT(cv_stack.allocated, slotsBefore + 400);
  EXPECT_EQ(cv_stackTopIndex(), 0);
}

// ---------------------------------------------------------------- statics

TEST_F(ExecuteTest, StaticsAreSharedByTheFunctionsOfAModule) {
  addMachineNatives(m);
  const uint16_t st = m.statics(2);
  Assembler put;  // PUT(x): static 2 := x
  put.op(OP_FRAME, {0, 1}).op(OP_SFRAME, {st}).op(OP_PUSHLOCALNEAR, {1}).op(OP_POPSTATIC, {2}).op(OP_ENDPROC);
  Assembler get;  // GET(): static 2
  get.op(OP_SFRAME, {st}).op(OP_PUSHSTATIC, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  Assembler bump;  // BUMP(): INC(@static 1) through a reference, then static 1
  bump.op(OP_SFRAME, {st})
      .op(OP_ONE)
      .op(OP_POPSTATIC, {1})
      .op(OP_PUSHSYM, {m.sym("INCR")})
      .op(OP_PUSHNIL)
      .op(OP_PUSHSTATICREF, {1})
      .op(OP_DOSHORT, {1})
      .op(OP_PUSHSTATIC, {1})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  Assembler incr;
  incr.op(OP_FRAME, {0, 1}).op(OP_PUSHLOCALNEAR, {1}).op(OP_INC).op(OP_POPLOCALNEAR, {1}).op(OP_ENDPROC);
  m.function("PUT", CV_FS_PUBLIC, put);
  m.function("GET", CV_FS_PUBLIC, get);
  m.function("BUMP", CV_FS_PUBLIC, bump);
  m.function("INCR", CV_FS_PUBLIC, incr);

  // A second module's statics follow the first module's in the one statics array.
  const uint16_t st2 = other.statics(3);
  Assembler get2;
  get2.op(OP_SFRAME, {st2}).op(OP_PUSHSTATIC, {1}).op(OP_RETVALUE).op(OP_ENDPROC);
  other.function("GET2", CV_FS_PUBLIC, get2);

  m.install();
  other.install();
  EXPECT_EQ(other.record("(_INITSTATICS)")->value.staticsBase, 2);
  EXPECT_EQ(cvtest::call("__VMVARSLEN").nl(), 5);

  cvtest::call("PUT", {Item::text("kept")});
  EXPECT_EQ(cvtest::call("GET").c(), "kept");
  EXPECT_EQ(cvtest::call("GET2").type(), ITEM_NIL);
  EXPECT_EQ(cvtest::call("BUMP").nl(), 2);
  EXPECT_EQ(cvtest::call("GET").c(), "kept");
}

// ---------------------------------------------------------------- jumps

// Every jump form, taken and not taken, forward and backward; the far forms jump over
// more code than a 16-bit offset reaches.
TEST_F(ExecuteTest, EveryJumpWidth) {
  struct Case {
    CvOpcode op;
    int condition;  // -1 unconditional, else the logical pushed before the jump
    bool taken;
    int padding;
  } const cases[] = {
      {OP_JUMPNEAR, -1, true, 10},         {OP_JUMP, -1, true, 1000},          {OP_JUMPFAR, -1, true, 40000},
      {OP_JUMPFALSENEAR, 0, true, 10},     {OP_JUMPFALSENEAR, 1, false, 10},   {OP_JUMPFALSE, 0, true, 1000},
      {OP_JUMPFALSE, 1, false, 1000},      {OP_JUMPFALSEFAR, 0, true, 40000},  {OP_JUMPFALSEFAR, 1, false, 40000},
      {OP_JUMPTRUENEAR, 1, true, 10},      {OP_JUMPTRUENEAR, 0, false, 10},    {OP_JUMPTRUE, 1, true, 1000},
      {OP_JUMPTRUE, 0, false, 1000},       {OP_JUMPTRUEFAR, 1, true, 40000},   {OP_JUMPTRUEFAR, 0, false, 40000},
  };
  int n = 0;
  for (const Case& c : cases) {
    Assembler a;
    auto target = a.label();
    if (c.condition >= 0) a.op(c.condition ? OP_TRUE : OP_FALSE);
    a.op(c.op, {target}).op(OP_PUSHBYTE, {1}).op(OP_RETVALUE).op(OP_ENDPROC);
    for (int i = 0; i < c.padding; ++i) a.op(OP_NOOP);
    a.bind(target).op(OP_PUSHBYTE, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
    m.function("J" + std::to_string(++n), CV_FS_PUBLIC, a);
  }
  // Backward: a loop that counts to 5 with each unconditional width.
  int b = 0;
  for (CvOpcode op : {OP_JUMPNEAR, OP_JUMP, OP_JUMPFAR}) {
    Assembler a;
    auto top = a.label();
    auto done = a.label();
    a.op(OP_FRAME, {1, 0}).op(OP_ZERO).op(OP_POPLOCALNEAR, {1});
    a.bind(top)
        .op(OP_PUSHLOCALNEAR, {1})
        .op(OP_PUSHBYTE, {5})
        .op(OP_LESS)
        .op(OP_JUMPFALSE, {done})
        .op(OP_PUSHLOCALNEAR, {1})
        .op(OP_INC)
        .op(OP_POPLOCALNEAR, {1})
        .op(op, {top});
    a.bind(done).op(OP_PUSHLOCALNEAR, {1}).op(OP_RETVALUE).op(OP_ENDPROC);
    m.function("B" + std::to_string(++b), CV_FS_PUBLIC, a);
  }
  m.install();
  n = 0;
  for (const Case& c : cases) {
    const std::string name = "J" + std::to_string(++n);
    EXPECT_EQ(cvtest::call(name.c_str()).nl(), c.taken ? 2 : 1) << cv_opcodeInfo[c.op].name << " case " << n;
  }
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(cvtest::call(("B" + std::to_string(i)).c_str()).nl(), 5);
  EXPECT_EQ(errors().count(), 0u);
}

// A condition that is not logical raises 1/1066, counts as false, and stays on the stack.
TEST_F(ExecuteTest, NonLogicalConditionRaisesAndFallsThrough) {
  Assembler a;
  auto target = a.label();
  a.op(OP_PUSHSTRSHORT, {"x"}).op(OP_JUMPTRUENEAR, {target}).op(OP_PUSHBYTE, {1}).op(OP_ARRAYGEN, {2});
  a.op(OP_RETVALUE).op(OP_ENDPROC);
  a.bind(target).op(OP_PUSHBYTE, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().genCode, 1);
  EXPECT_EQ(errors().last().subCode, 1066);
  EXPECT_EQ(errors().last().operation, "conditional");
  EXPECT_FALSE(errors().last().substitutable);
  ASSERT_EQ(r.len(), 2u);  // the string stayed below the 1 pushed after the fall-through
  EXPECT_EQ(r.at(1).c(), "x");
  EXPECT_EQ(r.at(2).nl(), 1);
}

// ---------------------------------------------------------------- loops

// FOR i := from TO to STEP step: the number of turns.
TEST_F(ExecuteTest, ForTestFollowsTheSignOfTheStep) {
  struct Case {
    int from, to, step, turns;
  } const cases[] = {{1, 3, 1, 3}, {3, 1, -1, 3}, {1, 3, -1, 0}, {3, 1, 1, 0}, {5, 5, -1, 1}};
  int n = 0;
  for (const Case& c : cases) {
    Assembler a;  // locals: 1 counter, 2 turns
    auto top = a.label();
    auto done = a.label();
    a.op(OP_FRAME, {2, 0}).op(OP_PUSHLONG, {c.from}).op(OP_POPLOCALNEAR, {1}).op(OP_ZERO).op(OP_POPLOCALNEAR, {2});
    a.bind(top)
        .op(OP_PUSHLOCALNEAR, {1})
        .op(OP_PUSHLONG, {c.to})
        .op(OP_PUSHLONG, {c.step})
        .op(OP_FORTEST)
        .op(OP_JUMPFALSE, {done})
        .op(OP_PUSHLOCALNEAR, {2})
        .op(OP_INC)
        .op(OP_POPLOCALNEAR, {2})
        .op(OP_PUSHLOCALNEAR, {1})
        .op(OP_PUSHLONG, {c.step})
        .op(OP_PLUS)
        .op(OP_POPLOCALNEAR, {1})
        .op(OP_JUMP, {top});
    a.bind(done).op(OP_PUSHLOCALNEAR, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
    m.function("L" + std::to_string(++n), CV_FS_PUBLIC, a);
  }
  m.install();
  n = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(cvtest::call(("L" + std::to_string(++n)).c_str()).nl(), c.turns)
        << c.from << " to " << c.to << " step " << c.step;
  }
}

// A step of 0 behaves as a positive step: counter <= end.
TEST_F(ExecuteTest, ForTestWithStepZeroCountsAsPositive) {
  Assembler a;
  a.op(OP_ONE).op(OP_PUSHBYTE, {2}).op(OP_ZERO).op(OP_FORTEST);
  a.op(OP_PUSHBYTE, {3}).op(OP_PUSHBYTE, {2}).op(OP_ZERO).op(OP_FORTEST);
  a.op(OP_ARRAYGEN, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  Item r = run(a);
  EXPECT_TRUE(r.at(1).l());
  EXPECT_FALSE(r.at(2).l());
}

TEST_F(ExecuteTest, ForTestSubstitutesANonNumericOperand) {
  errors().onSubst = [](const cvtest::RaisedError&) { return std::optional<Item>(Item::number(1)); };
  Assembler a;
  a.op(OP_ONE).op(OP_PUSHBYTE, {2}).op(OP_PUSHSTRSHORT, {"s"}).op(OP_FORTEST).op(OP_RETVALUE).op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().subCode, 1073);
  EXPECT_EQ(errors().last().operation, "<");
  EXPECT_TRUE(r.l());
}

// ---------------------------------------------------------------- arrays

TEST_F(ExecuteTest, ArrayInstructions) {
  Assembler a;  // local 1: a 2x3 array; a[2][3] := "z"; {a[2][3], a[1][1], len...}
  a.op(OP_FRAME, {1, 0})
      .op(OP_PUSHBYTE, {2})
      .op(OP_PUSHBYTE, {3})
      .op(OP_ARRAYDIM, {2})
      .op(OP_POPLOCALNEAR, {1})
      .op(OP_PUSHSTRSHORT, {"z"})
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_PUSHBYTE, {2})
      .op(OP_ARRAYPUSH)
      .op(OP_PUSHDOUBLE, {3.9, 255, 1})  // 3.9 reads element 3
      .op(OP_ARRAYPOP)
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_PUSHBYTE, {2})
      .op(OP_ARRAYPUSH)
      .op(OP_PUSHBYTE, {3})
      .op(OP_ARRAYPUSH)
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_ONE)
      .op(OP_ARRAYPUSH)
      .op(OP_ARRAYGEN, {2})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  Item r = run(a);
  EXPECT_EQ(errors().count(), 0u);
  ASSERT_EQ(r.len(), 2u);
  EXPECT_EQ(r.at(1).c(), "z");
  EXPECT_EQ(r.at(2).len(), 3u);
  EXPECT_EQ(r.at(2).at(1).type(), ITEM_NIL);
}

TEST_F(ExecuteTest, ArrayAccessErrors) {
  struct Case {
    const char* what;
    int index;  // -1: a string index
    bool array;
    uint16_t genCode, subCode;
    bool substitutable;
  } const cases[] = {
      {"index 0", 0, true, 2, 1132, false},
      {"index past the end", 4, true, 2, 1132, false},
      {"string index", -1, true, 1, 1068, true},
      {"not an array", 1, false, 1, 1068, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    Assembler a;
    if (c.array) {
      a.op(OP_PUSHBYTE, {3}).op(OP_ARRAYDIM, {1});
    } else {
      a.op(OP_PUSHBYTE, {7});
    }
    if (c.index < 0) {
      a.op(OP_PUSHSTRSHORT, {"i"});
    } else {
      a.op(OP_PUSHBYTE, {c.index});
    }
    a.op(OP_ARRAYPUSH).op(OP_ARRAYGEN, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
    m.function("A" + std::to_string(++n), CV_FS_PUBLIC, a);
  }
  m.install();
  n = 0;
  for (const Case& c : cases) {
    errors().clear();
    Item r = cvtest::call(("A" + std::to_string(++n)).c_str());
    ASSERT_EQ(errors().count(), 1u) << c.what;
    EXPECT_EQ(errors().last().genCode, c.genCode) << c.what;
    EXPECT_EQ(errors().last().subCode, c.subCode) << c.what;
    EXPECT_EQ(errors().last().operation, "array access") << c.what;
    EXPECT_EQ(errors().last().substitutable, c.substitutable) << c.what;
    EXPECT_EQ(errors().last().args.size(), 2u) << c.what;
    EXPECT_EQ(r.len(), 2u) << c.what;  // the operands stayed
  }
}

TEST_F(ExecuteTest, ArrayAssignErrorsKeepTheOperands) {
  Assembler a;
  a.op(OP_PUSHBYTE, {9}).op(OP_PUSHBYTE, {2}).op(OP_ARRAYDIM, {1}).op(OP_PUSHBYTE, {3}).op(OP_ARRAYPOP);
  a.op(OP_PUSHBYTE, {9}).op(OP_PUSHBYTE, {5}).op(OP_PUSHNIL).op(OP_ARRAYPOP);
  a.op(OP_ARRAYGEN, {6}).op(OP_RETVALUE).op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(errors().count(), 2u);
  EXPECT_EQ(errors().errors[0].genCode, 2);
  EXPECT_EQ(errors().errors[0].subCode, 1133);
  EXPECT_EQ(errors().errors[0].operation, "array assign");
  EXPECT_EQ(errors().errors[0].args.size(), 1u);
  EXPECT_EQ(errors().errors[1].genCode, 1);
  EXPECT_EQ(errors().errors[1].subCode, 1069);
  EXPECT_EQ(r.len(), 6u);
}

// ---------------------------------------------------------------- memory variables

// An undeclared assignment makes a private of the function, visible to its callees and
// released when it returns.
TEST_F(ExecuteTest, PrivatesLiveAsLongAsTheirFunction) {
  Assembler reader;  // READER(): the value of X
  reader.op(OP_PUSHVARIABLE, {m.sym("X")}).op(OP_RETVALUE).op(OP_ENDPROC);
  Assembler maker;  // MAKER(): X := 5; READER()
  maker.op(OP_PUSHBYTE, {5})
      .op(OP_POPVARIABLE, {m.sym("X")})
      .op(OP_PUSHSYM, {m.sym("READER")})
      .op(OP_PUSHNIL)
      .op(OP_FUNCTIONSHORT, {0})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  m.function("READER", CV_FS_PUBLIC, reader);
  m.function("MAKER", CV_FS_PUBLIC, maker);
  m.install();
  EXPECT_EQ(cvtest::call("MAKER").nl(), 5);
  EXPECT_EQ(errors().count(), 0u);
  EXPECT_EQ(cv_memvarPrivatesCount(), 0u);
  // Gone now: the read raises 14/1003 with retry, and the handler's default leaves NIL.
  Item after = cvtest::call("READER");
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().genCode, 14);
  EXPECT_EQ(errors().last().subCode, 1003);
  EXPECT_EQ(errors().last().operation, "X");
  EXPECT_EQ(errors().last().flags & CV_EF_CANRETRY, CV_EF_CANRETRY);
  EXPECT_EQ(after.type(), ITEM_NIL);
}

// OP_PUSHVARIABLE whose error handler gives no value pushes NIL: the stack stays
// balanced for the instructions that follow.
TEST_F(ExecuteTest, PushVariableWithoutAValueKeepsTheStackBalanced) {
  Assembler a;
  a.op(OP_PUSHBYTE, {1}).op(OP_PUSHVARIABLE, {m.sym("NOSUCH")}).op(OP_PUSHBYTE, {3}).op(OP_ARRAYGEN, {3});
  a.op(OP_RETVALUE).op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(r.len(), 3u);
  EXPECT_EQ(r.at(1).nl(), 1);
  EXPECT_EQ(r.at(2).type(), ITEM_NIL);
  EXPECT_EQ(r.at(3).nl(), 3);
}

// A retry after the handler created the variable reads it.
TEST_F(ExecuteTest, MemvarReadRetriesWhenTheHandlerCreatesTheVariable) {
  const uint16_t y = m.sym("Y");
  errors().onRaise = [](const cvtest::RaisedError&) -> uint16_t {
    Item value = Item::text("made");
    cv_memvarCreate(cv_dynsymFind("Y"), true, value.get());
    return 1;
  };
  Assembler a;
  a.op(OP_PUSHMEMVAR, {y}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(run(a).c(), "made");
  EXPECT_EQ(errors().count(), 1u);
}

// The alias "memvar" (any case) reads a memory variable; when assigning, only the exact
// upper-case spellings name memory variables and "memvar" is a work-area alias.
TEST_F(ExecuteTest, AliasedVariables) {
  const uint16_t v = m.sym("V");
  Assembler a;
  a.op(OP_PUSHSTRSHORT, {"pub"})
      .op(OP_POPMEMVAR, {v})  // a private V of T
      .op(OP_PUSHSTRSHORT, {"memvar"})
      .op(OP_PUSHALIASEDVAR, {v})
      .op(OP_PUSHSTRSHORT, {"changed"})
      .op(OP_PUSHSTRSHORT, {"memvar"})
      .op(OP_POPALIASEDVAR, {v})  // no such work area: nothing assigned
      .op(OP_PUSHSTRSHORT, {"M"})
      .op(OP_PUSHALIASEDVAR, {v})
      .op(OP_PUSHSTRSHORT, {"set"})
      .op(OP_PUSHSTRSHORT, {"MEMVAR"})
      .op(OP_POPALIASEDVAR, {v})
      .op(OP_PUSHMEMVAR, {v})
      .op(OP_ARRAYGEN, {3})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(r.len(), 3u);
  EXPECT_EQ(r.at(1).c(), "pub");
  EXPECT_EQ(r.at(2).c(), "pub");
  EXPECT_EQ(r.at(3).c(), "set");
}

// Without a database layer there is one work area and no field: a field read raises
// 14/1003 with retry, an aliased field of an unknown alias gives NIL.
TEST_F(ExecuteTest, FieldsWithoutADatabaseLayer) {
  const uint16_t f = m.sym("NAME");
  Assembler a;
  a.op(OP_PUSHALIAS)
      .op(OP_PUSHFIELD, {f})
      .op(OP_PUSHSTRSHORT, {"nosuch"})
      .op(OP_PUSHALIASEDFIELD, {f})
      .op(OP_ARRAYGEN, {3})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  Item r = run(a);
  ASSERT_EQ(r.len(), 3u);
  EXPECT_EQ(r.at(1).nl(), 1);
  EXPECT_EQ(r.at(2).type(), ITEM_NIL);
  EXPECT_EQ(r.at(3).type(), ITEM_NIL);
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().subCode, 1003);
  EXPECT_EQ(errors().last().operation, "NAME");
}

// An alias of a kind that names no work area raises 1/1065 "&"; a substitute is tried.
TEST_F(ExecuteTest, SelectingByAnUnusableAliasRaises) {
  int areaSelected = 0;
  static int* s_selected = nullptr;
  s_selected = &areaSelected;
  cv_hooks.selectAreaNumber = [](int area) {
    *s_selected = area;
    return true;
  };
  errors().onSubst = [](const cvtest::RaisedError&) { return std::optional<Item>(Item::number(4)); };
  Assembler a;
  a.op(OP_TRUE).op(OP_POPALIAS).op(OP_ENDPROC);
  run(a);
  cv_hooks.selectAreaNumber = nullptr;
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().subCode, 1065);
  EXPECT_EQ(errors().last().operation, "&");
  EXPECT_EQ(areaSelected, 4);
}

// ---------------------------------------------------------------- messages and self

TEST_F(ExecuteTest, MessageSlidesTheSymbolUnderTheObject) {
  Assembler a;
  a.op(OP_PUSHBYTE, {5}).op(OP_MESSAGE, {m.sym("CLASSNAME")}).op(OP_SENDSHORT, {0}).op(OP_RETVALUE).op(OP_ENDPROC);
  EXPECT_EQ(run(a).c(), "NUMERIC");
}

TEST_F(ExecuteTest, FuncPtrGivesTheRegistryNumberOfTheFunction) {
  addMachineNatives(m);
  Assembler a;
  a.op(OP_PUSHSYM, {m.sym("PCOUNT")}).op(OP_FUNCPTR).op(OP_RETVALUE).op(OP_ENDPROC);
  Item r = run(a);
  EXPECT_EQ(r.type(), ITEM_LONG);
  EXPECT_EQ(cv_funcByHandle(static_cast<uint32_t>(r.nl())), CV_FUNC_PCOUNT);
}

// ---------------------------------------------------------------- debugger instructions

std::vector<std::string> s_debugCalls;

void fakeDebugger() {
  std::string call = "(";
  for (int i = 1; i <= cv_pcount(); ++i) {
    if (i > 1) call += ",";
    call += cv_parinfo(i) & ITEM_STRING ? std::string(cv_parc(i)) : std::to_string(cv_parnl(i));
  }
  s_debugCalls.push_back(call + ")");
}

TEST_F(ExecuteTest, DebugInformationIsSkippedWithoutADebugger) {
  Assembler a;
  a.op(OP_MODULENAME, {"test.prg"})
      .op(OP_LOCALNAME, {1, "NX"})
      .op(OP_STATICNAME, {0, 1, "SY"})
      .op(OP_LINE, {7})
      .op(OP_PUSHBYTE, {9})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  EXPECT_EQ(run(a).nl(), 9);
}

TEST_F(ExecuteTest, DebugInformationCallsTheDebugger) {
  s_debugCalls.clear();
  m.native("__DBGENTRY", CV_FS_PUBLIC, fakeDebugger);
  Assembler a;
  a.op(OP_MODULENAME, {"test.prg"})
      .op(OP_LOCALNAME, {1, "NX"})
      .op(OP_LINE, {7})
      .op(OP_PUSHBYTE, {9})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  EXPECT_EQ(run(a).nl(), 9);  // the end hook keeps the return value
  const std::vector<std::string> expected = {"(test.prg)", "(1,NX,2)", "(7)", "()"};
  EXPECT_EQ(s_debugCalls, expected);
}

// ---------------------------------------------------------------- blocks

// Two blocks on the same local share it after the function returns.
TEST_F(ExecuteTest, BlocksShareADetachedLocal) {
  addMachineNatives(m);
  Assembler setBody;  // {|v| x := v}
  setBody.op(OP_PUSHLOCALNEAR, {1}).op(OP_DUPLICATE).op(OP_POPLOCALNEAR, {-1}).op(OP_ENDBLOCK);
  Assembler getBody;  // {|| x}
  getBody.op(OP_PUSHLOCALNEAR, {-1}).op(OP_ENDBLOCK);
  Assembler make;  // MAKE(): local x := 1; {set block, get block}
  make.op(OP_FRAME, {1, 0})
      .op(OP_ONE)
      .op(OP_POPLOCALNEAR, {1})
      .block(1, {1}, setBody)
      .block(0, {1}, getBody)
      .op(OP_ARRAYGEN, {2})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  m.function("MAKE", CV_FS_PUBLIC, make);
  m.install();
  Item blocks = cvtest::call("MAKE");
  ASSERT_EQ(blocks.len(), 2u);
  EXPECT_EQ(cvtest::call("EVAL", {blocks.at(2)}).nl(), 1);
  EXPECT_EQ(cvtest::call("EVAL", {blocks.at(1), Item::text("new")}).c(), "new");
  EXPECT_EQ(cvtest::call("EVAL", {blocks.at(2)}).c(), "new");
}

// A block evaluated by a function with privates hands the privates base back: the
// function's privates end with it. A private the block makes belongs to that function.
TEST_F(ExecuteTest, BlockEvaluationKeepsTheFunctionsPrivates) {
  addMachineNatives(m);
  Assembler body;  // {|| y := 5, NIL}
  body.op(OP_PUSHBYTE, {5}).op(OP_POPMEMVAR, {m.sym("Y")}).op(OP_PUSHNIL).op(OP_ENDBLOCK);
  Assembler f;  // F(): p := 1; Eval(block); return y
  f.op(OP_PUSHBYTE, {1})
      .op(OP_POPMEMVAR, {m.sym("P")})
      .op(OP_PUSHSYM, {m.sym("EVAL")})
      .op(OP_PUSHNIL)
      .blockShort(body)
      .op(OP_DOSHORT, {1})
      .op(OP_PUSHMEMVAR, {m.sym("Y")})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  m.function("F", CV_FS_PUBLIC, f);
  m.install();
  EXPECT_EQ(cvtest::call("F").nl(), 5);
  EXPECT_EQ(errors().count(), 0u);
  EXPECT_EQ(cv_memvarPrivatesCount(), 0u);
  EXPECT_EQ(cv_dynsymFind("P")->memvar, 0u);
  EXPECT_EQ(cv_dynsymFind("Y")->memvar, 0u);
}

// ---------------------------------------------------------------- fatal ends

TEST(ExecuteDeath, UnknownOpcodeIsFatal9014) {
  EXPECT_EXIT(
      {
        cvtest::machineStart();
        Module m;
        Assembler a;
        a.op(OP_NOOP).raw({200}).op(OP_ENDPROC);
        m.function("BAD", CV_FS_PUBLIC, a);
        m.install();
        cvtest::call("BAD");
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9014: Unsupported VM opcode");
}

TEST(ExecuteDeath, FuncPtrOfANonSymbolIsFatal9015) {
  EXPECT_EXIT(
      {
        cvtest::machineStart();
        Module m;
        Assembler a;
        a.op(OP_ONE).op(OP_FUNCPTR).op(OP_ENDPROC);
        m.function("BAD", CV_FS_PUBLIC, a);
        m.install();
        cvtest::call("BAD");
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9015: Symbol item expected from cv_vmFuncPtr\\(\\)");
}

}  // namespace
