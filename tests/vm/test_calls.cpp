// Calls and messages: undefined functions and messages, messages to non-objects and to
// NIL, super-cast objects, EVAL and block evaluation from native code, cv_itemDo, the
// call-stack functions, sequences with BREAK, the call trace, the cancel report and the
// profiler counters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/fatal.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/vm.h"

using cvasm::Assembler;
using cvasm::Module;
using cvtest::Item;

void CV_FUNC_ERRORLEVEL();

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

class CallsTest : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    cvtest::MachineTest::SetUp();
    addMachineNatives(m);
  }
  // Modules outlive the machine run: shutdown still reads their symbol records.
  Module m;
  Module late;
};

// Emits: push sym, NIL, the byte arguments, call keeping the result.
void callWith(Assembler& a, uint16_t symbol, std::initializer_list<int> args) {
  a.op(OP_PUSHSYM, {symbol}).op(OP_PUSHNIL);
  for (int v : args) a.op(OP_PUSHBYTE, {v});
  a.op(OP_FUNCTIONSHORT, {static_cast<int>(args.size())});
}

// ---------------------------------------------------------------- undefined functions

TEST_F(CallsTest, UndefinedFunctionRaises12_1001WithTheArgumentsInOneArray) {
  errors().onSubst = [](const cvtest::RaisedError&) { return std::optional<Item>(Item::number(5)); };
  Assembler a;
  a.op(OP_FRAME, {1, 0}).op(OP_PUSHBYTE, {3}).op(OP_POPLOCALNEAR, {1});
  a.op(OP_PUSHSYM, {m.sym("NOSUCHFUNC")}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"a"}).op(OP_PUSHLOCALREF, {1});
  a.op(OP_FUNCTIONSHORT, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, a);
  m.install();
  EXPECT_EQ(cvtest::call("T").nl(), 5);
  ASSERT_EQ(errors().count(), 1u);
  const cvtest::RaisedError& e = errors().last();
  EXPECT_TRUE(e.substitutable);
  EXPECT_EQ(e.genCode, 12);
  EXPECT_EQ(e.subCode, 1001);
  EXPECT_EQ(e.operation, "NOSUCHFUNC");
  ASSERT_EQ(e.args.size(), 1u);
  ASSERT_EQ(e.args[0].len(), 2u);
  EXPECT_EQ(e.args[0].at(1).c(), "a");
  // The reference was replaced by the value it designated.
  EXPECT_EQ(e.args[0].at(2).type(), ITEM_INTEGER);
  EXPECT_EQ(e.args[0].at(2).nl(), 3);
}

TEST_F(CallsTest, UndefinedFunctionWithoutASubstituteReturnsNil) {
  m.install();
  EXPECT_EQ(cvtest::call("NOSUCHFUNC", {Item::number(1)}).type(), ITEM_NIL);
  EXPECT_EQ(errors().count(), 1u);
}

// A name registered after the caller's module was linked: the module's own record
// stays without a function (its call is undefined), while a record created at run time
// for the name (as macro-compiled code holds) finds the function the name has by now.
TEST_F(CallsTest, LateRegisteredFunctionIsFoundByNameOnly) {
  Assembler a;
  callWith(a, m.sym("LATER"), {});
  a.op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, a);
  m.install();
  CvSymbol* runtimeRecord = cv_dynsymGet("LATEBYNAME")->symbol;
  late.native("LATER", CV_FS_PUBLIC, [] { cv_retni(77); });
  late.native("LATEBYNAME", CV_FS_PUBLIC, [] { cv_retni(77); });
  late.registerOnly();
  EXPECT_EQ(cvtest::call("T").type(), ITEM_NIL);
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().genCode, 12);
  EXPECT_EQ(errors().last().operation, "LATER");
  cv_stackPushSymbol(runtimeRecord);
  cv_stackPushNil();
  cv_vmFunction(0);
  EXPECT_EQ(cv_itemGetNL(cv_stackFromTop(-1)), 77);
  cv_stackPop();
  EXPECT_EQ(errors().count(), 1u);
}

