// Macro evaluation on the running machine: the macro opcodes with their flags, list
// results in arguments, array literals and indexes, privates created by a macro, text
// substitution, short-circuit evaluation, macro codeblocks, TYPE, the macro error
// handler and compile-and-keep.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "macro/macro.h"
#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

using cvtest::Item;

// ---- a small error layer with the native handler chain ----
struct Raised {
  // The error numbers that the tests quote as a pair, such as 7/1449 for a syntax error in a macro
  // text.
  uint16_t genCode, subCode;
  std::string operation;
  bool substitutable;
};
// Each error that reaches the layer is appended here, handled or not. Tests that count entries
// clear it between steps, so that the size covers just the step before.
std::vector<Raised> s_raised;
// Top of the chain of native handlers; null means that errors go straight to the substitute.
CvErrorHandler* s_handler = nullptr;
Item* s_substitute = nullptr;  // what the "error block" answers for a substitutable error

// Puts a handler on top of the chain and links it to the one below through prev. Null only empties
// the top slot and touches no links. The caller gets the former top back.
CvErrorHandler* setHandler(CvErrorHandler* handler) {
  CvErrorHandler* previous = s_handler;
  if (handler) handler->prev = previous;
  s_handler = handler;
  return previous;
}

// Both raise hooks end here. The error is recorded first, then the top native handler answers, or
// the substitute if there is no handler. The result is a new item that the caller owns, or null
// when nothing answered or a request is pending.
CvItem* launch(const CvErrorRequest& request, bool substitutable) {
  s_raised.push_back({request.genCode, request.subCode, request.operation ? request.operation : "", substitutable});
  CvItem* result = nullptr;
  if (s_handler) {
    // The error object is reduced to one number: 7/1449 becomes 7 * 10000 + 1449 = 71449.
    CvItem error{};
    cv_itemPutNL(&error, request.genCode * 10000 + request.subCode);
    s_handler->error = &error;
    s_handler->errorBlock = nullptr;
    result = s_handler->callback(s_handler);
    // The error item is a local of this block, so the handler must not keep a pointer to it.
    s_handler->error = nullptr;
  } else if (s_substitute) {
    result = cv_itemNew(s_substitute->get());
  }
  // A pending break, end of procedure or quit outranks any answer: the value is released and the
  // caller sees null.
  if (cv_vmRequestQuery() & (CV_REQ_BREAK | CV_REQ_ENDPROC | CV_REQ_QUIT)) {
    if (result) cv_itemRelease(result);
    return nullptr;
  }
  // Reached without a result only when a native handler returned nothing; a substitutable error
  // then still gets the substitute.
  if (!result && substitutable && s_substitute) result = cv_itemNew(s_substitute->get());
  return result;
}
// The form for errors that take no substitute: an answer from launch is released, and the caller
// learns only whether any request is now pending, 0xFFFF for yes and 0 for no.
uint16_t raise(const CvErrorRequest& request) {
  CvItem* r = launch(request, false);
  const bool broke = cv_vmRequestQuery() != 0;
  if (r) cv_itemRelease(r);
  return broke ? 0xFFFF : 0;
}
CvItem* raiseSubst(const CvErrorRequest& request) { return launch(request, true); }

// ---- natives the tests call ----
int s_counter = 0;
int s_func1Calls = 0;

