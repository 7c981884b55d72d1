// Memory variables: publics and privates, hiding and restoring, references to cells,
// the missing-variable error with retry, table growth with stable handles.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

// Checks memory variables at two levels: the Memvars tests call the cv_memvar functions directly,
// and the MemvarPcode tests run small assembled functions that reach variables through opcodes. In
// Memvars, the error hook leads to raise, which logs the error in g_raised and returns the answer
// of g_onError, so a test can create a missing variable and ask for a retry. Privates are scoped
// in pairs: cv_memvarPrivatesBase opens a level and returns the earlier base, and handing that
// base to cv_memvarSetPrivatesBase ends the level. Several tests compare the cells in use with the
// count at the start to show that none stays held.
struct Raised {
  uint16_t genCode, subCode, flags;
  std::string operation;
};
std::vector<Raised> g_raised;
// What the handler does on the n-th launch (0-based): create the variable, then answer.
std::function<uint16_t(int)> g_onError;

// The launch number is taken after the push, so the first error gives size 1 and n = 0; clearing
// g_raised restarts it. Without a handler the answer is 0, which gives up, while 1 asks for a
// retry. A null operation becomes an empty text because std::string can't be built from null.
uint16_t raise(const CvErrorRequest& r) {
  g_raised.push_back({r.genCode, r.subCode, r.flags, r.operation ? r.operation : ""});
  return g_onError ? g_onError(static_cast<int>(g_raised.size()) - 1) : 0;
}

CvSymbol* sym(const char* name) { return cv_dynsymGet(name)->symbol; }
CvDynSymbol* dyn(const char* name) { return cv_dynsymGet(name); }

// The variable's value as text (numbers and logicals through their values).
std::string value(const char* name) {
  CvItem item{};
  if (cv_memvarGet(&item, sym(name)) != 0) return "<none>";
  std::string text;
  if (CV_IS_STRING(&item)) text = cv_itemGetCPtr(&item);
  else if (CV_IS_LOGICAL(&item)) text = cv_itemGetL(&item) ? ".T." : ".F.";
  else if (CV_IS_NUMERIC(&item)) text = std::to_string(cv_itemGetNL(&item));
  else if (CV_IS_NIL(&item)) text = "NIL";
  else text = "?";
  // The fetched item may own text, so it is released here, after text has taken its own copy.
  cv_itemClear(&item);
  return text;
}

CvItem num(long v) { CvItem i{}; cv_itemPutNL(&i, v); return i; }
CvItem str(const char* t) { CvItem i{}; cv_itemPutC(&i, t); return i; }

class Memvars : public ::testing::Test {
 protected:
  void SetUp() override {
    cv_vmInit(false);
    cv_hooks.errorRaise = raise;
    g_raised.clear();
    g_onError = nullptr;
    // Counted after start-up, so cells already in use by then don't disturb the later comparisons.
    cellsAtStart = cv_memvarCellsInUse();
  }
  void TearDown() override {
    cv_hooks.errorRaise = nullptr;
    cv_vmShutdown();
  }
  uint32_t cellsAtStart = 0;
};

TEST_F(Memvars, PublicCreationKeepsAnExistingValue) {
  cv_memvarCreate(dyn("MVP_NEW"), true, nullptr);
  EXPECT_EQ(value("MVP_NEW"), ".F.");
  // With the same null initial value, this name and CORVINA start as .T., where MVP_NEW starts as
  // .F.
  cv_memvarCreate(dyn("TANAGER"), true, nullptr);
  EXPECT_EQ(value("TANAGER"), ".T.");
  cv_memvarCreate(dyn("CORVINA"), true, nullptr);
  EXPECT_EQ(value("CORVINA"), ".T.");

  CvItem v = num(42);
  cv_memvarSetValue(sym("MVP_NEW"), &v);
  cv_memvarCreate(dyn("MVP_NEW"), true, nullptr);  // already public: unchanged
  EXPECT_EQ(value("MVP_NEW"), "42");
  CvItem other = num(7);
  // Even an explicit initial value is ignored for an existing public: it stays 42 and does not
  // become 7.
  cv_memvarCreate(dyn("MVP_NEW"), true, &other);
  EXPECT_EQ(value("MVP_NEW"), "42");
}