// ---------------------------------------------------------------- messages to non-objects

TEST_F(CallsTest, MessagesToNonObjects) {
  m.native("SHOUT", CV_FS_PUBLIC, [] {
    std::string s = "!";
    for (int i = 1; i <= cv_pcount(); ++i) s += cv_parc(i);
    cv_retc(s.c_str());
  });
  m.install();
  struct Case {
    const char* what;
    Item receiver;
    const char* message;
    std::vector<Item> args;
    const char* result;  // none: an error is expected
    uint16_t genCode, subCode;
    const char* description;
    const char* operation;
  };
  const std::vector<Case> cases = {
      {"CLASSNAME to 5", Item::number(5), "CLASSNAME", {}, "NUMERIC", 0, 0, "", ""},
      {"CLAS to 5", Item::number(5), "CLAS", {}, "NUMERIC", 0, 0, "", ""},
      {"CLA to 5", Item::number(5), "CLA", {}, nullptr, 13, 1004, "Class: NUMERIC has no exported method", "CLA"},
      {"CLA to NIL", Item(), "CLA", {}, "NIL", 0, 0, "", ""},
      {"C to NIL", Item(), "C", {}, "NIL", 0, 0, "", ""},
      {"_CARGO to a string", Item::text("s"), "_CARGO", {Item::number(1)}, nullptr, 16, 1005,
       "Class: CHARACTER has no property", "CARGO"},
      {"LEN to an array", Item::array({}), "LEN", {}, nullptr, 13, 1004, "Class: ARRAY has no exported method", "LEN"},
      {"CLASSNAME to .T.", Item::logical(true), "CLASSNAME", {}, "LOGICAL", 0, 0, "", ""},
      {"FOO to NIL", Item(), "FOO", {}, nullptr, 13, 1004, "Class: NIL has no exported method", "FOO"},
      {"_FOO to NIL", Item(), "_FOO", {Item::number(1)}, nullptr, 16, 1005, "Class: NIL has no exported property", "FOO"},
      {"SHOUT to NIL", Item(), "SHOUT", {Item::text("a"), Item::text("b")}, "!ab", 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    errors().clear();
    Item r;
    switch (c.args.size()) {
      case 0: r = cvtest::send(c.receiver, c.message); break;
      case 1: r = cvtest::send(c.receiver, c.message, {c.args[0]}); break;
      default: r = cvtest::send(c.receiver, c.message, {c.args[0], c.args[1]}); break;
    }
    if (c.result) {
      EXPECT_EQ(errors().count(), 0u) << c.what;
      EXPECT_EQ(r.c(), c.result) << c.what;
      continue;
    }
    ASSERT_EQ(errors().count(), 1u) << c.what;
    const cvtest::RaisedError& e = errors().last();
    EXPECT_TRUE(e.substitutable) << c.what;
    EXPECT_EQ(e.genCode, c.genCode) << c.what;
    EXPECT_EQ(e.subCode, c.subCode) << c.what;
    EXPECT_EQ(e.description, c.description) << c.what;
    EXPECT_EQ(e.operation, c.operation) << c.what;
    ASSERT_EQ(e.args.size(), 1u) << c.what;
    EXPECT_EQ(e.args[0].len(), c.args.size()) << c.what;
  }
}

TEST_F(CallsTest, TypeNamesOfNonObjects) {
  m.install();
  Item memo = Item::text("m");
  cv_itemSetMemo(memo.get());
  Item date;
  cv_itemPutDL(date.get(), 2451545);
  Item pointer;
  cv_itemPutPtr(pointer.get(), &pointer);
  struct Case {
    Item receiver;
    const char* name;
  } const cases[] = {
      {Item::real(1.5), "NUMERIC"}, {Item::text(""), "CHARACTER"}, {memo, "MEMO"},
      {date, "DATE"},               {pointer, "POINTER"},          {Item::array({Item::number(1)}), "ARRAY"},
  };
  for (const Case& c : cases) EXPECT_EQ(cvtest::send(c.receiver, "CLASSNAME").c(), c.name);
}

// __EVAL sent to a block evaluates it, as a call through cv_vmDo does.
TEST_F(CallsTest, EvalMessageToABlockEvaluatesIt) {
  Assembler body;
  body.op(OP_PUSHLOCALNEAR, {1}).op(OP_PUSHBYTE, {10}).op(OP_PLUS).op(OP_ENDBLOCK);
  Assembler make;
  make.block(1, {}, body).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("MAKE", CV_FS_PUBLIC, make);
  m.install();
  Item block = cvtest::call("MAKE");
  ASSERT_EQ(block.type(), ITEM_BLOCK);
  EXPECT_EQ(cvtest::send(block, "__EVAL", {Item::number(5)}).nl(), 15);
  EXPECT_EQ(cvtest::call("EVAL", {block, Item::number(1)}).nl(), 11);
  EXPECT_EQ(cv_vmEvalBlockV(block.get(), 1, Item::number(2).get())->item.asInteger.value, 12);
  Item arg = Item::number(3);
  CvItem* done = cv_itemDo(block.get(), 1, arg.get());
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(cv_itemGetNL(done), 13);
  cv_itemRelease(done);
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(CallsTest, EvalOfANonBlockRaises13_1004) {
  m.install();
  errors().onSubst = [](const cvtest::RaisedError&) { return std::optional<Item>(Item::text("sub")); };
  EXPECT_EQ(cvtest::call("EVAL", {Item::number(4)}).c(), "sub");
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().genCode, 13);
  EXPECT_EQ(errors().last().subCode, 1004);
  EXPECT_EQ(errors().last().operation, "EVAL");
  ASSERT_EQ(errors().last().args.size(), 1u);
  EXPECT_EQ(errors().last().args[0].nl(), 4);
}

TEST_F(CallsTest, ItemDoByNameAndSymbol) {
  m.native("TWICE", CV_FS_PUBLIC, [] { cv_retnl(cv_parnl(1) * 2); });
  m.install();
  Item name = Item::text("twice");
  Item arg = Item::number(21);
  CvItem* byName = cv_itemDo(name.get(), 1, arg.get());
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(cv_itemGetNL(byName), 42);
  cv_itemRelease(byName);
  Item unknown = Item::text("NOT_REGISTERED_ANYWHERE");
  EXPECT_EQ(cv_itemDo(unknown.get(), 0), nullptr);
  EXPECT_EQ(cv_itemDo(arg.get(), 0), nullptr);
  Item symbol;
  symbol.get()->type = ITEM_SYMBOL;
  symbol.get()->item.asSymbol.value = m.record("TWICE");
  CvItem* bySymbol = cv_itemDo(symbol.get(), 1, arg.get());
  ASSERT_NE(bySymbol, nullptr);
  EXPECT_EQ(cv_itemGetNL(bySymbol), 42);
  cv_itemRelease(bySymbol);
}

// ---------------------------------------------------------------- super-cast objects

// The class layer is stood in for by a findMethod hook: every object answers SHOW with
// a native that records the real object's class stack while it runs.
std::vector<uint16_t> s_stackSeen;
uint16_t s_selfClass = 0;

void showMethod() {
  const CvItem* self = cv_stackSelf();
  s_selfClass = CV_IS_ARRAY(self) ? self->item.asArray.value->classHandle : 0;
  const uint16_t* stack = CV_IS_ARRAY(self) ? self->item.asArray.value->classStack : nullptr;
  s_stackSeen.clear();
  if (stack) s_stackSeen.assign(stack, stack + stack[0] + 1);
}

TEST_F(CallsTest, SuperCastCallRunsOnTheRealObjectAndRestoresItsClassStack) {
  m.install();
  cv_hooks.findMethod = [](const CvItem*, CvSymbol*, bool) -> CvFunc { return showMethod; };
  Item real = Item::array({Item::number(1)});
  real.get()->item.asArray.value->classHandle = 1;
  Item cast = Item::array({real});
  cast.get()->item.asArray.value->classHandle = 2;
  cast.get()->item.asArray.value->castFrom = 1;

  cvtest::send(cast, "SHOW");
  EXPECT_EQ(s_selfClass, 1);
  EXPECT_EQ(s_stackSeen, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(real.get()->item.asArray.value->classStack, nullptr);

  // A real object that already has a class stack gets it back unchanged.
  auto* stack = static_cast<uint16_t*>(cv_xgrab(sizeof(uint16_t) * 2));
  stack[0] = 1;
  stack[1] = 3;
  real.get()->item.asArray.value->classStack = stack;
  cvtest::send(cast, "SHOW");
  EXPECT_EQ(s_stackSeen, (std::vector<uint16_t>{2, 3, 2}));
  const uint16_t* after = real.get()->item.asArray.value->classStack;
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after[0], 1);
  EXPECT_EQ(after[1], 3);
  cv_hooks.findMethod = nullptr;
}

TEST_F(CallsTest, ObjectWithoutTheMethodRaisesWithTheDefaultDescription) {
  m.install();
  Item object = Item::array({});
  object.get()->item.asArray.value->classHandle = 1;
  cvtest::send(object, "_VALUE", {Item::number(1)});
  cvtest::send(object, "VALUE");
  ASSERT_EQ(errors().count(), 2u);
  EXPECT_EQ(errors().errors[0].genCode, 16);
  EXPECT_EQ(errors().errors[0].subCode, 1005);
  EXPECT_EQ(errors().errors[0].operation, "VALUE");
  EXPECT_FALSE(errors().errors[0].hasDescription);
  EXPECT_EQ(errors().errors[1].genCode, 13);
  EXPECT_EQ(errors().errors[1].subCode, 1004);
  EXPECT_FALSE(errors().errors[1].hasDescription);
}

// ---------------------------------------------------------------- call-stack functions

// OUTER(a, b) calls INNER("x") at line 20; INNER at line 30 gathers the call-stack
// functions of levels 0, 1, 2 and 99.
TEST_F(CallsTest, CallStackFunctionsAtSeveralLevels) {
  const uint16_t procname = m.sym("PROCNAME"), procline = m.sym("PROCLINE"), pcount = m.sym("PCOUNT");
  const uint16_t stkl = m.sym("__VMSTKLCOUNT"), parl = m.sym("__VMPARLLIST"), varl = m.sym("__VMVARLGET");
  Assembler inner;
  inner.op(OP_FRAME, {1, 1}).op(OP_LINE, {30});
  for (int level : {0, 1, 2, 99}) callWith(inner, procname, {level});
  for (int level : {0, 1, 99}) callWith(inner, procline, {level});
  callWith(inner, pcount, {});
  callWith(inner, stkl, {1});
  callWith(inner, parl, {1});
  callWith(inner, varl, {1, 1});
  callWith(inner, varl, {1, 50});
  inner.op(OP_ARRAYGEN, {12}).op(OP_RETVALUE).op(OP_ENDPROC);
  Assembler outer;
  outer.op(OP_FRAME, {1, 2}).op(OP_LINE, {20});
  outer.op(OP_PUSHSYM, {m.sym("INNER")}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"x"}).op(OP_FUNCTIONSHORT, {1});
  outer.op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("INNER", CV_FS_PUBLIC, inner);
  m.function("OUTER", CV_FS_PUBLIC, outer);
  m.install();

  Item r = cvtest::call("OUTER", {Item::number(4), Item::text("b")});
  ASSERT_EQ(r.len(), 12u);
  EXPECT_EQ(r.at(1).c(), "INNER");
  EXPECT_EQ(r.at(2).c(), "OUTER");
  EXPECT_EQ(r.at(3).c(), "");  // the bottom of the stack
  EXPECT_EQ(r.at(4).c(), "");
  EXPECT_EQ(r.at(5).nl(), 30);
  EXPECT_EQ(r.at(6).nl(), 20);
  EXPECT_EQ(r.at(7).nl(), 0);
  EXPECT_EQ(r.at(8).nl(), 1);
  EXPECT_EQ(r.at(9).nl(), 3);  // OUTER: a, b, its local (INNER's symbol and self are INNER's)
  ASSERT_EQ(r.at(10).len(), 2u);
  EXPECT_EQ(r.at(10).at(1).nl(), 4);
  EXPECT_EQ(r.at(10).at(2).c(), "b");
  EXPECT_EQ(r.at(11).nl(), 4);
  EXPECT_EQ(r.at(12).type(), ITEM_NIL);  // outside the frame
}