// The array has one element for each argument passed, so its length shows how many arguments a
// macro list grew into. Without arguments it is empty.
void collect() {  // COLLECT(...) -> { ... } its arguments
  const int n = cv_pcount();
  CvItem* result = cv_stackReturn();
  cv_arrayNew(result, static_cast<uint32_t>(n));
  for (int i = 1; i <= n; ++i) cv_arraySet(result, static_cast<uint32_t>(i), cv_param(i, ITEM_ANY));
}
// Returns 1 on the first call of a test, so "COUNTER() > 0" holds, and s_counter shows whether
// that operand ran at all.
void counter() { cv_retni(++s_counter); }
void len() {
  CvItem* p = cv_param(1, ITEM_ANY);
  cv_retni(p && CV_IS_STRING(p) ? static_cast<int>(p->item.asString.length) : 0);
}
// Builds the call frame by hand: the eval symbol, the block in the place of the receiver, then the
// remaining arguments. The block is not an argument, hence n - 1. Nothing sets a return value
// afterwards, so the block's result stands as the result of T_EVAL.
void evalBlock() {  // T_EVAL(block, args...)
  const int n = cv_pcount();
  cv_stackPushSymbol(cv_vmEvalSymbol());
  cv_stackPushItem(cv_param(1, ITEM_ANY));
  for (int i = 2; i <= n; ++i) cv_stackPushItem(cv_param(i, ITEM_ANY));
  cv_vmDo(static_cast<uint16_t>(n - 1));
}
void quitNow() { cv_vmRequestQuit(); }
void func1() {
  ++s_func1Calls;
  cv_retc("Hello from FUNC1");
}
// Looks the name up without creating a symbol. A symbol outlives its variable, so a found name is
// not enough: memvar must be other than 0.
void hasPrivate() {  // HASVAR(name) -> .T. while the name has a memory variable
  CvItem* p = cv_param(1, ITEM_ANY);
  CvDynSymbol* d = p && CV_IS_STRING(p) ? cv_dynsymFind(p->item.asString.value) : nullptr;
  cv_retl(d && d->memvar != 0);
}

// Kept out of build() so that a test can register FUNC1 after the module is installed.
CvSymbol s_late[] = {{"FUNC1", CV_FS_PUBLIC, {func1}, nullptr}};

class MacroEval : public cvtest::MachineTest {
 protected:
  // The hooks are saved after the base class has set up the machine and before the error layer
  // replaces three of them. build() comes last because it installs its module into the running
  // machine.
  void SetUp() override {
    cvtest::MachineTest::SetUp();
    saved_ = cv_hooks;
    cv_macroRegister();
    cv_hooks.errorRaise = raise;
    cv_hooks.errorRaiseSubst = raiseSubst;
    cv_hooks.errorSetHandler = setHandler;
    s_raised.clear();
    s_handler = nullptr;
    s_counter = 0;
    s_func1Calls = 0;
    build();
  }
  // SetUp does not reset s_substitute, so it must become null here; otherwise the next test would
  // use a deleted item.
  void TearDown() override {
    delete s_substitute;
    s_substitute = nullptr;
    cv_hooks.errorRaise = saved_.errorRaise;
    cv_hooks.errorRaiseSubst = saved_.errorRaiseSubst;
    cv_hooks.errorSetHandler = nullptr;
    cvtest::MachineTest::TearDown();
  }