TEST_F(Memvars, PrivateHidesPublicUntilItsFunctionEnds) {
  CvItem one = num(1), two = num(2), three = num(3);
  cv_memvarCreate(dyn("HIDDEN"), true, &one);

  // The returned base must be kept, as it is what ends this level later. The visible value runs 1,
  // 2, 3 on the way in and 2, 1 on the way out, so levels have to be closed in reverse order.
  const uint32_t outer = cv_memvarPrivatesBase();  // entering a function
  cv_memvarCreate(dyn("HIDDEN"), false, &two);
  EXPECT_EQ(value("HIDDEN"), "2");
  {
    const uint32_t inner = cv_memvarPrivatesBase();  // a called function sees and hides it
    EXPECT_EQ(value("HIDDEN"), "2");
    cv_memvarCreate(dyn("HIDDEN"), false, &three);
    EXPECT_EQ(value("HIDDEN"), "3");
    cv_memvarSetPrivatesBase(inner);
  }
  EXPECT_EQ(value("HIDDEN"), "2");
  cv_memvarSetPrivatesBase(outer);
  EXPECT_EQ(value("HIDDEN"), "1");
  EXPECT_EQ(cv_memvarPrivatesCount(), 0u);
}

TEST_F(Memvars, AssigningAnUnknownNameCreatesAPrivate) {
  const uint32_t saved = cv_memvarPrivatesBase();
  CvItem v = str("made");
  // No variable of this name is visible, so the assignment creates a private at the current level;
  // the second assignment finds it and the count stays 1.
  cv_memvarSetValue(sym("UNDECLARED"), &v);
  EXPECT_EQ(value("UNDECLARED"), "made");
  CvItem w = str("changed");
  cv_memvarSetValue(sym("UNDECLARED"), &w);  // assigns, creates nothing new
  EXPECT_EQ(cv_memvarPrivatesCount(), 1u);
  EXPECT_EQ(value("UNDECLARED"), "changed");
  cv_memvarSetPrivatesBase(saved);
  EXPECT_EQ(value("UNDECLARED"), "<none>");
  EXPECT_EQ(cv_memvarCellsInUse(), cellsAtStart);
  cv_itemClear(&v);
  cv_itemClear(&w);
}

TEST_F(Memvars, MissingVariableRaises14With1003AndRetries) {
  // A recognisable text is put in first, so that a failed read that overwrites the item would
  // show.
  CvItem out = str("untouched");
  // Handler gives up: the item is left as it was.
  cv_memvarGetValue(&out, sym("NOSUCHVAR"));
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].genCode, 14);
  EXPECT_EQ(g_raised[0].subCode, 1003);
  EXPECT_EQ(g_raised[0].operation, "NOSUCHVAR");
  EXPECT_TRUE(g_raised[0].flags & CV_EF_CANRETRY);
  EXPECT_STREQ(cv_itemGetCPtr(&out), "untouched");

  // Handler asks for a retry twice, creating the variable on the second launch.
  g_raised.clear();
  // Launch 0 returns 1 without creating anything, so the repeated lookup fails and raises again.
  // Launch 1 creates the variable with 99 and the third lookup succeeds, which leaves two errors
  // recorded, not three.
  g_onError = [](int n) -> uint16_t {
    if (n == 1) {
      CvItem v = num(99);
      cv_memvarCreate(cv_dynsymGet("NOSUCHVAR"), true, &v);
    }
    return 1;
  };
  cv_memvarGetValue(&out, sym("NOSUCHVAR"));
  EXPECT_EQ(g_raised.size(), 2u);
  EXPECT_EQ(cv_itemGetNL(&out), 99);

  // The reference form raises the same error.
  g_raised.clear();
  g_onError = nullptr;
  CvItem ref{};
  cv_memvarGetRefer(&ref, sym("NOSUCHREF"));
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].subCode, 1003);
  EXPECT_TRUE(CV_IS_NIL(&ref));
}

