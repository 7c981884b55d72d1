// The error launch protocol seen from native code: answers and what they require, the
// limit of nested launches, launches without an error object, the native handler chain,
// the argument arrays, retried machine errors and the guard against building the error
// class again from inside its own construction.
//
// The error class here is built natively with the class primitives (the same data and
// messages as the language-written ERROR), so the protocol is tested on its own.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "objects/classes.h"
#include "objects/classtable.h"
#include "objects/error.h"
#include "objects/natives.h"
#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/stack.h"
#include "vm/vm.h"

namespace {

using cvtest::Item;

// Zero means the class does not exist yet. nativeErrorNew builds it on the first call and reuses
// the handle afterwards; SetUp puts the zero back so that each test builds its own class.
uint16_t s_errorClass = 0;
bool s_raiseWhileBuilding = false;
int s_builds = 0;

// The position gives the data slot: entry i lives in slot i + 1, so ARGS is slot 1 and TRIES slot
// 14. A change in length must be carried to the count passed to cv_clsNew and to the loop limit.
constexpr const char* kData[] = {"ARGS",      "CANDEFAULT", "CANRETRY",  "CANSUBSTITUTE", "CARGO",
                                 "DESCRIPTION", "FILENAME", "GENCODE",   "OPERATION",     "OSCODE",
                                 "SEVERITY",  "SUBCODE",    "SUBSYSTEM", "TRIES"};

// ERRORNEW built natively: 14 data with the defaults of the class ERROR.
void nativeErrorNew() {
  if (!s_errorClass) {
    ++s_builds;
    // Raised while s_errorClass is still 0, so a nested call of this constructor would enter this
    // branch again and count a second build.
    if (s_raiseWhileBuilding) cv_errorBase(1, 3000, nullptr, "BUILDING", 0);
    s_errorClass = cv_clsNew("ERROR", 14, nullptr, 0);
    CvItem nil{};
    for (long i = 0; i < 14; ++i) {
      CvItem slot{}, init{};
      cv_itemPutNL(&slot, i + 1);
      const std::string name = kData[i];
      // Start values go by name: these six begin as 0, names starting with CAN as false, CARGO
      // keeps the untouched item, and the rest begin as empty strings. ARGS therefore holds a
      // number until an error is filled in.
      if (name == "ARGS" || name == "GENCODE" || name == "OSCODE" || name == "SEVERITY" || name == "SUBCODE" ||
          name == "TRIES")
        cv_itemPutNL(&init, 0);
      else if (name.rfind("CAN", 0) == 0)
        cv_itemPutL(&init, false);
      else if (name != "CARGO")
        cv_itemPutC(&init, "");
      cv_clsAddMsg(s_errorClass, name.c_str(), CvMsgKind::Data, &slot, &init, 1, false);
      // The underscored message is registered on the same slot as the plain one, so both reach the
      // same data. Only the plain one carries the default.
      cv_clsAddMsg(s_errorClass, ("_" + name).c_str(), CvMsgKind::Data, &slot, &nil, 1, false);
      cv_itemClear(&init);
    }
  }
  CvItem object{};
  cv_clsNewObject(&object, s_errorClass);
  cv_itemReturn(&object);
  cv_itemClear(&object);
}

// What the error block answers, decided by each test; the block hands the error here.
std::function<void(CvItem* error)> s_answer;
int s_asked = 0;

// Runs as the body of the error block, so whatever s_answer leaves as the return value becomes the
// block's answer. The parameter is fetched as an array because error objects are arrays here.
void testAnswer() {
  ++s_asked;
  if (s_answer) s_answer(cv_param(1, ITEM_ARRAY));
}

class ErrorLaunch : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    s_errorClass = 0;
    s_raiseWhileBuilding = false;
    s_builds = 0;
    s_asked = 0;
    s_answer = nullptr;
    // The class and error services without the layer's language-written modules: the
    // error class is the native one above and no start-up module installs a block.
    cv_hooks.findMethod = cv_clsFindMethod;
    cv_hooks.hasMessage = cv_objHasMessage;
    cv_hooks.className = cv_objClassName;
    cv_hooks.definingClassName = cv_objDefiningClassName;
    cv_hooks.markAll = cv_clsMarkAll;
    cv_hooks.freeAll = cv_clsFreeAll;
    cv_hooks.errorInit = cv_errorInit;
    cv_hooks.errorRelease = cv_errorRelease;
    module_.native("ERRORNEW", CV_FS_PUBLIC, nativeErrorNew);
    module_.native("ERRORBLOCK", CV_FS_PUBLIC, CV_FUNC_ERRORBLOCK);
    module_.native("TESTANSWER", CV_FS_PUBLIC, testAnswer);
    // The block amounts to {|e| TESTANSWER(e)}: push the symbol, NIL for the self place and the
    // block's parameter, then call with one argument and leave the result as the block's value.
    cvasm::Assembler body;
    body.op(OP_PUSHSYMNEAR, {module_.sym("TESTANSWER")})
        .op(OP_PUSHNIL)
        .op(OP_PUSHLOCALNEAR, {1})
        .op(OP_FUNCTIONSHORT, {1})
        .op(OP_ENDBLOCK);
    cvasm::Assembler make;
    make.block(1, {}, body).op(OP_RETVALUE).op(OP_ENDPROC);
    module_.function("MAKEBLOCK", CV_FS_PUBLIC, make);
    cvtest::MachineTest::SetUp();
    // The fixture records the machine's errors; these tests want the real error layer.
    cv_hooks.errorRaise = cv_errorRaiseRequest;
    cv_hooks.errorRaiseSubst = cv_errorRaiseSubstRequest;
    module_.install();
    // Every test starts without an error block. Those that need one call installBlock, and the
    // 9002 test relies on there being none.
    ASSERT_EQ(cv_errorBlock()->type, ITEM_NIL);
  }
  void TearDown() override {
    // The answers often capture locals of the test by reference, which are gone by now, so the
    // function is dropped before the machine is taken down.
    s_answer = nullptr;
    cvtest::MachineTest::TearDown();
  }

  void installBlock() { cv_itemCopy(cv_errorBlock(), cvtest::call("MAKEBLOCK").get()); }

  // Builds an error of severity 2, general code 1 and sub code 3000. The Item takes its own hold
  // before cv_errorFree gives up the built one; in the other order it would read a released item.
  static Item error(uint16_t flags) {
    CvItem* e = cv_errorBuild(2, nullptr, 1, 3000, nullptr, "OP", 0, flags);
    Item owned(e);
    cv_errorFree(e);
    return owned;
  }

  cvasm::Module module_;
};