  // MACRO<flags>(text): the value of OP_MACROPUSH; ARGS(text): COLLECT(&text) through
  // OP_MACROPUSHARG; INDEX(a, text): a[&text]; LIST(text): {&text, 3};
  // SETPRIV(text, name): runs the text, then reports whether name is a variable.
  void build() {
    m_.native("COLLECT", CV_FS_PUBLIC, collect);
    m_.native("COUNTER", CV_FS_PUBLIC, counter);
    m_.native("LEN", CV_FS_PUBLIC, len);
    m_.native("T_EVAL", CV_FS_PUBLIC, evalBlock);
    m_.native("HASVAR", CV_FS_PUBLIC, hasPrivate);
    m_.native("QUITNOW", CV_FS_PUBLIC, quitNow);
    // The flag byte is an operand inside the bytecode, so each value needs a function of its own:
    // flags 10 give MACRO10, which run() finds by that name.
    for (int flags : {64, 11, 10, 8, 0}) {
      cvasm::Assembler a;
      // The frame declares no locals and one parameter, which makes the macro text local 1.
      a.op(OP_FRAME, {0, 1}).op(OP_PUSHLOCALNEAR, {1}).op(OP_MACROPUSH, {flags}).op(OP_RETVALUE).op(OP_ENDPROC);
      m_.function("MACRO" + std::to_string(flags), CV_FS_PUBLIC, a);
    }
    const uint16_t collectSym = m_.sym("COLLECT");
    {
      cvasm::Assembler a;
      // The call is coded for one argument, yet "1,2,3" must reach COLLECT as three: the macro
      // opcode notes the surplus and the call adds it. The function symbol is pushed once below
      // the arguments and once more after the macro, ahead of the call.
      a.op(OP_FRAME, {0, 1}).op(OP_PUSHSYMNEAR, {collectSym}).op(OP_PUSHNIL).op(OP_PUSHLOCALNEAR, {1})
          .op(OP_MACROPUSHARG, {10}).op(OP_PUSHSYMNEAR, {collectSym}).op(OP_FUNCTIONSHORT, {1})
          .op(OP_RETVALUE).op(OP_ENDPROC);
      m_.function("ARGS", CV_FS_PUBLIC, a);
    }
    const uint16_t evalSym = m_.sym("T_EVAL");
    {
      cvasm::Assembler a;
      // The same call shape as ARGS, but with flags 11 and T_EVAL as the function, so the block
      // made from the text arrives there as its first argument.
      a.op(OP_FRAME, {0, 1}).op(OP_PUSHSYMNEAR, {evalSym}).op(OP_PUSHNIL).op(OP_PUSHLOCALNEAR, {1})
          .op(OP_MACROPUSHARG, {11}).op(OP_PUSHSYMNEAR, {evalSym}).op(OP_FUNCTIONSHORT, {1})
          .op(OP_RETVALUE).op(OP_ENDPROC);
      m_.function("EVALTEXT", CV_FS_PUBLIC, a);
    }
    {
      cvasm::Assembler a;
      // A single OP_ARRAYPUSH follows however many indexes the text holds: "2,1" must act as
      // a[2][1], "1" as a[1].
      a.op(OP_FRAME, {0, 2}).op(OP_PUSHLOCALNEAR, {1}).op(OP_PUSHLOCALNEAR, {2}).op(OP_MACROPUSHINDEX, {10})
          .op(OP_ARRAYPUSH).op(OP_RETVALUE).op(OP_ENDPROC);
      m_.function("INDEX", CV_FS_PUBLIC, a);
    }
    {
      cvasm::Assembler a;
      // The array is coded with two elements, the macro and the 3. A text of "1,2" adds one more,
      // so the result has three.
      a.op(OP_FRAME, {0, 1}).op(OP_MACROLIST).op(OP_PUSHLOCALNEAR, {1}).op(OP_MACROPUSHLIST, {10})
          .op(OP_PUSHBYTE, {3}).op(OP_MACROLISTEND).op(OP_ARRAYGEN, {2}).op(OP_RETVALUE).op(OP_ENDPROC);
      m_.function("LIST", CV_FS_PUBLIC, a);
    }
    {
      const uint16_t has = m_.sym("HASVAR");
      cvasm::Assembler a;
      // The value of the text is popped, as only its side effect counts. HASVAR is called from the
      // same frame, while a private made by the text is still alive.
      a.op(OP_FRAME, {0, 2}).op(OP_PUSHLOCALNEAR, {1}).op(OP_MACROPUSH, {64}).op(OP_POP)
          .op(OP_PUSHSYMNEAR, {has}).op(OP_PUSHNIL).op(OP_PUSHLOCALNEAR, {2}).op(OP_FUNCTIONSHORT, {1})
          .op(OP_RETVALUE).op(OP_ENDPROC);
      m_.function("SETPRIV", CV_FS_PUBLIC, a);
    }
    // Installed once the functions are complete; run() and the tests then call them by name.
    m_.install();
  }

  static Item run(const std::string& text, int flags = 64) {
    return cvtest::call(("MACRO" + std::to_string(flags)).c_str(), {Item::text(text)});
  }
  // Callers pass the name in upper case, the form in which the macro scanner delivers names. The
  // value is also copied straight into the variable's cell in the table.
  static void publicVar(const char* name, const Item& value) {
    cv_memvarCreate(cv_dynsymGet(name), true, value.get());
    CvItem* cell = &cv_memvarTable[cv_dynsymGet(name)->memvar].item;
    cv_itemCopy(cell, value.get());
  }
  static std::string type(const Item& value) { return cvtest::call("TYPE", {value}).c(); }

  // A member, so the module lives as long as the machine that runs its functions.
  cvasm::Module m_;
  CvHooks saved_{};
};


struct NumCase {
  const char* text;
  double value;
};

