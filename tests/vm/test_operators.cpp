// Operators on the evaluation stack: result kinds, widths and decimals, strings and
// dates, comparisons under EXACT, argument errors with substitution, operator messages.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vm/array.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/operators.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

// ---------------------------------------------------------------- error capture

struct Raised {
  uint16_t genCode = 0;
  uint16_t subCode = 0;
  std::string operation;
  std::vector<uint16_t> argTypes;
  uint16_t flags = 0;
};

// The hooks are plain function pointers with no context argument, so what they record lives at
// namespace scope. Entries pile up until SetUp or a test clears them, which is why cases that
// expect exactly one error clear the list first.
std::vector<Raised> g_raised;
CvItem g_substitute{};        // NIL: no substitute
bool g_giveSubstitute = false;

// Copies the request into strings and vectors of its own, so a test can check it after the
// operator has returned. A null operation becomes an empty string, because std::string must not be
// built from null, and a null argument is recorded as type 0xFFFF.
void record(const CvErrorRequest& r) {
  Raised e;
  e.genCode = r.genCode;
  e.subCode = r.subCode;
  e.operation = r.operation ? r.operation : "";
  e.flags = r.flags;
  for (uint32_t i = 0; i < r.argCount; ++i) e.argTypes.push_back(r.args[i] ? r.args[i]->type : 0xFFFF);
  g_raised.push_back(e);
}

CvItem* raiseSubst(const CvErrorRequest& r) {
  record(r);
  return g_giveSubstitute ? cv_itemNew(&g_substitute) : nullptr;
}

uint16_t raisePlain(const CvErrorRequest& r) {
  record(r);
  return 0;
}

// ---------------------------------------------------------------- items

CvItem I(int v) { CvItem i{}; cv_itemPutNI(&i, v); return i; }
CvItem L(long v) { CvItem i{}; cv_itemPutNL(&i, v); return i; }
CvItem D(double v, int decimals) { CvItem i{}; cv_itemPutNDLen(&i, v, 0, decimals); return i; }
CvItem S(const char* text) { CvItem i{}; cv_itemPutC(&i, text); return i; }
CvItem Memo(const char* text) { CvItem i = S(text); cv_itemSetMemo(&i); return i; }
CvItem Day(int32_t julian) { CvItem i{}; cv_itemPutDL(&i, julian); return i; }
CvItem B(bool v) { CvItem i{}; cv_itemPutL(&i, v); return i; }
CvItem Nil() { return CvItem{}; }

// Gives each test a running VM, error hooks that record, known settings and the stack depth at its
// start. Depth checks are relative to that depth, so a test must remove one result before it runs
// the next operator.
class Operators : public ::testing::Test {
 protected:
  void SetUp() override {
    cv_vmInit(false);
    cv_hooks.errorRaiseSubst = raiseSubst;
    cv_hooks.errorRaise = raisePlain;
    g_raised.clear();
    g_giveSubstitute = false;
    // The table tests change these two settings per case and do not put them back, so each test
    // gets DECIMALS 2 and EXACT off from here.
    cv_set.value[SETV_DECIMALPLACES].number = 2;
    cv_set.value[SETV_EXACTCOMPARE].logical = 0;
    base = cv_stackTopIndex();
  }
  void TearDown() override {
    // A test may end with operands or results still on the stack, also after a failed ASSERT. They
    // are dropped, and the substitute cleared, while the VM is still up.
    cv_stackTrimTo(base);
    cv_itemClear(&g_substitute);
    cv_hooks.errorRaiseSubst = nullptr;
    cv_hooks.errorRaise = nullptr;
    cv_hooks.hasMessage = nullptr;
    cv_hooks.findMethod = nullptr;
    cv_vmShutdown();
  }

  // Pushes the operands (taking their payloads), runs the operator and returns the
  // number of items it left above the starting depth.
  int run(void (*op)(), std::vector<CvItem> operands) {
    // Each operand is written to the free slot that cv_stackTop gives, and the push then makes
    // that slot part of the stack. The payloads move with the items, so a table row is good for
    // one run and the test does not clear its operands.
    for (CvItem& item : operands) {
      cv_itemMove(cv_stackTop(), &item);
      cv_stackPush();
    }
    op();
    return cv_stackTopIndex() - base;
  }
  CvItem* top() { return cv_stackFromTop(-1); }

  int32_t base = 0;
};

struct NumberCase {
  const char* what;
  void (*op)();
  std::vector<CvItem> operands;
  int decimalsSetting;
  uint16_t type;
  double value;
  int width;
  int decimals;
};