// Inside a method PROCNAME gives the defining class and the message; the call trace
// names the object's class.
CvFunc s_methodEntry = nullptr;

TEST_F(CallsTest, ProcNameInsideAMethod) {
  Assembler method;
  callWith(method, m.sym("PROCNAME"), {0});
  method.op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("TWINDOW_SHOW", CV_FS_STATIC, method);
  m.install();
  s_methodEntry = m.record("TWINDOW_SHOW")->value.function;
  cv_hooks.findMethod = [](const CvItem*, CvSymbol*, bool) -> CvFunc { return s_methodEntry; };
  cv_hooks.definingClassName = [](const CvItem*, const char*) -> const char* { return "TWINDOW"; };
  Item object = Item::array({});
  object.get()->item.asArray.value->classHandle = 1;
  EXPECT_EQ(cvtest::send(object, "SHOW").c(), "TWINDOW:SHOW");
  cv_hooks.findMethod = nullptr;
  cv_hooks.definingClassName = nullptr;
}

TEST_F(CallsTest, ParameterListShowsSymbolsByName) {
  Assembler t;
  t.op(OP_FRAME, {0, 1});
  callWith(t, m.sym("__VMPARLLIST"), {0});
  t.op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, t);
  m.install();
  Item symbol;
  symbol.get()->type = ITEM_SYMBOL;
  symbol.get()->item.asSymbol.value = m.record("PCOUNT");
  Item r = cvtest::call("T", {symbol});
  ASSERT_EQ(r.len(), 1u);
  EXPECT_EQ(r.at(1).c(), "[PCOUNT]");
}