TEST_F(MacroEval, PrecedenceAndLiterals) {
  // Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and the sign binds tighter than the
  // power, so -2 ^ 2 is 4. The literal 3000000000 exceeds a signed 32-bit integer and must come
  // through as a double.
  const NumCase cases[] = {
      {"2 ^ 3 ^ 2", 64},  {"-2 ^ 2", 4},        {"10 - 4 - 3", 3},   {"2 + 3 * 4", 14},
      {"0x1F", 31},       {"3000000000", 3e9},  {"(1 + 2) * 3", 9},  {"7 / 2", 3.5},
      {"LEN([abc]) + LEN('de')", 5},            {"IIF(.F., 1, 2)", 2}, {"{1, 2, 3}[3]", 3},
  };
  for (const NumCase& c : cases) EXPECT_DOUBLE_EQ(run(c.text).nd(), c.value) << c.text;
  // The comparison binds tighter than .NOT., so this negates 1 == 2.
  EXPECT_TRUE(run(".NOT. 1 == 2").l());
  // One comma separates two empty places, each of which becomes NIL.
  Item pair = run("{,}");
  EXPECT_EQ(pair.len(), 2u);
  EXPECT_EQ(pair.at(1).type(), ITEM_NIL);
  EXPECT_TRUE(s_raised.empty());
}

TEST_F(MacroEval, CallsWithEmptyArguments) {
  // A lone comma passes two NIL arguments, while empty parentheses pass none.
  Item r = run("COLLECT(,)");
  EXPECT_EQ(r.len(), 2u);
  r = run("COLLECT()");
  EXPECT_EQ(r.len(), 0u);
  r = run("COLLECT(1,,3)");
  ASSERT_EQ(r.len(), 3u);
  EXPECT_EQ(r.at(2).type(), ITEM_NIL);
  EXPECT_EQ(r.at(3).nl(), 3);
}

TEST_F(MacroEval, SyntaxErrorsRaise7Slash1449) {
  s_substitute = new Item(Item::text("substitute"));
  for (const char* text : {"1 +", "f(x)(y)", "a->b->c", "@x", "{ |a, a| a }", ""}) {
    // Cleared for each text, so a size of 1 proves that this text raised exactly one error.
    s_raised.clear();
    Item r = run(text);
    ASSERT_EQ(s_raised.size(), 1u) << text;
    EXPECT_EQ(s_raised[0].genCode, 7);
    EXPECT_EQ(s_raised[0].subCode, 1449);
    EXPECT_EQ(s_raised[0].operation, "&");
    EXPECT_TRUE(s_raised[0].substitutable);
    // The substitute is the value as it stands; it is not compiled as a new macro text.
    EXPECT_EQ(r.c(), "substitute") << text;
  }
  // A text that is no string: 1/1080; a substitute that is no string either serves as
  // the value.
  delete s_substitute;
  s_substitute = new Item(Item::number(77));
  s_raised.clear();
  Item r = cvtest::call("MACRO64", {Item::number(5)});
  ASSERT_EQ(s_raised.size(), 1u);
  EXPECT_EQ(s_raised[0].genCode, 1);
  EXPECT_EQ(s_raised[0].subCode, 1080);
  EXPECT_EQ(s_raised[0].operation, "&");
  EXPECT_EQ(r.nl(), 77);
  // With the substitute text compiled instead.
  delete s_substitute;
  // In contrast to the syntax error above, a string that replaces a wrong operand is taken as the
  // macro text, so the result is 42 and not "40 + 2".
  s_substitute = new Item(Item::text("40 + 2"));
  s_raised.clear();
  r = cvtest::call("MACRO64", {Item::number(5)});
  EXPECT_EQ(r.nl(), 42);
}

TEST_F(MacroEval, SelfEvaluatingTextFails) {
  // The variable's value is the very macro that reads it, so every evaluation asks for another one
  // until a level fails.
  publicVar("CREC", Item::text("&cRec"));
  s_substitute = new Item(Item::text("'stopped'"));
  Item r = run("&cRec");
  // The inner quotes are still there, which shows that the substitute was not evaluated again.
  EXPECT_EQ(r.c(), "'stopped'");  // the failed innermost level has the substitute as its value
  ASSERT_FALSE(s_raised.empty());
  EXPECT_EQ(s_raised.back().genCode, 7);
  EXPECT_EQ(s_raised.back().subCode, 1449);
  EXPECT_EQ(cv_vmRequestQuery(), 0);
}