// The result type follows from the value as well as from the operands: 1000 + 1000 of two longs
// shrinks to an integer, 32767 + 1 grows to a long, and 2147483647 + 1 leaves 32 bits and becomes
// a double. A double operand keeps the sum a double even when it has no decimals.
TEST_F(Operators, NumberResultsKindWidthAndDecimals) {
  // Where integers yield a double, the decimals come from the setting: 2147483647 + 1 has 2 or 0.
  // With a double operand the operands decide: 1.25 + 1.5 under DECIMALS 4 has max(2, 1) = 2, and
  // 0.5 * 0.25 has 1 + 2 = 3. Widths here are 10 or 20, and the limit is not symmetric:
  // 2147483648.0 gets 10 but -999999999.0 gets 20.
  const NumberCase cases[] = {
      {"7 / 2", cv_opDivide, {I(7), I(2)}, 2, ITEM_DOUBLE, 3.5, 10, 2},
      {"7 / 2 DECIMALS 0", cv_opDivide, {I(7), I(2)}, 0, ITEM_DOUBLE, 3.5, 10, 0},
      {"7 % 2", cv_opModulus, {I(7), I(2)}, 2, ITEM_DOUBLE, 1, 10, 2},
      {"-7 % 2", cv_opModulus, {I(-7), I(2)}, 2, ITEM_DOUBLE, -1, 10, 2},
      {"7 % 2 DECIMALS 0", cv_opModulus, {I(7), I(2)}, 0, ITEM_INTEGER, 1, 10, 0},
      {"7.5 % 2 DECIMALS 0 keeps the double", cv_opModulus, {D(7.5, 1), I(2)}, 0, ITEM_DOUBLE, 1.5, 10, 0},
      {"2147483647 + 1", cv_opPlus, {L(2147483647), I(1)}, 2, ITEM_DOUBLE, 2147483648.0, 10, 2},
      {"2147483647 + 1 DECIMALS 0", cv_opPlus, {L(2147483647), I(1)}, 0, ITEM_DOUBLE, 2147483648.0, 10, 0},
      {"-2147483648 - 1", cv_opMinus, {L(-2147483647 - 1), I(1)}, 2, ITEM_DOUBLE, -2147483649.0, 20, 2},
      {"1.5 + 1", cv_opPlus, {D(1.5, 1), I(1)}, 2, ITEM_DOUBLE, 2.5, 10, 1},
      {"2 (0 decimals) + 1 stays double", cv_opPlus, {D(2, 0), I(1)}, 2, ITEM_DOUBLE, 3, 10, 0},
      {"1.25 + 1.5 takes the larger decimals", cv_opPlus, {D(1.25, 2), D(1.5, 1)}, 4, ITEM_DOUBLE, 2.75, 10, 2},
      {"3 * 0.25", cv_opMult, {I(3), D(0.25, 2)}, 2, ITEM_DOUBLE, 0.75, 10, 2},
      {"0.5 * 0.25 adds decimals", cv_opMult, {D(0.5, 1), D(0.25, 2)}, 2, ITEM_DOUBLE, 0.125, 10, 3},
      {"100000 * 100000", cv_opMult, {L(100000), L(100000)}, 2, ITEM_DOUBLE, 1e10, 20, 2},
      {"100000 * 100000 DECIMALS 0", cv_opMult, {L(100000), L(100000)}, 0, ITEM_DOUBLE, 1e10, 20, 0},
      {"1000 + 1000 is an integer", cv_opPlus, {L(1000), L(1000)}, 2, ITEM_INTEGER, 2000, 10, 0},
      {"32767 + 1 is a long", cv_opPlus, {I(32767), I(1)}, 2, ITEM_LONG, 32768, 10, 0},
      {"-32768 - 0 stays an integer", cv_opMinus, {I(-32768), I(0)}, 2, ITEM_INTEGER, -32768, 10, 0},
      {"2 ^ 10", cv_opPower, {I(2), I(10)}, 2, ITEM_DOUBLE, 1024, 10, 2},
      {"10 ^ 10 is wide", cv_opPower, {I(10), I(10)}, 1, ITEM_DOUBLE, 1e10, 20, 1},
      {"-5 integer", cv_opNegate, {I(5)}, 2, ITEM_INTEGER, -5, 10, 0},
      {"- long 999999999", cv_opNegate, {L(999999999)}, 2, ITEM_LONG, -999999999, 10, 0},
      {"- long 1000000000 is wide", cv_opNegate, {L(1000000000)}, 2, ITEM_LONG, -1000000000, 20, 0},
      {"- long -2147483648 leaves 32 bits", cv_opNegate, {L(-2147483647 - 1)}, 2, ITEM_DOUBLE, 2147483648.0, 10, 0},
      {"- double 999999999 (threshold of minus)", cv_opNegate, {D(999999999.0, 1)}, 2, ITEM_DOUBLE, -999999999.0, 20, 1},
      {"- double 999999998.5", cv_opNegate, {D(999999998.5, 1)}, 2, ITEM_DOUBLE, -999999998.5, 10, 1},
      {"- double -1e10", cv_opNegate, {D(-1e10, 3)}, 2, ITEM_DOUBLE, 1e10, 20, 3},
      {"++ 32767", cv_opInc, {I(32767)}, 2, ITEM_LONG, 32768, 10, 0},
      {"++ long 5 becomes an integer", cv_opInc, {L(5)}, 2, ITEM_INTEGER, 6, 10, 0},
      {"-- 1.5", cv_opDec, {D(1.5, 1)}, 2, ITEM_DOUBLE, 0.5, 10, 1},
      {"++ 2147483647", cv_opInc, {L(2147483647)}, 0, ITEM_DOUBLE, 2147483648.0, 10, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The setting changes the decimals, not the value: 7 / 2 under DECIMALS 0 is still 3.5. For %
    // it can change the type too: 7 % 2 is a double under 2 and an integer under 0.
    cv_set.value[SETV_DECIMALPLACES].number = c.decimalsSetting;
    ASSERT_EQ(run(c.op, c.operands), 1);
    const CvItem* r = top();
    EXPECT_EQ(r->type, c.type);
    EXPECT_DOUBLE_EQ(cv_itemGetND(r), c.value);
    int width = -1, decimals = -1;
    cv_itemGetNLen(r, &width, &decimals);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(decimals, c.decimals);
    cv_stackPop();
    EXPECT_TRUE(g_raised.empty());
  }
}

// Minus joins like plus but moves the left text's trailing blanks to the end, so the total length
// is kept: 'ab  ' - 'cd' gives 'ab', 'cd' and two blanks, 6 bytes. Inner blanks stay where they
// are, as in 'a b '.
TEST_F(Operators, StringsConcatenateAndMoveTrailingBlanks) {
  struct Case { const char* what; void (*op)(); CvItem l, r; const char* text; uint16_t type; };
  const Case cases[] = {
      {"ab + cd", cv_opPlus, S("ab"), S("cd"), "abcd", ITEM_STRING},
      {"'' + ''", cv_opPlus, S(""), S(""), "", ITEM_STRING},
      {"memo + text stays memo", cv_opPlus, Memo("ab"), S("cd"), "abcd", ITEM_MEMO},
      {"'ab  ' - 'cd'", cv_opMinus, S("ab  "), S("cd"), "abcd  ", ITEM_STRING},
      {"'  ' - 'x'", cv_opMinus, S("  "), S("x"), "x  ", ITEM_STRING},
      {"'ab' - 'cd  '", cv_opMinus, S("ab"), S("cd  "), "abcd  ", ITEM_STRING},
      {"'a b ' - ''", cv_opMinus, S("a b "), S(""), "a b ", ITEM_STRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run(c.op, {c.l, c.r}), 1);
    EXPECT_EQ(top()->type, c.type);
    EXPECT_EQ(std::string(cv_itemGetCPtr(top()), cv_itemGetCLen(top())), c.text);
    EXPECT_EQ(cv_itemGetCPtr(top())[cv_itemGetCLen(top())], '\0');
    cv_stackPop();
  }
  // A string with NUL bytes keeps them.
  CvItem withNul{};
  // The length is passed as 3 because a NUL ends C text early. Joining by strlen would see just
  // "a" and yield "ac"; the right result has 4 bytes.
  cv_itemPutCL(&withNul, "a\0b", 3);
  ASSERT_EQ(run(cv_opPlus, {withNul, S("c")}), 1);
  EXPECT_EQ(std::string(cv_itemGetCPtr(top()), cv_itemGetCLen(top())), std::string("a\0bc", 4));
}

TEST_F(Operators, DateArithmetic) {
  ASSERT_EQ(run(cv_opPlus, {Day(2451545), I(1)}), 1);
  EXPECT_EQ(top()->type, ITEM_DATE);
  EXPECT_EQ(cv_itemGetDL(top()), 2451546);
  cv_stackPop();

  // Truncating 2.9 adds 2 days and gives 2451547; rounding would give 2451548.
  ASSERT_EQ(run(cv_opPlus, {Day(2451545), D(2.9, 1)}), 1);  // the number is truncated
  EXPECT_EQ(cv_itemGetDL(top()), 2451547);
  cv_stackPop();

  ASSERT_EQ(run(cv_opMinus, {Day(2451545), Day(2451500)}), 1);
  // The difference of 45 would fit an integer, but subtracting dates gives a long, unlike the sum
  // 1000 + 1000, which shrinks.
  EXPECT_EQ(top()->type, ITEM_LONG);
  EXPECT_EQ(cv_itemGetNL(top()), 45);
  cv_stackPop();

  ASSERT_EQ(run(cv_opMinus, {Day(2451545), I(-2)}), 1);
  EXPECT_EQ(cv_itemGetDL(top()), 2451547);
  cv_stackPop();

  ASSERT_EQ(run(cv_opPlus, {Day(10), Day(20)}), 1);
  EXPECT_EQ(top()->type, ITEM_DATE);
  EXPECT_EQ(cv_itemGetDL(top()), 30);
  cv_stackPop();

  ASSERT_EQ(run(cv_opInc, {Day(100)}), 1);
  EXPECT_EQ(cv_itemGetDL(top()), 101);
  cv_stackPop();
  ASSERT_EQ(run(cv_opDec, {Day(100)}), 1);
  EXPECT_EQ(cv_itemGetDL(top()), 99);
  cv_stackPop();

  // 1 + date is an argument error; the operands stay.
  EXPECT_EQ(run(cv_opPlus, {I(1), Day(100)}), 2);
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].genCode, 1);
  EXPECT_EQ(g_raised[0].subCode, 1081);
}