TEST_F(CallsTest, ProcNameInsideABlockIsEval) {
  Assembler body;
  callWith(body, m.sym("PROCNAME"), {0});
  callWith(body, m.sym("PROCLINE"), {0});
  body.op(OP_ARRAYGEN, {2}).op(OP_ENDBLOCK);
  Assembler make;  // the block is created at line 12 and evaluated from native code
  make.op(OP_LINE, {12}).blockShort(body).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("MAKE", CV_FS_PUBLIC, make);
  m.install();
  Item block = cvtest::call("MAKE");
  Item r(cv_vmEvalBlock(block.get()));
  ASSERT_EQ(r.len(), 2u);
  EXPECT_EQ(r.at(1).c(), "__EVAL");
  EXPECT_EQ(r.at(2).nl(), 12);  // the line where the block was created
}

// ---------------------------------------------------------------- sequences

// T: BEGIN SEQUENCE (outer) / BEGIN SEQUENCE (inner) / THROWER() / RECOVER USING e1 /
// BREAK("second") / END / RECOVER USING e2 / END; returns {e1, e2, privates left}.
// THROWER creates a private and breaks with "first".
TEST_F(CallsTest, NestedSequencesWithBreakFromACalledFunction) {
  const uint16_t brk = m.sym("BREAK");
  Assembler thrower;
  thrower.op(OP_PUSHBYTE, {1}).op(OP_POPMEMVAR, {m.sym("PRIV")});
  thrower.op(OP_PUSHSYM, {brk}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"first"}).op(OP_DOSHORT, {1});
  thrower.op(OP_PUSHBYTE, {99}).op(OP_RETVALUE).op(OP_ENDPROC);  // never reached
  m.function("THROWER", CV_FS_PUBLIC, thrower);

  Assembler t;  // locals: 1 e1, 2 e2, 3 privates seen in the recover code
  auto outerRecover = t.label(), outerEnd = t.label(), innerRecover = t.label(), innerEnd = t.label();
  t.op(OP_FRAME, {3, 0});
  t.op(OP_SEQBEGIN, {outerRecover});
  t.op(OP_SEQBEGIN, {innerRecover});
  t.op(OP_PUSHSYM, {m.sym("THROWER")}).op(OP_PUSHNIL).op(OP_DOSHORT, {0});
  t.op(OP_SEQEND, {innerEnd});
  t.bind(innerRecover).op(OP_SEQRECOVER).op(OP_POPLOCALNEAR, {1});
  t.op(OP_PUSHSYM, {brk}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"second"}).op(OP_DOSHORT, {1});
  t.bind(innerEnd);
  t.op(OP_SEQEND, {outerEnd});
  t.bind(outerRecover).op(OP_SEQRECOVER).op(OP_POPLOCALNEAR, {2});
  t.bind(outerEnd);
  t.op(OP_PUSHLOCALNEAR, {1}).op(OP_PUSHLOCALNEAR, {2}).op(OP_ARRAYGEN, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, t);
  m.install();

  Item r = cvtest::call("T");
  ASSERT_EQ(r.len(), 2u);
  EXPECT_EQ(r.at(1).c(), "first");
  EXPECT_EQ(r.at(2).c(), "second");
  EXPECT_EQ(cv_memvarPrivatesCount(), 0u);  // THROWER's private went with it
  EXPECT_EQ(cv_vmRequestQuery(), 0);
  EXPECT_EQ(cv_stackTopIndex(), 0);
  EXPECT_EQ(errors().count(), 0u);
}