TEST_F(MacroEval, ListExpansion) {
  Item r = cvtest::call("ARGS", {Item::text("1,2,3")});
  ASSERT_EQ(r.len(), 3u);
  EXPECT_EQ(r.at(1).nl(), 1);
  EXPECT_EQ(r.at(3).nl(), 3);
  r = cvtest::call("ARGS", {Item::text("7")});
  ASSERT_EQ(r.len(), 1u);
  EXPECT_EQ(r.at(1).nl(), 7);

  // Row 2 is {21, 22}, so the indexes "2,1" pick 21, and the single index "1" gives the whole
  // first row with two elements.
  Item a = Item::array({Item::array({Item::number(11), Item::number(12)}), Item::array({Item::number(21), Item::number(22)})});
  r = cvtest::call("INDEX", {a, Item::text("2,1")});
  EXPECT_EQ(r.nl(), 21);
  r = cvtest::call("INDEX", {a, Item::text("1")});
  EXPECT_EQ(r.len(), 2u);

  r = cvtest::call("LIST", {Item::text("1,2")});
  ASSERT_EQ(r.len(), 3u);
  EXPECT_EQ(r.at(1).nl(), 1);
  EXPECT_EQ(r.at(2).nl(), 2);
  EXPECT_EQ(r.at(3).nl(), 3);

  // A list broken off by a quit records no pending expansion.
  const int32_t top = cv_stackTopIndex();
  cvtest::call("ARGS", {Item::text("1, QUITNOW(), 3")});
  EXPECT_EQ(cv_vmMacroArgLevel(), 0u);
  // The quit request has to be withdrawn before the machine can run the evaluations below.
  cv_vmRequestReset();
  EXPECT_EQ(cv_stackTopIndex(), top);

  // Inside macro text with feature bit 2 the same forms nest.
  publicVar("CLIST", Item::text("4,5,6"));
  r = run("COLLECT(&cList)", 10);
  EXPECT_EQ(r.len(), 3u);
  // Three elements come from the list and one from the 7.
  r = run("{&cList, 7}", 10);
  EXPECT_EQ(r.len(), 4u);
  // A parenthesised list keeps its last value.
  EXPECT_EQ(run("(1, 2, &(\"8, 9\"))", 10).nl(), 9);
}

TEST_F(MacroEval, PrivateBelongsToTheCallingFunction) {
  Item r = cvtest::call("SETPRIV", {Item::text("zPriv := 5"), Item::text("ZPRIV")});
  EXPECT_TRUE(r.l());
  CvDynSymbol* d = cv_dynsymFind("ZPRIV");
  ASSERT_NE(d, nullptr);
  // The symbol remains in the table; only its link to a variable is gone.
  EXPECT_EQ(d->memvar, 0u);  // released when SETPRIV returned
}

TEST_F(MacroEval, TextSubstitution) {
  publicVar("CNAME", Item::text("World"));
  publicVar("NNUM", Item::number(5));
  // The dot ends the name and is swallowed, so the exclamation mark follows World directly.
  EXPECT_EQ(run("\"Hello &cName.!\"").c(), "Hello World!");
  // Stays as written: NNUM holds a number, not a string, and neither a blank nor a digit can begin
  // a name.
  EXPECT_EQ(run("\"&nNum. & x &1\"").c(), "&nNum. & x &1");
  EXPECT_EQ(run("'&cName&cName'").c(), "WorldWorld");
  // A macro text names a variable after substitution.
  publicVar("CVARNAME", Item::text("NNUM"));
  EXPECT_EQ(run("&cVarName").nl(), 5);
  publicVar("CPART", Item::text("NU"));
  // The text becomes N + NU + M = NNUM, which is then read as a variable.
  EXPECT_EQ(run("N&cPart.M").nl(), 5);
  // The substitution itself: one dot goes with the name, other texts stay.
  struct SubstCase {
    const char* in;
    const char* out;
  };
  // In "&cName.." only the first dot is swallowed. In "&cNamex" the name runs on to the x, and no
  // such variable exists. In "&&cName" the first sign stays, since no name follows it.
  const SubstCase table[] = {
      {"&cName..", "World."},      {"&cName.x", "Worldx"},   {"&cNamex", "&cNamex"},
      {"&_ &1 & &", "&_ &1 & &"}, {"a&cName", "aWorld"},    {"&nNum.", "&nNum."},
      {"&&cName", "&World"},       {"&cname", "World"},      {"", ""},
  };
  for (const SubstCase& c : table) {
    std::string in = c.in;
    uint32_t n = static_cast<uint32_t>(in.size());
    // The length goes in and comes back through n. The result is either the given buffer or a new
    // one, and only a new one may be freed.
    char* r = cv_macroTextSubst(in.data(), &n);
    EXPECT_EQ(std::string(r, n), c.out) << c.in;
    if (r != in.data()) cv_xfree(r);
  }
  for (const char* name : {"a", "_a", "A_1", "__"}) EXPECT_TRUE(cv_macroIsValidName(name, static_cast<uint32_t>(std::strlen(name)))) << name;
  for (const char* name : {"", "_", "1a", "a b", "a-b", "&a"}) EXPECT_FALSE(cv_macroIsValidName(name, static_cast<uint32_t>(std::strlen(name)))) << name;
  // A value that refers to itself ends.
  publicVar("CSELF", Item::text("<&cSelf>"));
  // Each round wraps the value in another pair of angle brackets, so the text keeps growing. The
  // length checked below shows many rounds, and the return shows that they are bounded.
  char text[] = "&cSelf";
  uint32_t length = 6;
  char* out = cv_macroTextSubst(text, &length);
  EXPECT_NE(out, text);
  EXPECT_GT(length, 1000u);
  cv_xfree(out);
  publicVar("CLOOP", Item::text("&cLoop"));
  char loop[] = "&cLoop.";
  length = 7;
  out = cv_macroTextSubst(loop, &length);
  // The value equals its own macro, so the text does not grow; just the closing dot is gone.
  EXPECT_EQ(std::string(out, length), "&cLoop");
  if (out != loop) cv_xfree(out);
}