TEST_F(Memvars, ReferenceToAPrivateOutlivesItAndChangesIt) {
  const uint32_t saved = cv_memvarPrivatesBase();
  CvItem v = num(5);
  cv_memvarCreate(dyn("REFD"), false, &v);
  CvItem ref{};
  cv_memvarGetRefer(&ref, sym("REFD"));
  // The item refers to the variable's cell and holds no copy of the value, which is why writing 6
  // through it below changes REFD.
  ASSERT_EQ(ref.type, ITEM_BYREF | ITEM_MEMVAR);
  // A called function changes the private through the reference.
  cv_itemPutNL(cv_itemUnRef(&ref), 6);
  EXPECT_EQ(value("REFD"), "6");
  // The private ends with its function, the cell lives while the reference does.
  cv_memvarSetPrivatesBase(saved);
  EXPECT_EQ(value("REFD"), "<none>");
  EXPECT_EQ(cv_itemGetNL(cv_itemUnRef(&ref)), 6);
  // The reference is the last holder once the private has ended, so clearing it gives the cell
  // back.
  cv_itemClear(&ref);
  EXPECT_EQ(cv_memvarCellsInUse(), cellsAtStart);
}

TEST_F(Memvars, ParameterKeepsAReference) {
  // PARAMETERS receiving @x: assigning the private changes the caller's variable.
  CvItem x = num(1);
  // This cell plays the caller's variable x, and the test itself is its first holder.
  const uint32_t h = cv_memvarValueNew(&x, true);
  CvItem byRef{};
  cv_memvarPutRef(&byRef, h);
  // Counts byRef as a second holder. Clearing byRef and the final cv_memvarValueDecRef each give
  // up one, and without this increment the cell would be released once too often.
  cv_memvarValueIncRef(h);
  const uint32_t saved = cv_memvarPrivatesBase();
  // The parameter takes over the reference and not the value behind it, so assigning 2 to PARAM1
  // lands in cell h.
  cv_memvarNewParameter(sym("PARAM1"), &byRef);
  CvItem two = num(2);
  cv_memvarSetValue(sym("PARAM1"), &two);
  EXPECT_EQ(cv_itemGetNL(&cv_memvarCell(h)->item), 2);
  EXPECT_EQ(value("PARAM1"), "2");
  cv_memvarSetPrivatesBase(saved);
  cv_itemClear(&byRef);
  cv_memvarValueDecRef(h);
  EXPECT_EQ(cv_memvarCellsInUse(), cellsAtStart);
}

TEST_F(Memvars, TableGrowthKeepsHandles) {
  const uint32_t saved = cv_memvarPrivatesBase();
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("GROW" + std::to_string(i));
  for (int i = 0; i < 300; ++i) {
    CvItem v = num(i);
    cv_memvarCreate(dyn(names[i].c_str()), false, &v);
  }
  // Samples nine variables, from 0 to 296, after the table has grown; a handle that no longer led
  // to its own cell would show another number.
  for (int i = 0; i < 300; i += 37) EXPECT_EQ(value(names[i].c_str()), std::to_string(i));
  EXPECT_EQ(cv_memvarCellsInUse(), cellsAtStart + 300);
  cv_memvarSetPrivatesBase(saved);
  EXPECT_EQ(cv_memvarCellsInUse(), cellsAtStart);
  EXPECT_EQ(value(names[0].c_str()), "<none>");
  // Freed cells are reused: the table does not keep growing.
  const uint32_t again = cv_memvarPrivatesBase();
  CvItem v = num(1);
  cv_memvarCreate(dyn("REUSE"), false, &v);
  // The 300 cells just released are free again, so a new variable should get a low handle; the
  // bound of 400 leaves room for cells in use at the start.
  EXPECT_LT(dyn("REUSE")->memvar, 400u);
  cv_memvarSetPrivatesBase(again);
}

TEST_F(Memvars, StrValueForMacroSubstitution) {
  CvItem text = str("hello");
  cv_memvarCreate(dyn("MACROTXT"), true, &text);
  CvItem n = num(3);
  cv_memvarCreate(dyn("MACRONUM"), true, &n);
  // The length works both ways: it goes in as the length of the name and comes out as the length
  // of the value, here 8 and then 5. It is therefore set again before each call.
  uint32_t length = 8;
  const char* found = cv_memvarStrValue("macrotxt", &length);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found, length), "hello");
  length = 8;
  // A variable that exists but holds a number gives null as well, since there is no text to
  // substitute.
  EXPECT_EQ(cv_memvarStrValue("MACRONUM", &length), nullptr);
  length = 9;
  EXPECT_EQ(cv_memvarStrValue("NOTDEFINED", &length), nullptr);
  // With length 3 only "MAC" is looked up, and no variable has that name.
  length = 3;  // only the given length of the name counts
  EXPECT_EQ(cv_memvarStrValue("MACROTXT", &length), nullptr);
  cv_itemClear(&text);
}