struct LogicalCase {
  const char* what;
  void (*op)();
  CvItem l, r;
  bool exactSetting;
  bool expected;
};

// Without EXACT the ordering operators follow the same rule as =: 'abc' and 'ab' count as equal,
// so < is false and <= is true. The order of the operands therefore matters: 'abc' = 'ab' is true
// while 'ab' = 'abc' is false.
TEST_F(Operators, ComparisonsUnderExact) {
  // The operators = and <> accept NIL against a number and answer instead of raising an error.
  // Numbers compare by value across kinds, so 1 equals 1.0. An empty text is not found by $, even
  // in another empty text, although '' = '' is true.
  const LogicalCase cases[] = {
      // EXACT off: the right text ends the comparison.
      {"'abc' = 'ab'", cv_opEqual, S("abc"), S("ab"), false, true},
      {"'ab' = 'abc'", cv_opEqual, S("ab"), S("abc"), false, false},
      {"'abc' = ''", cv_opEqual, S("abc"), S(""), false, true},
      {"'' = 'abc'", cv_opEqual, S(""), S("abc"), false, false},
      {"'' = ''", cv_opEqual, S(""), S(""), false, true},
      {"'abc' == 'ab'", cv_opExactlyEqual, S("abc"), S("ab"), false, false},
      {"'abc' == ''", cv_opExactlyEqual, S("abc"), S(""), false, false},
      {"'ab' == 'ab'", cv_opExactlyEqual, S("ab"), S("ab"), false, true},
      {"'' == ''", cv_opExactlyEqual, S(""), S(""), false, true},
      {"'ab ' = 'ab'", cv_opEqual, S("ab "), S("ab"), false, true},
      {"'abc' <> 'ab'", cv_opNotEqual, S("abc"), S("ab"), false, false},
      {"'ab' <> 'abc'", cv_opNotEqual, S("ab"), S("abc"), false, true},
      {"'abd' = 'abc'", cv_opEqual, S("abd"), S("abc"), false, false},
      // EXACT on: trailing blanks are ignored by =, not by ==.
      {"EXACT 'ab ' = 'ab'", cv_opEqual, S("ab "), S("ab"), true, true},
      {"EXACT 'ab' = 'ab  '", cv_opEqual, S("ab"), S("ab  "), true, true},
      {"EXACT 'ab ' == 'ab'", cv_opExactlyEqual, S("ab "), S("ab"), true, false},
      {"EXACT 'abc' = 'ab'", cv_opEqual, S("abc"), S("ab"), true, false},
      {"EXACT 'abc' = ''", cv_opEqual, S("abc"), S(""), true, false},
      {"EXACT '  ' = ''", cv_opEqual, S("  "), S(""), true, true},
      {"EXACT '' == ''", cv_opExactlyEqual, S(""), S(""), true, true},
      {"EXACT 'abc' <> 'ab'", cv_opNotEqual, S("abc"), S("ab"), true, true},
      // ordering of texts, unsigned bytes
      {"'a' < 'b'", cv_opLess, S("a"), S("b"), false, true},
      {"'ab' < 'abc'", cv_opLess, S("ab"), S("abc"), false, true},
      {"'abc' < 'ab' (equal without EXACT)", cv_opLess, S("abc"), S("ab"), false, false},
      {"'abc' <= 'ab'", cv_opLessEqual, S("abc"), S("ab"), false, true},
      {"'\\xE9' > 'z'", cv_opGreater, S("\xE9"), S("z"), false, true},
      {"EXACT 'abc' > 'ab'", cv_opGreater, S("abc"), S("ab"), true, true},
      // other kinds
      {"NIL = NIL", cv_opEqual, Nil(), Nil(), false, true},
      {"NIL == NIL", cv_opExactlyEqual, Nil(), Nil(), false, true},
      {"NIL = 0", cv_opEqual, Nil(), I(0), false, false},
      {"0 = NIL", cv_opEqual, I(0), Nil(), false, false},
      {"NIL <> NIL", cv_opNotEqual, Nil(), Nil(), false, false},
      {"NIL <> 0", cv_opNotEqual, Nil(), I(0), false, true},
      {"1 = 1.0", cv_opEqual, I(1), D(1.0, 1), false, true},
      {"70000 == 70000", cv_opExactlyEqual, L(70000), L(70000), false, true},
      {"2 >= 2.5", cv_opGreaterEqual, I(2), D(2.5, 1), false, false},
      {"date < date", cv_opLess, Day(5), Day(6), false, true},
      {"date = date", cv_opEqual, Day(5), Day(5), false, true},
      {".F. < .T.", cv_opLess, B(false), B(true), false, true},
      {".T. = .T.", cv_opEqual, B(true), B(true), false, true},
      {".T. <> .F.", cv_opNotEqual, B(true), B(false), false, true},
      // $
      {"'' $ 'abc'", cv_opInstring, S(""), S("abc"), false, false},
      {"'' $ ''", cv_opInstring, S(""), S(""), false, false},
      {"'b' $ 'abc'", cv_opInstring, S("b"), S("abc"), false, true},
      {"'bc' $ 'abc'", cv_opInstring, S("bc"), S("abc"), false, true},
      {"'abc' $ 'b'", cv_opInstring, S("abc"), S("b"), false, false},
      // logical operators
      {".T. .AND. .F.", cv_opAnd, B(true), B(false), false, false},
      {".T. .AND. .T.", cv_opAnd, B(true), B(true), false, true},
      {".F. .OR. .T.", cv_opOr, B(false), B(true), false, true},
      {".F. .OR. .F.", cv_opOr, B(false), B(false), false, false},
  };
  for (const LogicalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Written for each row, false included, because the row before may have switched it on.
    cv_set.value[SETV_EXACTCOMPARE].logical = c.exactSetting;
    ASSERT_EQ(run(c.op, {c.l, c.r}), 1);
    ASSERT_EQ(top()->type, ITEM_LOGICAL);
    EXPECT_EQ(cv_itemGetL(top()), c.expected);
    cv_stackPop();
    EXPECT_TRUE(g_raised.empty());
  }
  ASSERT_EQ(run(cv_opNot, {B(false)}), 1);
  EXPECT_TRUE(cv_itemGetL(top()));
}