TEST_F(MacroEval, ShortCircuitAndIifSkipTheUntakenSide) {
  publicVar("LYES", Item::logical(true));
  publicVar("LNO", Item::logical(false));
  EXPECT_FALSE(run("lNo .AND. COUNTER() > 0").l());
  EXPECT_TRUE(run("lYes .OR. COUNTER() > 0").l());
  EXPECT_EQ(run("IIF(lYes, 1, COUNTER())").nl(), 1);
  EXPECT_EQ(run("IIF(lNo, COUNTER(), 2)").nl(), 2);
  // None of the four texts above may have called COUNTER.
  EXPECT_EQ(s_counter, 0);
  // Without short-circuit code both sides run.
  EXPECT_FALSE(run("lNo .AND. COUNTER() > 0", 0).l());
  EXPECT_EQ(s_counter, 1);
}

TEST_F(MacroEval, Codeblocks) {
  Item block = run("{|a, b| a * b + 1}");
  ASSERT_EQ(block.type(), ITEM_BLOCK);
  Item r(cv_vmEvalBlockV(block.get(), 2, Item::number(6).get(), Item::number(7).get()));
  // 6 * 7 + 1.
  EXPECT_EQ(r.nl(), 43);
  // Missing parameters are NIL.
  Item b2 = run("{|a, b| b == NIL}");
  Item r2(cv_vmEvalBlockV(b2.get(), 1, Item::number(1).get()));
  EXPECT_TRUE(r2.l());
}

TEST_F(MacroEval, BlockCallsAFunctionKnownOnlyByName) {
  // FUNC1 enters the symbol table only now, after the module was installed, so the block has to
  // find it through its name.
  cv_vmProcessSymbols(s_late, 1);
  Item r = cvtest::call("EVALTEXT", {Item::text("{ || Func1() }")});
  EXPECT_EQ(r.c(), "Hello from FUNC1");
  EXPECT_EQ(s_func1Calls, 1);
}

TEST_F(MacroEval, ExtendedFormsFollowTheFlagByte) {
  publicVar("NCOUNT", Item::number(1));
  EXPECT_EQ(run("nCount += 2", 11).nl(), 3);
  // The postfix form answers the old value 3 and stores 4, which the next line reads.
  EXPECT_EQ(run("nCount++", 11).nl(), 3);
  EXPECT_EQ(run("nCount", 11).nl(), 4);
  s_substitute = new Item(Item::text("refused"));
  EXPECT_EQ(run("nCount += 2", 64).c(), "refused");
  // The three accepted forms raised nothing, so the one entry belongs to the refused text.
  EXPECT_EQ(s_raised.size(), 1u);
}