// A sequence whose body ends normally leaves nothing behind; BREAK() without a value
// recovers with NIL.
TEST_F(CallsTest, SequenceEndingNormallyAndBreakWithoutAValue) {
  const uint16_t brk = m.sym("BREAK");
  Assembler t;
  auto rec1 = t.label(), end1 = t.label(), rec2 = t.label(), end2 = t.label();
  t.op(OP_PUSHBYTE, {7});
  t.op(OP_SEQBEGIN, {rec1}).op(OP_SEQEND, {end1});
  t.bind(rec1).op(OP_SEQRECOVER).op(OP_POP);
  t.bind(end1);
  t.op(OP_SEQBEGIN, {rec2}).op(OP_PUSHSYM, {brk}).op(OP_PUSHNIL).op(OP_DOSHORT, {0}).op(OP_SEQEND, {end2});
  t.bind(rec2).op(OP_SEQRECOVER);
  t.bind(end2);
  t.op(OP_ARRAYGEN, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, t);
  m.install();
  Item r = cvtest::call("T");
  ASSERT_EQ(r.len(), 2u);
  EXPECT_EQ(r.at(1).nl(), 7);
  EXPECT_EQ(r.at(2).type(), ITEM_NIL);
}

// A function that returns from inside BEGIN SEQUENCE leaves no sequence behind: a later
// BREAK in its caller ends the program's run instead of jumping into a finished frame.
TEST_F(CallsTest, ReturnInsideASequenceClosesIt) {
  Assembler inner;
  auto rec = inner.label();
  inner.op(OP_SEQBEGIN, {rec}).op(OP_PUSHBYTE, {1}).op(OP_RETVALUE).op(OP_ENDPROC);
  inner.bind(rec).op(OP_SEQRECOVER).op(OP_ENDPROC);
  m.function("INNER", CV_FS_PUBLIC, inner);
  m.install();
  EXPECT_EQ(cvtest::call("INNER").nl(), 1);
  cv_vmRequestBreak(nullptr);
  EXPECT_EQ(cv_vmRequestQuery(), CV_REQ_QUIT);
  cv_vmRequestReset();
}