// A forced comparison acts like ==. With EXACT off, 'abc' against 'ab' gives 0 unforced but 1
// forced; with EXACT on, 'ab ' against 'ab' also gives 0 and then 1.
TEST_F(Operators, StrCmpDirect) {
  struct Case { const char* l; const char* r; bool exactSetting; bool force; int expected; };
  const Case cases[] = {
      {"abc", "ab", false, false, 0},  {"ab", "abc", false, false, -1}, {"abc", "ab", false, true, 1},
      {"ab ", "ab", true, false, 0},   {"ab ", "ab", true, true, 1},    {"b", "abc", false, false, 1},
      {"", "", false, true, 0},        {"", "x", true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " vs " + c.r);
    cv_set.value[SETV_EXACTCOMPARE].logical = c.exactSetting;
    // These items do not go on the stack, so no operator takes their payloads and the loop has to
    // clear them itself.
    CvItem l = S(c.l), r = S(c.r);
    EXPECT_EQ(cv_itemStrCmp(&l, &r, c.force), c.expected);
    cv_itemClear(&l);
    cv_itemClear(&r);
  }
}

// For arrays == tests identity, not contents: two separate one-element arrays are unequal although
// both were made the same way.
TEST_F(Operators, ArraysAndBlocksUnderEquality) {
  CvItem empty{}, full{}, other{};
  cv_arrayNew(&empty, 0);
  cv_arrayNew(&full, 1);
  cv_arrayNew(&other, 1);
  // run takes the payloads it is given, while the three arrays are used in several rows and
  // cleared at the end. Each row therefore gets its own item through cv_itemCopy, which still
  // refers to the same array, as the 'a == a' row needs.
  auto copy = [](const CvItem& a) { CvItem c{}; cv_itemCopy(&c, &a); return c; };

  // {} == {} and even the same empty array: .F.; the same non-empty array: .T.
  struct Case { const char* what; CvItem l, r; bool expected; };
  const Case cases[] = {
      {"{} == same {}", copy(empty), copy(empty), false},
      {"a == a", copy(full), copy(full), true},
      {"a == b", copy(full), copy(other), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run(cv_opExactlyEqual, {c.l, c.r}), 1);
    EXPECT_EQ(cv_itemGetL(top()), c.expected);
    cv_stackPop();
  }
  EXPECT_TRUE(g_raised.empty());

  // Each operator reports its own subcode, so the number and the operation text must agree. The
  // ordering operators refuse NIL, even <= between two NILs, though = accepts it.
  struct ErrorCase { const char* what; void (*op)(); CvItem l, r; uint16_t subCode; const char* operation; };
  const ErrorCase errors[] = {
      {"{} = {}", cv_opEqual, copy(empty), copy(empty), 1071, "="},
      {"a <> a", cv_opNotEqual, copy(full), copy(full), 1072, "<>"},
      {"'1' = 1", cv_opEqual, S("1"), I(1), 1071, "="},
      {"'1' == 1", cv_opExactlyEqual, S("1"), I(1), 1070, "=="},
      {"NIL < 0", cv_opLess, Nil(), I(0), 1073, "<"},
      {"NIL <= NIL", cv_opLessEqual, Nil(), Nil(), 1074, "<="},
      {"{} > 1", cv_opGreater, copy(empty), I(1), 1075, ">"},
      {"'a' >= 1", cv_opGreaterEqual, S("a"), I(1), 1076, ">="},
      {"1 $ 'a'", cv_opInstring, I(1), S("a"), 1109, "$"},
      {".T. .AND. 1", cv_opAnd, B(true), I(1), 1078, ".AND."},
      {"NIL .OR. .T.", cv_opOr, Nil(), B(true), 1079, ".OR."},
  };
  for (const ErrorCase& c : errors) {
    SCOPED_TRACE(c.what);
    g_raised.clear();
    EXPECT_EQ(run(c.op, {c.l, c.r}), 2);  // operands stay
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(g_raised[0].genCode, 1);
    EXPECT_EQ(g_raised[0].subCode, c.subCode);
    EXPECT_EQ(g_raised[0].operation, c.operation);
    EXPECT_EQ(g_raised[0].argTypes.size(), 2u);
    // Both refused operands are still there, so the stack is cut back to base for the next row; a
    // single pop would leave one behind.
    cv_stackTrimTo(base);
  }
  cv_itemClear(&empty);
  cv_itemClear(&full);
  cv_itemClear(&other);
}