TEST_F(MacroEval, Type) {
  publicVar("DDATE", Item::nil());
  // Overwrites the NIL in the variable's cell with a date given as a day number.
  cv_itemPutDL(&cv_memvarTable[cv_dynsymGet("DDATE")->memvar].item, 2451545);
  publicVar("CSTR", Item::text("x"));
  struct TypeCase {
    const char* text;
    const char* type;
  };
  // UE covers syntax errors and run-time errors alike. COLLECT() gives UI instead of the type of
  // its result, while LEN gives N. A block is B even if it calls an unknown function, because it
  // is not run. COLLECT without parentheses is read as a variable name.
  const TypeCase cases[] = {
      {"NOSUCHVARIABLE_Q", "U"}, {"1 +", "UE"},    {"COLLECT()", "UI"}, {"'abc'", "C"},
      {"LEN('abc')", "N"},       {"{|| 1}", "B"},  {"{1, 2}", "A"},     {".T.", "L"},
      {"dDate", "D"},            {"1 + 'a'", "UE"}, {"cStr", "C"},      {"NIL", "U"},
      {"x++", "UE"},             {"{|| NOSUCH_Z()}", "B"},  {"COLLECT", "U"},
  };
  for (const TypeCase& c : cases) EXPECT_EQ(type(Item::text(c.text)), c.type) << c.text;
  // Macros inside the text keep TYPE's handling.
  publicVar("CBADRUN", Item::text("1 + 'a'"));
  publicVar("CBADSYNTAX", Item::text("1 +"));
  publicVar("CGOOD", Item::text("2 * 3"));
  EXPECT_EQ(type(Item::text("&cBadRun")), "UE");
  EXPECT_EQ(type(Item::text("&cBadSyntax")), "UE");
  EXPECT_EQ(type(Item::text("&cGood")), "N");
  // The run-time error inside TYPE never reached the error block, and the program goes on.
  EXPECT_EQ(cv_vmRequestQuery(), 0);
  EXPECT_EQ(run("1 + 1").nl(), 2);
  // Asking for the type of an unknown name must not add that name to the symbol table.
  EXPECT_EQ(cv_dynsymFind("NOSUCHVARIABLE_Q"), nullptr);

  s_raised.clear();
  s_substitute = new Item(Item::text("Z"));
  // An argument that is no string is an ordinary error of TYPE, so it does reach the layer and
  // takes the substitute as the result.
  EXPECT_EQ(type(Item::number(1)), "Z");
  ASSERT_EQ(s_raised.size(), 1u);
  EXPECT_EQ(s_raised[0].genCode, 1);
  EXPECT_EQ(s_raised[0].subCode, 1121);
  EXPECT_EQ(s_raised[0].operation, "TYPE");
}

TEST_F(MacroEval, CompileAndKeep) {
  publicVar("NBASE", Item::number(10));
  CvMacro* m = cv_macroCompile("nBase * 2 + 1");
  ASSERT_NE(m, nullptr);
  // Run twice to show that a compiled macro is not used up. Each run leaves exactly one value, 10
  // * 2 + 1 = 21, which the caller has to pop.
  for (int i = 0; i < 2; ++i) {
    const int32_t top = cv_stackTopIndex();
    cv_macroRun(m);
    ASSERT_EQ(cv_stackTopIndex(), top + 1);
    EXPECT_EQ(cv_itemGetNL(cv_stackFromTop(-1)), 21);
    cv_stackPop();
  }
  cv_macroFree(m);
  // A text that fails gives null, so there is nothing to free. A list is refused here as well.
  EXPECT_EQ(cv_macroCompile("1 +"), nullptr);
  EXPECT_EQ(cv_macroCompile("a, b"), nullptr);
}

TEST_F(MacroEval, Aliased) {
  publicVar("NMEM", Item::number(8));
  EXPECT_EQ(run("M->nMem").nl(), 8);
  EXPECT_EQ(run("MEMVAR->nMem").nl(), 8);
  publicVar("CALIAS", Item::text("M"));
  // The alias itself comes from a macro: the text turns into M->nMem.
  EXPECT_EQ(run("&cAlias->nMem").nl(), 8);
  EXPECT_EQ(run("M->nMem := 9").nl(), 9);
  // Read back without an alias, to show that the assignment reached the same variable.
  EXPECT_EQ(run("nMem").nl(), 9);
}

}  // namespace