void answerLogical(bool value) {
  // The value is captured by copy because the lambda is called long after this function has
  // returned.
  s_answer = [value](CvItem*) { cv_retl(value); };
}

// Null arguments have defined results: the subsystem becomes BASE, the description comes from the
// table and the operation reads as an empty string.
TEST_F(ErrorLaunch, BuildFillsTheFieldsAndTheTableDescription) {
  CvItem* e = cv_errorBuild(2, nullptr, 5, 1340, nullptr, nullptr, 7, CV_EF_CANSUBSTITUTE | CV_EF_CANDEFAULT);
  EXPECT_STREQ(cv_errorSubSystem(e), "BASE");
  EXPECT_STREQ(cv_errorDescription(e), "Zero divisor");
  EXPECT_STREQ(cv_errorOperation(e), "");
  EXPECT_EQ(cv_errorGenCode(e), 5);
  EXPECT_EQ(cv_errorSubCode(e), 1340);
  EXPECT_EQ(cv_errorOsCode(e), 7);
  EXPECT_EQ(cv_errorSeverity(e), 2);
  EXPECT_EQ(cv_errorFlags(e), CV_EF_CANSUBSTITUTE | CV_EF_CANDEFAULT);
  EXPECT_EQ(cv_errorTries(e), 0);
  cv_errorFree(e);
}