TEST_F(Operators, ArgumentErrorsAndSubstitution) {
  struct Case { const char* what; void (*op)(); std::vector<CvItem> operands; uint16_t subCode; const char* operation; };
  const Case cases[] = {
      {"- 'a'", cv_opNegate, {S("a")}, 1080, "-"},
      {"1 + 'a'", cv_opPlus, {I(1), S("a")}, 1081, "+"},
      {"'a' - 1", cv_opMinus, {S("a"), I(1)}, 1082, "-"},
      {"'a' * 2", cv_opMult, {S("a"), I(2)}, 1083, "*"},
      {"5 / NIL", cv_opDivide, {I(5), Nil()}, 1084, "/"},
      {"5 % .T.", cv_opModulus, {I(5), B(true)}, 1085, "%"},
      {"++ 'a'", cv_opInc, {S("a")}, 1086, "++"},
      {"-- NIL", cv_opDec, {Nil()}, 1087, "--"},
      {"2 ^ 'x'", cv_opPower, {I(2), S("x")}, 1088, "^"},
      {".NOT. 1", cv_opNot, {I(1)}, 1077, ".NOT."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected depth after a refusal is the operand count. For a unary operator that is 1, the
    // same as after success, so the recorded error is what proves the refusal.
    const int count = static_cast<int>(c.operands.size());
    // Without a substitute the operands stay.
    g_raised.clear();
    g_giveSubstitute = false;
    EXPECT_EQ(run(c.op, c.operands), count);
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(g_raised[0].genCode, 1);
    EXPECT_EQ(g_raised[0].subCode, c.subCode);
    EXPECT_EQ(g_raised[0].operation, c.operation);
    EXPECT_EQ(g_raised[0].argTypes.size(), static_cast<size_t>(count));
    cv_stackTrimTo(base);
  }
  // With a substitute it replaces the operands.
  g_giveSubstitute = true;
  // This text cannot come from the operands used below, so finding it on top proves where the
  // result came from. For 1 + 'a' the depth also drops from 2 to 1; for the unary minus it stays 1
  // and the text is the only sign.
  cv_itemPutC(&g_substitute, "instead");
  EXPECT_EQ(run(cv_opPlus, {I(1), S("a")}), 1);
  EXPECT_STREQ(cv_itemGetCPtr(top()), "instead");
  cv_stackPop();
  EXPECT_EQ(run(cv_opNegate, {S("a")}), 1);
  EXPECT_STREQ(cv_itemGetCPtr(top()), "instead");
}

// A zero divisor is a separate error with general code 5, not the 1 of an argument error. The
// operands were 5 and 0, yet the request carries two NILs in their place, so a handler cannot read
// them from it.
TEST_F(Operators, ZeroDivisorHasNilArguments) {
  using Op = void (*)();
  for (auto [op, sub, text] : {std::tuple<Op, int, const char*>{cv_opDivide, 1340, "/"},
                               std::tuple<Op, int, const char*>{cv_opModulus, 1341, "%"}}) {
    SCOPED_TRACE(text);
    g_raised.clear();
    // Set again on each pass, since the second half of the body switches it off.
    g_giveSubstitute = true;
    cv_itemPutNI(&g_substitute, 0);
    EXPECT_EQ(run(op, {I(5), I(0)}), 1);
    EXPECT_EQ(top()->type, ITEM_INTEGER);
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(g_raised[0].genCode, 5);
    EXPECT_EQ(g_raised[0].subCode, sub);
    EXPECT_EQ(g_raised[0].operation, text);
    ASSERT_EQ(g_raised[0].argTypes.size(), 2u);
    EXPECT_EQ(g_raised[0].argTypes[0], ITEM_NIL);
    EXPECT_EQ(g_raised[0].argTypes[1], ITEM_NIL);
    cv_stackPop();
    // Without a substitute the stack still holds one result (NIL), never fewer items.
    g_giveSubstitute = false;
    // This differs from an argument error, where both operands would stay. Doubles are tested for
    // zero as well: 5.5 / 0.0 yields NIL and not an infinity.
    EXPECT_EQ(run(op, {D(5.5, 1), D(0.0, 1)}), 1);
    EXPECT_EQ(top()->type, ITEM_NIL);
    cv_stackPop();
  }
}

// ---------------------------------------------------------------- operator messages

std::vector<std::string> g_asked;
// hasMessage says yes to just these names, compared with case, in the mixed-case spelling that the
// operators ask for.
std::set<std::string> g_answers;

bool hasMessage(const CvItem*, const char* name) {
  g_asked.push_back(name);
  return g_answers.count(name) != 0;
}

// The method: answers "<MESSAGE>(<argument count>:<first argument or ->)".
void method() {
  // The frame's symbol holds the name of the message being sent, which lets one function serve all
  // the messages and report which one reached it.
  std::string text = cv_stackFrameItem()->item.asSymbol.value->name;
  text += "(" + std::to_string(cv_pcount()) + ":";
  text += cv_pcount() ? cv_parc(1) : "-";
  text += ")";
  cv_retc(text.c_str());
}

CvFunc findMethod(const CvItem*, CvSymbol*, bool) { return method; }

TEST_F(Operators, OperatorMessagesToObjects) {
  cv_hooks.hasMessage = hasMessage;
  cv_hooks.findMethod = findMethod;
  // __OpMinus is not in this set, so minus on an object ends in the argument error checked below.
  g_answers = {"__OpPlus", "__OpEqual", "__OpInc", "__OpNot", "__OpInstring", "__OpLessEqual"};
  // Builds a new object for each use, as run takes its operands. The class handle makes the
  // one-element array count as an object; the two hooks ignore which class it is.
  auto object = [] {
    CvItem o{};
    cv_arrayNew(&o, 1);
    o.item.asArray.value->classHandle = 1;
    return o;
  };
  struct Case { const char* what; void (*op)(); std::vector<CvItem> operands; const char* asked; const char* result; };
  const Case cases[] = {
      {"+", cv_opPlus, {object(), S("x")}, "__OpPlus", "__OPPLUS(1:x)"},
      {"=", cv_opEqual, {object(), S("y")}, "__OpEqual", "__OPEQUAL(1:y)"},
      {"==", cv_opExactlyEqual, {object(), S("z")}, "__OpEqual", "__OPEQUAL(1:z)"},
      {"<=", cv_opLessEqual, {object(), S("w")}, "__OpLessEqual", "__OPLESSEQUAL(1:w)"},
      {"$", cv_opInstring, {object(), S("v")}, "__OpInstring", "__OPINSTRING(1:v)"},
      {"++", cv_opInc, {object()}, "__OpInc", "__OPINC(0:-)"},
      {".NOT.", cv_opNot, {object()}, "__OpNot", "__OPNOT(0:-)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_asked.clear();
    ASSERT_EQ(run(c.op, c.operands), 1);
    ASSERT_FALSE(g_asked.empty());
    // Looks at the last name only, which leaves an operator room to ask for others first. == ends
    // at __OpEqual, the same message that = sends.
    EXPECT_EQ(g_asked.back(), c.asked);
    EXPECT_STREQ(cv_itemGetCPtr(top()), c.result);
    cv_stackPop();
  }
  EXPECT_TRUE(g_raised.empty());
  // A class that does not answer the message gets the argument error.
  EXPECT_EQ(run(cv_opMinus, {object(), I(1)}), 2);
  EXPECT_EQ(g_asked.back(), "__OpMinus");
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].subCode, 1082);
  cv_stackTrimTo(base);
  // A right-hand object is not asked.
  g_asked.clear();
  // The error from the minus case is still listed; without this the count below would be 2.
  g_raised.clear();
  EXPECT_EQ(run(cv_opPlus, {I(1), object()}), 2);
  EXPECT_TRUE(g_asked.empty());
  EXPECT_EQ(g_raised.size(), 1u);
}