TEST_F(Memvars, CreateFromItemNamesAndWrongKinds) {
  CvItem name = str("fromtext");
  cv_memvarCreateFromItem(&name, true, nullptr);
  EXPECT_EQ(value("FROMTEXT"), ".F.");
  CvItem symbolItem{};
  symbolItem.type = ITEM_SYMBOL;
  symbolItem.item.asSymbol.value = sym("FROMSYMBOL");
  cv_memvarCreateFromItem(&symbolItem, true, nullptr);
  EXPECT_EQ(value("FROMSYMBOL"), ".F.");
  EXPECT_TRUE(g_raised.empty());

  // A number can't name a variable, so the error is raised; the missing substitute flag means that
  // a handler can't supply a replacement value.
  CvItem wrong = num(1);
  cv_memvarCreateFromItem(&wrong, true, nullptr);
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].genCode, 1);
  EXPECT_EQ(g_raised[0].subCode, 3008);
  EXPECT_EQ(g_raised[0].operation, "&");
  EXPECT_EQ(g_raised[0].flags & CV_EF_CANSUBSTITUTE, 0);
  cv_itemClear(&name);
}

CvSymbol s_mvpublic{"__MVPUBLIC", CV_FS_PUBLIC, {CV_FUNC___MVPUBLIC}, nullptr};

TEST_F(Memvars, MvPublicTakesNamesAndArraysOfNames) {
  CvItem keep = num(10);
  cv_memvarCreate(dyn("MVKEEP"), true, &keep);
  // The call layout is the symbol, a nil slot, then the arguments. cv_stackTop gives the free
  // slot, which is filled in place before cv_stackPush claims it.
  cv_stackPushSymbol(&s_mvpublic);
  cv_stackPushNil();
  cv_itemPutC(cv_stackTop(), "mvOne");
  cv_stackPush();
  CvItem* array = cv_stackTop();
  cv_arrayNew(array, 2);
  cv_itemPutC(&array->item.asArray.value->items[0], "MVTWO");
  cv_itemPutC(&array->item.asArray.value->items[1], "MVKEEP");
  cv_stackPush();
  // The two arguments are a text and an array, yet three names are handled: "mvOne" is created as
  // MVONE, MVTWO is created from the array, and MVKEEP keeps its 10.
  cv_vmDo(2);
  EXPECT_EQ(value("MVONE"), ".F.");
  EXPECT_EQ(value("MVTWO"), ".F.");
  EXPECT_EQ(value("MVKEEP"), "10");
  EXPECT_TRUE(g_raised.empty());
}

TEST_F(Memvars, CollectorKeepsValuesOfLiveVariables) {
  CvItem array{};
  cv_arrayNew(&array, 1);
  cv_itemPutC(&array.item.asArray.value->items[0], "still here");
  cv_memvarCreate(dyn("GCHELD"), true, &array);
  cv_itemClear(&array);  // the variable is now the only holder
  // The collector has to reach the array through the variable's cell; if it did not, the read
  // below would use a freed array.
  cv_gcCollectAll();
  CvItem out{};
  ASSERT_EQ(cv_memvarGet(&out, sym("GCHELD")), 0);
  ASSERT_TRUE(CV_IS_ARRAY(&out));
  EXPECT_STREQ(cv_itemGetCPtr(&out.item.asArray.value->items[0]), "still here");
  cv_itemClear(&out);
}

// ---------------------------------------------------------------- through pcode

// The module outlives the machine run that uses it (TearDown stops the machine first).
class MemvarPcode : public cvtest::MachineTest {
 protected:
  cvasm::Module m;
};