TEST_F(ErrorLaunch, AnswersAndWhatTheyRequire) {
  installBlock();
  Item e = error(CV_EF_CANRETRY | CV_EF_CANDEFAULT);
  // False asks for the default and leaves Tries alone; only the two true answers below raise it,
  // from 0 to 2.
  answerLogical(false);
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_DEFAULT);
  EXPECT_EQ(cv_errorTries(e.get()), 0);
  answerLogical(true);
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_RETRY);
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_RETRY);
  EXPECT_EQ(cv_errorTries(e.get()), 2) << "each retry counts";

  Item s = error(CV_EF_CANSUBSTITUTE);
  s_answer = [](CvItem*) { cv_retc("instead"); };
  CvItem* value = cv_errorLaunchSubst(s.get());
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(Item(value).c(), "instead");
  // The launch hands the item over to the caller. The temporary Item above has its own hold, so
  // this release is still needed.
  cv_itemRelease(value);
}

TEST_F(ErrorLaunch, TheReturnItemSurvivesALaunch) {
  installBlock();
  // The block answers through the same return item, here with false. The launch has to put "kept"
  // back, or native code that raises an error after setting its result would lose that result.
  cv_retc("kept");
  answerLogical(false);
  Item e = error(CV_EF_CANDEFAULT);
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_DEFAULT);
  EXPECT_EQ(Item(cv_stackReturn()).c(), "kept");
}

using ErrorLaunchDeath = ErrorLaunch;

TEST_F(ErrorLaunchDeath, DisallowedAnswersAreFatal9001) {
  installBlock();
  struct Case {
    const char* what;
    uint16_t flags;
    std::function<void(CvItem*)> answer;
  } cases[] = {
      {"retry without CanRetry", CV_EF_CANDEFAULT, [](CvItem*) { cv_retl(1); }},
      {"default without CanDefault", CV_EF_CANRETRY, [](CvItem*) { cv_retl(0); }},
      {"no answer", CV_EF_CANRETRY | CV_EF_CANDEFAULT, [](CvItem*) {}},
      {"a number", CV_EF_CANRETRY | CV_EF_CANDEFAULT, [](CvItem*) { cv_retni(1); }},
      {"a logical for a substitutable error", CV_EF_CANSUBSTITUTE | CV_EF_CANDEFAULT, [](CvItem*) { cv_retl(0); }},
  };
  // EXPECT_EXIT runs the launch in a child process, so the fatal exit ends only the child and the
  // block installed here serves the next case as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_answer = c.answer;
    Item e = error(c.flags);
    EXPECT_EXIT(cv_errorLaunch(e.get()), ::testing::ExitedWithCode(1), "Unrecoverable error 9001: Error recovery failure");
  }
  // The opposite mismatch: a substitute value is offered, but the error lacks CanSubstitute, so
  // the launch is just as fatal.
  s_answer = [](CvItem*) { cv_retni(1); };
  Item plain = error(CV_EF_CANDEFAULT);
  EXPECT_EXIT(cv_errorLaunchSubst(plain.get()), ::testing::ExitedWithCode(1), "Unrecoverable error 9001");
}

TEST_F(ErrorLaunchDeath, NoErrorBlockIsFatal9002) {
  Item e = error(CV_EF_CANDEFAULT);
  EXPECT_EXIT(cv_errorLaunch(e.get()), ::testing::ExitedWithCode(1), "Unrecoverable error 9002");
}