// BREAK with no sequence ends the program through the normal shutdown: the exit
// procedures run and the exit code is 0.
TEST(CallsDeath, BreakWithoutASequenceEndsTheProgramNormally) {
  EXPECT_EXIT(
      {
        static Module m;
        addMachineNatives(m);
        m.native("ERRORLEVEL", CV_FS_PUBLIC, CV_FUNC_ERRORLEVEL);
        m.native("SAYBYE", CV_FS_PUBLIC, [] { cv_vmErrorOut("exit procedure ran\n"); });
        Assembler main;
        main.op(OP_PUSHSYM, {m.sym("BREAK")}).op(OP_PUSHNIL).op(OP_PUSHBYTE, {1}).op(OP_DOSHORT, {1});
        main.op(OP_PUSHSYM, {m.sym("ERRORLEVEL")}).op(OP_PUSHNIL).op(OP_PUSHBYTE, {7}).op(OP_DOSHORT, {1});
        main.op(OP_ENDPROC);
        m.function("MAIN", CV_FS_PUBLIC | CV_FS_FIRST, main);
        Assembler bye;
        bye.op(OP_PUSHSYM, {m.sym("SAYBYE")}).op(OP_PUSHNIL).op(OP_DOSHORT, {0}).op(OP_ENDPROC);
        m.function("BYE", CV_FS_EXIT, bye);
        m.registerOnly();
        cv_vmInit(true);
        cv_vmQuit();
      },
      ::testing::ExitedWithCode(0), "exit procedure ran");
}