TEST_F(MemvarPcode, PrivateParameterHidesPublicUntilReturn) {
  const uint16_t g = m.sym("GVAR", CV_FS_MEMVAR);
  const uint16_t inner = m.sym("INNER");
  // INNER(): RETURN GVAR
  cvasm::Assembler innerCode;
  // INNER declares nothing itself, so it reads whichever GVAR is visible at the call: the private
  // of HIDE, not the public.
  innerCode.op(OP_PUSHMEMVAR, {g}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("INNER", CV_FS_PUBLIC, innerCode);
  // HIDE(x): PARAMETERS gvar (private from parameter 1); RETURN INNER() + "/" + GVAR
  cvasm::Assembler hide;
  // The frame has no locals and one parameter. Both reads of GVAR give "private", one inside INNER
  // and one after it returns, so the joined result is "private/private".
  hide.op(OP_FRAME, {0, 1})
      .op(OP_PARAMETER, {g, 1})
      .op(OP_PUSHSYM, {inner}).op(OP_PUSHNIL).op(OP_FUNCTIONSHORT, {0})
      .op(OP_PUSHSTRSHORT, {"/"}).op(OP_PLUS)
      .op(OP_PUSHMEMVAR, {g}).op(OP_PLUS)
      .op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("HIDE", CV_FS_PUBLIC, hide);
  m.install();

  CvItem pub = str("public");
  cv_memvarCreate(cv_dynsymGet("GVAR"), true, &pub);
  cv_itemClear(&pub);
  EXPECT_EQ(cvtest::call("HIDE", {cvtest::Item::text("private")}).c(), "private/private");
  EXPECT_EQ(value("GVAR"), "public");
  EXPECT_EQ(cv_memvarPrivatesCount(), 0u);
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(MemvarPcode, AssignedUndeclaredNameIsPrivateToItsFunction) {
  const uint16_t v = m.sym("MADEHERE", CV_FS_MEMVAR);
  cvasm::Assembler maker;
  // Popping 7 into an unknown name creates a private of MAKER. The push that follows still finds
  // it, but it is gone once the call has returned.
  maker.op(OP_PUSHBYTE, {7}).op(OP_POPMEMVAR, {v}).op(OP_PUSHMEMVAR, {v}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("MAKER", CV_FS_PUBLIC, maker);
  m.install();
  EXPECT_EQ(cvtest::call("MAKER").nl(), 7);
  EXPECT_EQ(value("MADEHERE"), "<none>");
}

TEST_F(MemvarPcode, MissingVariableIsReadAfterTheHandlerCreatesIt) {
  const uint16_t v = m.sym("LATECOMER", CV_FS_MEMVAR);
  cvasm::Assembler reader;
  reader.op(OP_PUSHMEMVAR, {v}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("READER", CV_FS_PUBLIC, reader);
  m.install();
  // Other errors are answered with 0, so only the missing variable is retried. One recorded error
  // in the end shows that the second lookup succeeded.
  errors().onRaise = [](const cvtest::RaisedError& e) -> uint16_t {
    if (e.genCode != 14 || e.subCode != 1003) return 0;
    CvItem made = str("arrived");
    cv_memvarCreate(cv_dynsymGet("LATECOMER"), true, &made);
    cv_itemClear(&made);
    return 1;  // retry
  };
  EXPECT_EQ(cvtest::call("READER").c(), "arrived");
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().operation, "LATECOMER");
  EXPECT_TRUE(errors().last().flags & CV_EF_CANRETRY);
}

TEST_F(MemvarPcode, PrivateStatementHidesPublicUntilReturn) {
  const uint16_t g = m.sym("PVAR", CV_FS_MEMVAR);
  const uint16_t mvprivate = m.sym("__MVPRIVATE");
  // SHADOW(): PRIVATE pvar := "inner"; RETURN pvar
  cvasm::Assembler shadow;
  // The private must belong to SHADOW and not to the __MVPRIVATE call that creates it. If it ended
  // with that call, the assignment of "inner" would reach the public, and PVAR would no longer
  // read "outer" afterwards.
  shadow.op(OP_PUSHSYM, {mvprivate}).op(OP_PUSHNIL).op(OP_PUSHSTRSHORT, {"pvar"}).op(OP_DOSHORT, {1})
      .op(OP_PUSHSTRSHORT, {"inner"}).op(OP_POPMEMVAR, {g})
      .op(OP_PUSHMEMVAR, {g}).op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("SHADOW", CV_FS_PUBLIC, shadow);
  m.install();
  CvItem pub = str("outer");
  cv_memvarCreate(cv_dynsymGet("PVAR"), true, &pub);
  cv_itemClear(&pub);
  EXPECT_EQ(cvtest::call("SHADOW").c(), "inner");
  EXPECT_EQ(value("PVAR"), "outer");
  EXPECT_EQ(errors().count(), 0u);
}

}  // namespace