TEST_F(ErrorLaunchDeath, TheNinthNestedLaunchIsFatal9003) {
  installBlock();
  int depth = 0;
  // Each answer launches a new error without end, so only the launch limit can stop it. The
  // counting happens in the child process of EXPECT_EXIT and does not reach this process.
  s_answer = [&depth](CvItem*) {
    ++depth;
    Item inner = error(CV_EF_CANDEFAULT);
    cv_retl(0);
    cv_errorLaunch(inner.get());
  };
  Item e = error(CV_EF_CANDEFAULT);
  EXPECT_EXIT(cv_errorLaunch(e.get()), ::testing::ExitedWithCode(1),
              "Unrecoverable error 9003: Too many recursive error handler calls");

  // Eight nested launches are allowed.
  depth = 0;
  s_answer = [&depth](CvItem*) {
    // Calls 1 to 7 launch another error and call 8 only answers, so eight launches are open at
    // once. Each then answers false on the way back, which gives the outermost one its default.
    if (++depth < 8) {
      Item inner = error(CV_EF_CANDEFAULT);
      cv_errorLaunch(inner.get());
    }
    cv_retl(0);
  };
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_DEFAULT);
  EXPECT_EQ(depth, 8);
}

TEST_F(ErrorLaunch, WithoutAnErrorObjectNothingIsRetried) {
  installBlock();
  // True would mean a retry if the block were asked, so getting CV_ERR_BREAK shows that the answer
  // plays no part.
  answerLogical(true);
  EXPECT_EQ(cv_errorLaunch(nullptr), CV_ERR_BREAK);
  Item nil;
  EXPECT_EQ(cv_errorLaunch(nil.get()), CV_ERR_BREAK);
  // The substitute form returns a NIL item rather than a null pointer, and the caller still has to
  // release it.
  CvItem* value = cv_errorLaunchSubst(nullptr);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->type, ITEM_NIL);
  cv_itemRelease(value);
  EXPECT_EQ(s_asked, 0) << "the block is not asked without an error";
}

TEST_F(ErrorLaunch, BuildingTheErrorClassIsNotReentered) {
  installBlock();
  s_raiseWhileBuilding = true;
  answerLogical(false);
  // The outer build enters ERRORNEW, which raises 3000 before the class exists. That inner error
  // is launched without an object and without asking the block, then the constructor goes on and
  // the outer build still gets its object.
  CvItem* e = cv_errorBuild(2, nullptr, 1, 1, nullptr, "X", 0, CV_EF_CANDEFAULT);
  EXPECT_EQ(s_builds, 1);
  EXPECT_EQ(s_asked, 0) << "the error raised while building has no object to hand over";
  EXPECT_TRUE(CV_IS_ARRAY(e));
  cv_errorFree(e);
}

// Records the operation in the string behind cargo, and adds a note if the handler was not given
// the current error block. The new item holding false is the answer, which the launch turns into
// the default.
CvItem* handlerAnswer(CvErrorHandler* handler) {
  auto* seen = static_cast<std::string*>(handler->cargo);
  *seen = cv_errorOperation(handler->error);
  if (!CV_IS_BLOCK(handler->errorBlock)) *seen += " no block";
  CvItem value{};
  cv_itemPutL(&value, false);
  return cv_itemNew(&value);
}

TEST_F(ErrorLaunch, TheNativeHandlerTakesTheBlocksPlace) {
  installBlock();
  std::string seen;
  CvErrorHandler handler{handlerAnswer, nullptr, &seen, nullptr, nullptr};
  EXPECT_EQ(cv_errorSetHandler(&handler), nullptr);
  Item e = error(CV_EF_CANDEFAULT);
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_DEFAULT);
  EXPECT_EQ(seen, "OP");
  EXPECT_EQ(handler.error, nullptr) << "cleared after the callback";
  EXPECT_EQ(s_asked, 0);
  // Setting a handler returns the one it replaces, which lets callers restore it. The handler
  // lives on this test's stack, so it has to be removed before the test ends.
  EXPECT_EQ(cv_errorSetHandler(nullptr), &handler);
  answerLogical(false);
  EXPECT_EQ(cv_errorLaunch(e.get()), CV_ERR_DEFAULT);
  EXPECT_EQ(s_asked, 1);
}