// Without an error layer there is no error block to hand an error to.
TEST(CallsDeath, ErrorWithoutAnErrorLayerIsFatal9002) {
  EXPECT_EXIT(
      {
        cvtest::machineStart();
        cvtest::call("NOSUCHFUNC");
      },
      ::testing::ExitedWithCode(1), "Unrecoverable error 9002: No ERRORBLOCK\\(\\) for error");
}

// ---------------------------------------------------------------- trace and cancel

TEST_F(CallsTest, CallTraceAndCancelReport) {
  static std::string s_trace;
  m.native("TRACE", CV_FS_PUBLIC, [] {
    cvtest::OutputCapture capture;
    cv_callTrace();
    cv_vmRequestCancel();
    s_trace = capture.errorText;
  });
  Assembler inner;
  inner.op(OP_LINE, {5}).op(OP_PUSHSYM, {m.sym("TRACE")}).op(OP_PUSHNIL).op(OP_DOSHORT, {0}).op(OP_ENDPROC);
  Assembler outer;
  outer.op(OP_LINE, {9}).op(OP_PUSHSYM, {m.sym("INNER")}).op(OP_PUSHNIL).op(OP_DOSHORT, {0});
  outer.op(OP_LINE, {10}).op(OP_ENDPROC);  // not reached: the cancel asked to quit
  m.function("INNER", CV_FS_PUBLIC, inner);
  m.function("OUTER", CV_FS_PUBLIC, outer);
  m.install();
  cvtest::call("OUTER");
  EXPECT_EQ(s_trace,
            "Called from TRACE(0)\nCalled from INNER(5)\nCalled from OUTER(9)\n"
            "\nCancelled at: TRACE (0)\nINNER (5)\nOUTER (9)\n");
  EXPECT_EQ(cv_vmRequestQuery(), CV_REQ_QUIT);
  cv_vmRequestReset();
}

// ---------------------------------------------------------------- profiler

TEST_F(CallsTest, ProfilerCountsCallsPerName) {
  Assembler leaf;
  leaf.op(OP_ENDPROC);
  m.function("LEAF", CV_FS_PUBLIC, leaf);
  Assembler t;
  for (int i = 0; i < 3; ++i) t.op(OP_PUSHSYM, {m.sym("LEAF")}).op(OP_PUSHNIL).op(OP_DOSHORT, {0});
  t.op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, t);
  m.install();
  cvtest::call("T");
  EXPECT_EQ(cv_dynsymFind("LEAF")->calls, 0u);  // off at start
  cv_vmSetProfiling(true);
  cvtest::call("T");
  cv_vmSetProfiling(false);
  EXPECT_EQ(cv_dynsymFind("LEAF")->calls, 3u);
  EXPECT_EQ(cv_dynsymFind("T")->calls, 1u);
  EXPECT_EQ(cv_dynsymFind("LEAF")->recursion, 0u);
}

}  // namespace