TEST_F(Operators, StringOverflowIsNotSubstitutable) {
  // Two texts whose joint length reaches 4294967295: the left one is faked with a
  // huge length over a small buffer; the check must refuse before touching it.
  CvItem big = S("abc");
  const uint32_t realLength = big.item.asString.length;
  // 4294967294 plus the 2 bytes of "xy" is 4294967296, which wraps to 0 in 32 bits. A check on the
  // wrapped sum would let the join go ahead and copy far past the buffer.
  big.item.asString.length = 4294967295u - 1;
  cv_itemMove(cv_stackTop(), &big);
  cv_stackPush();
  cv_itemPutC(cv_stackTop(), "xy");
  cv_stackPush();
  // A substitute is on offer, so if the operator took it the depth would drop to 1; the expected 2
  // shows that it did not.
  g_giveSubstitute = true;
  cv_opPlus();
  EXPECT_EQ(cv_stackTopIndex() - base, 2);
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].genCode, 3);
  EXPECT_EQ(g_raised[0].subCode, 1209);
  EXPECT_EQ(g_raised[0].flags & CV_EF_CANSUBSTITUTE, 0);
  // The refused operands are still in place, so minus meets the same two texts and reports its own
  // subcode.
  cv_opMinus();
  ASSERT_EQ(g_raised.size(), 2u);
  EXPECT_EQ(g_raised[1].subCode, 1210);
  EXPECT_EQ(g_raised[1].operation, "-");
  // The left operand must have its true length back before TearDown releases it.
  cv_stackFromTop(-2)->item.asString.length = realLength;
}

// Both functions remove the value they return, so the depth is back at base at the end.
// cv_vmPopDouble also hands out the decimals, 3 as stored and not the one digit that 2.5 needs.
TEST_F(Operators, PopNumberAndPopDouble) {
  cv_itemPutNDLen(cv_stackTop(), 2.5, 0, 3);
  cv_stackPush();
  int decimals = -1;
  EXPECT_DOUBLE_EQ(cv_vmPopDouble(&decimals), 2.5);
  EXPECT_EQ(decimals, 3);
  cv_itemPutNI(cv_stackTop(), 7);
  cv_stackPush();
  EXPECT_DOUBLE_EQ(cv_vmPopNumber(), 7.0);
  EXPECT_EQ(cv_stackTopIndex(), base);
}

}  // namespace