TEST_F(ErrorLaunch, ArgumentArraysOfBaseErrors) {
  installBlock();
  Item args;
  // The error's arguments are kept in an outer Item so they can be examined after the launch. The
  // numeric answer serves as the substitute value, since giving no answer would be fatal.
  s_answer = [&args](CvItem* e) {
    cvtest::Item self(e);
    args = cvtest::send(self, "ARGS");
    cv_retni(0);
  };
  Item list = Item::array({Item::number(1), Item::number(2)});
  Item one = Item::number(9);
  CvItem* value = cv_errorBaseSubst(12, 1001, nullptr, "F", 1, list.get());
  cv_itemRelease(value);
  EXPECT_EQ(args.len(), 2u) << "1001 with one array: the array is the argument list";
  // The same array under another sub code is one ordinary argument: the list has length 1 and its
  // first element is the array of two.
  value = cv_errorBaseSubst(1, 1081, nullptr, "+", 1, list.get());
  cv_itemRelease(value);
  ASSERT_EQ(args.len(), 1u);
  EXPECT_EQ(args.at(1).len(), 2u);
  value = cv_errorBaseSubst(13, 1004, nullptr, "M", 1, one.get());
  cv_itemRelease(value);
  ASSERT_EQ(args.len(), 1u);
  EXPECT_EQ(args.at(1).nl(), 9);
  // With no arguments ARGS becomes an empty array, replacing the 0 the class starts it with.
  value = cv_errorBaseSubst(1, 1, nullptr, "none", 0);
  cv_itemRelease(value);
  EXPECT_EQ(args.type(), ITEM_ARRAY);
  EXPECT_EQ(args.len(), 0u);
}

TEST_F(ErrorLaunch, SubstituteReturnSetsTheFunctionsValue) {
  installBlock();
  s_answer = [](CvItem*) { cv_retni(77); };
  // Unlike a bare launch, which preserves the return item, this form writes the substitute into
  // it.
  cv_errorBaseSubstReturn(1, 3000, nullptr, "X", 0);
  EXPECT_EQ(Item(cv_stackReturn()).nl(), 77);
}

TEST_F(ErrorLaunch, MachineRequestsBecomeErrorObjects) {
  installBlock();
  std::string seen;
  int tries = -1;
  // Tries is read before this answer is counted, so three raises show 0, 1 and 2. The first two
  // answer true and are retried; the third answers false and takes the default.
  s_answer = [&](CvItem* e) {
    seen = std::string(cv_errorSubSystem(e)) + " " + cv_errorDescription(e) + " " + cv_errorOperation(e);
    tries = cv_errorTries(e);
    cv_retl(tries < 2);
  };
  // The same request raised again after a retry is the same error: Tries counts.
  const CvErrorRequest request{nullptr, 14, 1003, nullptr, "ZZVAR", 0, CV_EF_CANRETRY | CV_EF_CANDEFAULT, 2, 0,
                               nullptr};
  EXPECT_EQ(cv_vmErrorRaise(request), CV_ERR_RETRY);
  EXPECT_EQ(tries, 0);
  EXPECT_EQ(cv_vmErrorRaise(request), CV_ERR_RETRY);
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(cv_vmErrorRaise(request), CV_ERR_DEFAULT);
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(seen, "BASE Variable does not exist ZZVAR");
  // After a default the next request starts afresh.
  cv_vmErrorRaise(request);
  EXPECT_EQ(tries, 0);
}

TEST_F(ErrorLaunch, ErrorBlockFunction) {
  Item before = cvtest::call("ERRORBLOCK");
  EXPECT_EQ(before.type(), ITEM_NIL);
  Item block = cvtest::call("MAKEBLOCK");
  // The call answers the block that was in force before it, so the first installation still
  // returns NIL and the next call returns the installed block.
  EXPECT_EQ(cvtest::call("ERRORBLOCK", {block}).type(), ITEM_NIL);
  EXPECT_EQ(cvtest::call("ERRORBLOCK", {Item::number(3)}).type(), ITEM_BLOCK);
  EXPECT_EQ(cv_errorBlock()->type, ITEM_BLOCK) << "a non-block changes nothing";
}

}  // namespace
