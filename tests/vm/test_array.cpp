// Array bodies: every operation with its bounds, scan and evaluation ranges and matching,
// deep copies that keep the source's shape, nested creation, and release of deep nests.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/assembler.h"
#include "vm/array.h"
#include "vm/block.h"
#include "vm/extend.h"
#include "vm/gc.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/vm.h"

namespace {

// ---- helpers ----

// Display form for comparisons: {1, "a", NIL, {2}}; dates as D<day>, logicals .T./.F.
std::string show(const CvItem* item) {
  if (!item) return "none";
  char buffer[64];
  // The mask leaves only the kind, so additional bits in the type do not change which case is
  // chosen.
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_NIL: return "NIL";
    case ITEM_INTEGER:
    case ITEM_LONG: return std::to_string(cv_itemGetNL(item));
    // %g drops a zero fraction, so the double 2.0 and the integer 2 both show as 2.
    case ITEM_DOUBLE: std::snprintf(buffer, sizeof buffer, "%g", cv_itemGetND(item)); return buffer;
    case ITEM_DATE: return "D" + std::to_string(item->item.asDate.value);
    case ITEM_LOGICAL: return item->item.asLogical.value ? ".T." : ".F.";
    case ITEM_STRING:
    // The stored length is used, so zero bytes inside the text are kept. Strings and memos look
    // the same.
    case ITEM_MEMO: return "\"" + std::string(item->item.asString.value, item->item.asString.length) + "\"";
    case ITEM_BLOCK: return "BLOCK";
    case ITEM_ARRAY: {
      std::string out = "{";
      for (uint32_t i = 1; i <= cv_arrayLen(item); ++i) {
        if (i > 1) out += ", ";
        // This recurses once per level and has no cycle check, so it must not be given a
        // self-containing array or a very deep nest.
        out += show(cv_arrayGetItemPtr(item, i));
      }
      return out + "}";
    }
    default: return "?";
  }
}

// A value for building arrays in tests.
struct V {
  // The implicit constructors let one list mix kinds, as in {1, "a", V()}. The number field also
  // carries logicals (0 or 1) and day numbers.
  enum class K { Nil, Num, Dbl, Str, Log, Date } kind;
  double number = 0;
  std::string text;
  V() : kind(K::Nil) {}
  V(int n) : kind(K::Num), number(n) {}
  V(double d) : kind(K::Dbl), number(d) {}
  V(const char* s) : kind(K::Str), text(s) {}
  // Logicals need a factory, because V(true) would pick the int constructor and become the number
  // 1.
  static V logical(bool b) { V v; v.kind = K::Log; v.number = b; return v; }
  static V date(int day) { V v; v.kind = K::Date; v.number = day; return v; }
  // Overwrites the target, which must already be a valid item. Callers with a local CvItem
  // therefore set its type to ITEM_NIL first.
  void put(CvItem* item) const {
    switch (kind) {
      case K::Nil: cv_itemClear(item); break;
      case K::Num: cv_itemPutNI(item, static_cast<int>(number)); break;
      case K::Dbl: cv_itemPutND(item, number); break;
      case K::Str: cv_itemPutCL(item, text.data(), static_cast<uint32_t>(text.size())); break;
      case K::Log: cv_itemPutL(item, number != 0); break;
      case K::Date: cv_itemPutDL(item, static_cast<int32_t>(number)); break;
    }
  }
};

// Every test is also a leak test: the block count taken after start must be reached again once the
// held items are released and garbage is collected. Items that a test owns itself must be cleared
// before it ends.
class Arrays : public ::testing::Test {
 protected:
  void SetUp() override {
    cv_vmInit(false);
    // Collecting first keeps garbage from the start-up out of the baseline, where it would hide a
    // leak of the same size.
    cv_gcCollectAll();
    baseline = cv_xstats().blocks;
  }
  void TearDown() override {
    // The held items must go before the collection and the comparison, or their blocks would count
    // as leaks.
    for (CvItem* item : held) cv_itemRelease(item);
    held.clear();
    cv_gcCollectAll();
    // The comparison runs while the machine is still up. EXPECT rather than ASSERT lets the
    // shutdown below happen even after a leak.
    EXPECT_EQ(cv_xstats().blocks, baseline) << "blocks leaked by the test";
    cv_vmShutdown();
  }

  // A new array item (released by TearDown) with the given elements.
  CvItem* make(std::initializer_list<V> values) {
    CvItem* item = cv_itemNew(nullptr);
    // The item is registered before it is filled, so TearDown releases it however the test ends.
    held.push_back(item);
    cv_arrayNew(item, static_cast<uint32_t>(values.size()));
    uint32_t i = 1;
    // The array already has its full length, so each pointer refers to an existing NIL element and
    // no resize can move it.
    for (const V& v : values) v.put(cv_arrayGetItemPtr(item, i++));
    return item;
  }
  // Hands an item the test owns over to TearDown. The test must not release it as well.
  CvItem* keep(CvItem* item) {
    held.push_back(item);
    return item;
  }

  long baseline = 0;
  std::vector<CvItem*> held;
};

// Runs fn on a thread with a small native stack: a recursion over a deep nest would
// overflow it, the work lists do not.
void onSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // For the 100000 levels used below, 256 KiB leaves under 3 bytes per level, so one native call
  // per level cannot fit.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // A failed ASSERT returns only from this helper, not from the test, so a caller that needs the
  // result has to check it.
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
  // The thread holds only a pointer to fn, so fn must stay alive until the join. Waiting here also
  // keeps the two threads from using the machine at once.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Builds a chain of `depth` nested one-element arrays under item; returns the innermost.
CvItem* nest(CvItem* item, int depth) {
  cv_arrayNew(item, 1);
  CvItem* cursor = cv_arrayGetItemPtr(item, 1);
  // The first array was made above, so the loop adds depth - 1 more: a depth of 3 gives {{{NIL}}}.
  // The returned pointer is the NIL element inside the deepest array, not that array.
  for (int i = 1; i < depth; ++i) {
    cv_arrayNew(cursor, 1);
    cursor = cv_arrayGetItemPtr(cursor, 1);
  }
  return cursor;
}

// ---- creation, length, kinds ----

TEST_F(Arrays, NewMakesNilElementsAndOneHolder) {
  CvItem* a = make({1});
  cv_arrayNew(a, 3);  // replaces the old array
  EXPECT_EQ(show(a), "{NIL, NIL, NIL}");
  EXPECT_EQ(a->item.asArray.value->holders, 1u);
  EXPECT_EQ(a->item.asArray.value->classHandle, 0);
  EXPECT_FALSE(cv_arrayIsObject(a));
  // Any plain array turns into an object once its class handle is non-zero. The handle goes back
  // to 0 afterwards so that the fixture releases an ordinary array.
  a->item.asArray.value->classHandle = 3;
  EXPECT_TRUE(cv_arrayIsObject(a));
  a->item.asArray.value->classHandle = 0;

  CvItem* empty = make({});
  EXPECT_EQ(cv_arrayLen(empty), 0u);
  // An array of length 0 has a body but no element run.
  EXPECT_EQ(empty->item.asArray.value->items, nullptr);

  CvItem number{};
  cv_itemPutNI(&number, 5);
  EXPECT_EQ(cv_arrayLen(&number), 0u);
  EXPECT_FALSE(cv_arrayIsObject(&number));
}

TEST_F(Arrays, OperationsOnANonArrayFailWithoutEffect) {
  CvItem text{};
  text.type = ITEM_NIL;
  cv_itemPutC(&text, "abc");
  CvItem value, result;
  value.type = result.type = ITEM_NIL;
  cv_itemPutNI(&value, 1);
  // The 9 makes the later NIL check meaningful: a failed get has to clear the result, not leave it
  // as it was.
  cv_itemPutNI(&result, 9);
  EXPECT_FALSE(cv_arraySize(&text, 3));
  EXPECT_FALSE(cv_arrayAdd(&text, &value));
  EXPECT_FALSE(cv_arrayDel(&text, 1));
  EXPECT_FALSE(cv_arrayIns(&text, 1));
  EXPECT_FALSE(cv_arraySet(&text, 1, &value));
  EXPECT_FALSE(cv_arrayGet(&text, 1, &result));
  EXPECT_EQ(result.type, ITEM_NIL);
  EXPECT_EQ(cv_arrayGetItemPtr(&text, 1), nullptr);
  EXPECT_FALSE(cv_arrayLast(&text, &result));
  EXPECT_EQ(cv_arrayScan(&text, &value, nullptr, nullptr), 0u);
  EXPECT_FALSE(cv_arrayRelease(&text));
  EXPECT_EQ(show(&text), "\"abc\"");
  // Cloning a non-array still returns an item, holding NIL, and the caller has to release it.
  CvItem* copy = cv_arrayClone(&text);
  EXPECT_EQ(copy->type, ITEM_NIL);
  cv_itemRelease(copy);
  cv_itemClear(&text);
}

TEST_F(Arrays, ReferenceBitIsIgnored) {
  CvItem* a = make({1, 2});
  CvItem ref = *a;  // same body, no holder of its own: only read here
  // ref shares the body without counting as a holder, so it must not be cleared: that would take
  // away the holder that belongs to a.
  ref.type |= ITEM_BYREF;
  EXPECT_EQ(cv_arrayLen(&ref), 2u);
  EXPECT_EQ(cv_arrayGetNI(&ref, 2), 2);
}

// ---- delete, insert, set, get and their bounds ----

struct EditCase {
  // One delete or insert on {1, 2, 3}. Indexes 0 and 4 lie just outside the array.
  bool insert;
  uint32_t index;
  const char* expected;
};
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << (c.insert ? "insert at " : "delete at ") << c.index;
}

class ArrayEdits : public Arrays, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ArrayEdits, DeleteAndInsertKeepTheLength) {
  const EditCase& c = GetParam();
  CvItem* a = make({1, 2, 3});
  // Both calls return true even for an index out of range, so only the contents show that nothing
  // was changed.
  EXPECT_TRUE(c.insert ? cv_arrayIns(a, c.index) : cv_arrayDel(a, c.index));
  EXPECT_EQ(show(a), c.expected);
}

// Deleting at 1 moves 2 and 3 down and puts NIL at the end. Inserting at 1 moves 1 and 2 up and
// drops the 3.
INSTANTIATE_TEST_SUITE_P(Bounds, ArrayEdits,
                         ::testing::Values(EditCase{false, 0, "{1, 2, 3}"}, EditCase{false, 1, "{2, 3, NIL}"},
                                           EditCase{false, 2, "{1, 3, NIL}"}, EditCase{false, 3, "{1, 2, NIL}"},
                                           EditCase{false, 4, "{1, 2, 3}"}, EditCase{true, 0, "{1, 2, 3}"},
                                           EditCase{true, 1, "{NIL, 1, 2}"}, EditCase{true, 2, "{1, NIL, 2}"},
                                           EditCase{true, 3, "{1, 2, NIL}"}, EditCase{true, 4, "{1, 2, 3}"}));

TEST_F(Arrays, DeleteAndInsertReleaseWhatFallsOut) {
  CvItem* a = make({"first", "second", "third"});
  // This gives {"second", "third", NIL}, with "first" released.
  cv_arrayDel(a, 1);
  cv_arrayIns(a, 1);  // the NIL that the deletion left at the end falls out
  EXPECT_EQ(show(a), "{NIL, \"second\", \"third\"}");
  // The insertion moves "second" to position 3 and pushes "third" out, so this time a string is
  // dropped.
  cv_arrayIns(a, 2);
  EXPECT_EQ(show(a), "{NIL, NIL, \"second\"}");
  // The fixture checks that the dropped strings were freed.
}

TEST_F(Arrays, SetAndGetInsideAndOutsideTheBounds) {
  CvItem* a = make({1, 2, 3});
  CvItem value, result;
  value.type = result.type = ITEM_NIL;
  cv_itemPutC(&value, "x");
  struct Case {
    uint32_t index;
    bool inRange;
  };
  // Beside the two edges and their neighbours, UINT32_MAX catches arithmetic on the index that
  // would wrap round to a small number.
  for (Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, false}, Case{UINT32_MAX, false}}) {
    SCOPED_TRACE(c.index);
    // Each pass starts from a number, so a NIL afterwards must have come from the failed get.
    cv_itemPutNI(&result, 99);
    EXPECT_EQ(cv_arrayGet(a, c.index, &result), c.inRange);
    if (!c.inRange) {
      EXPECT_EQ(result.type, ITEM_NIL);
    }
    EXPECT_EQ(cv_arrayGetItemPtr(a, c.index) != nullptr, c.inRange);
    EXPECT_EQ(cv_arraySet(a, c.index, &value), c.inRange);
  }
  EXPECT_EQ(show(a), "{\"x\", 2, \"x\"}");
  // A copy, not a share: changing the value afterwards leaves the element alone.
  cv_itemPutC(&value, "changed");
  // Comparing with a std::string compares the characters. Two plain pointers would compare
  // addresses.
  EXPECT_EQ(cv_arrayGetCPtr(a, 1), std::string("x"));
  cv_itemClear(&value);
  cv_itemClear(&result);
}

TEST_F(Arrays, SetAndGetSurviveAliasing) {
  // An element set to itself.
  CvItem* a = make({"self"});
  // Source and target are the same item, so clearing the target before reading the source would
  // lose the string.
  EXPECT_TRUE(cv_arraySet(a, 1, cv_arrayGetItemPtr(a, 1)));
  EXPECT_EQ(show(a), "{\"self\"}");

  // An element set to a value that lives inside the array the element alone holds.
  CvItem* outer = make({});
  cv_arraySize(outer, 1);
  cv_arrayNew(cv_arrayGetItemPtr(outer, 1), 1);
  cv_itemPutC(cv_arrayGetItemPtr(cv_arrayGetItemPtr(outer, 1), 1), "inner");
  // The overwritten element is the only holder of the inner array, and the source lives in that
  // array. The value has to be secured before the old contents are released.
  EXPECT_TRUE(cv_arraySet(outer, 1, cv_arrayGetItemPtr(cv_arrayGetItemPtr(outer, 1), 1)));
  EXPECT_EQ(show(outer), "{\"inner\"}");

  // A get whose result is the array item itself.
  CvItem* b = make({"only"});
  // Writing the result into b drops the last holder of the array being read, so the element must
  // be taken out before that happens.
  EXPECT_TRUE(cv_arrayGet(b, 1, b));
  EXPECT_EQ(show(b), "\"only\"");

  // An append of one of the array's own elements, while the run moves.
  CvItem* c = make({"abc"});
  // Growing the run can move it, which would leave the source pointer stale in the middle of an
  // append. The pointer is fetched again for each call, and 1 + 50 appends give the 51 checked
  // below.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(cv_arrayAdd(c, cv_arrayGetItemPtr(c, 1)));
  EXPECT_EQ(cv_arrayLen(c), 51u);
  for (uint32_t i = 1; i <= 51; ++i) EXPECT_STREQ(cv_arrayGetCPtr(c, i), "abc");
}

TEST_F(Arrays, LastOfEmptyAndOfFilledArrays) {
  CvItem result{};
  result.type = ITEM_NIL;
  cv_itemPutNI(&result, 7);
  // An empty array is not a failure: the call returns true and the result becomes NIL.
  EXPECT_TRUE(cv_arrayLast(make({}), &result));
  EXPECT_EQ(result.type, ITEM_NIL);
  EXPECT_TRUE(cv_arrayLast(make({1, "z"}), &result));
  EXPECT_EQ(show(&result), "\"z\"");
  cv_itemClear(&result);
}

// ---- size and append ----

TEST_F(Arrays, ResizeShrinksAndGrowsWithNil) {
  CvItem* a = make({1, 2, 3});
  EXPECT_TRUE(cv_arraySize(a, 1));
  // Growing back to 3 gives NIL, which shows that the shrink really dropped 2 and 3 and did not
  // just hide them.
  EXPECT_TRUE(cv_arraySize(a, 3));
  EXPECT_EQ(show(a), "{1, NIL, NIL}");
  EXPECT_TRUE(cv_arraySize(a, 3));
  EXPECT_EQ(show(a), "{1, NIL, NIL}");
  // Size 0 also gives up the element run, so the next resize has to grow from a null pointer.
  EXPECT_TRUE(cv_arraySize(a, 0));
  EXPECT_EQ(show(a), "{}");
  EXPECT_EQ(a->item.asArray.value->items, nullptr);
  EXPECT_TRUE(cv_arraySize(a, 2));
  EXPECT_EQ(show(a), "{NIL, NIL}");

  CvItem* strings = make({"a", "b", "c"});
  cv_arraySize(strings, 1);  // the fixture checks that "b" and "c" were freed
  EXPECT_EQ(show(strings), "{\"a\"}");
}

TEST_F(Arrays, AppendCopiesAndStopsAtTheLargestLength) {
  CvItem* a = make({});
  CvItem value{};
  value.type = ITEM_NIL;
  cv_itemPutC(&value, "v");
  EXPECT_TRUE(cv_arrayAdd(a, &value));
  // Reusing value after the first append shows that the array took a copy: element 1 stays "v".
  cv_itemPutNI(&value, 2);
  EXPECT_TRUE(cv_arrayAdd(a, &value));
  EXPECT_EQ(show(a), "{\"v\", 2}");

  // The length cannot pass 4294967295 (the body is only pretended to be that long).
  CvArrayBody* body = a->item.asArray.value;
  const uint32_t real = body->length;
  // While the length is faked, nothing may walk the elements, as only two exist. The append must
  // refuse before it touches the run, and the real length returns before the next use.
  body->length = UINT32_MAX;
  EXPECT_FALSE(cv_arrayAdd(a, &value));
  body->length = real;
  EXPECT_EQ(cv_arrayLen(a), 2u);
}

TEST_F(Arrays, SharedBodyIsFreedWithItsLastHolder) {
  CvItem* a = make({"x"});
  CvItem second{};
  second.type = ITEM_NIL;
  cv_itemCopy(&second, a);
  EXPECT_EQ(a->item.asArray.value->holders, 2u);
  // The write goes through one holder and is read through the other, which proves that cv_itemCopy
  // shares the body and does not duplicate it.
  cv_itemPutC(cv_arrayGetItemPtr(&second, 1), "seen by both");
  EXPECT_EQ(show(a), "{\"seen by both\"}");
  // The count is taken after the string write, so the comparison sees only what clearing the
  // second holder does.
  const long before = cv_xstats().blocks;
  cv_itemClear(&second);
  EXPECT_EQ(cv_xstats().blocks, before);  // still held by a
  EXPECT_EQ(a->item.asArray.value->holders, 1u);
}

// ---- scan ----

struct ScanCase {
  // One scan with its expected position, where 0 means not found. The default value of -1 for
  // start or count stands for a null pointer in the call.
  const char* name;
  std::vector<V> array;
  V value;
  bool exact;
  int start;  // -1: none
  int count;  // -1: none
  uint32_t expected;
};
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ArrayScan : public Arrays, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ArrayScan, FindsTheFirstMatchInTheRange) {
  const ScanCase& c = GetParam();
  CvItem* a = make({});
  // The elements come from a vector, which make() cannot take, so they are appended one by one.
  // Each temporary is cleared because the append made its own copy.
  for (const V& v : c.array) {
    CvItem item{};
    item.type = ITEM_NIL;
    v.put(&item);
    cv_arrayAdd(a, &item);
    cv_itemClear(&item);
  }
  CvItem value{};
  value.type = ITEM_NIL;
  c.value.put(&value);
  // The setting applies to the whole machine, so it is switched back to 0 after the scan.
  cv_set.value[SETV_EXACTCOMPARE].logical = c.exact;
  // For -1 this cast gives 4294967295, but that number is not used: the call tests the signed
  // c.start and passes null instead.
  const uint32_t start = static_cast<uint32_t>(c.start);
  const uint32_t count = static_cast<uint32_t>(c.count);
  EXPECT_EQ(cv_arrayScan(a, &value, c.start >= 0 ? &start : nullptr, c.count >= 0 ? &count : nullptr), c.expected);
  cv_set.value[SETV_EXACTCOMPARE].logical = 0;
  cv_itemClear(&value);
}

// With exact comparison off, "He" matches the start of "Hello" at 1; with it on, only the whole
// "He" at 2 matches. Start 1 with count 2 covers positions 1 and 2, so the 3 is missed. Start 2
// with count 100 is cut to positions 2 and 3 and finds it.
INSTANTIATE_TEST_SUITE_P(
    Matching, ArrayScan,
    ::testing::Values(
        ScanCase{"PrefixWithExactOff", {"Hello", "He"}, "He", false, -1, -1, 1},
        ScanCase{"WholeWithExactOn", {"Hello", "He"}, "He", true, -1, -1, 2},
        ScanCase{"EmptyMatchesFirstString", {1, V(), "a", "b"}, "", false, -1, -1, 3},
        ScanCase{"NilMatchesNil", {1, V(), 2}, V(), false, -1, -1, 2},
        ScanCase{"DoubleMatchesInteger", {1, 2, 3}, 2.0, false, -1, -1, 2},
        ScanCase{"NumberIgnoresText", {"2", 2}, 2, false, -1, -1, 2},
        ScanCase{"TextIgnoresNumber", {2, "2"}, "2", false, -1, -1, 2},
        ScanCase{"DateByDay", {V::date(5), V::date(7)}, V::date(7), false, -1, -1, 2},
        ScanCase{"LogicalByValue", {V::logical(false), V::logical(true)}, V::logical(true), false, -1, -1, 2},
        ScanCase{"LogicalIgnoresNumbers", {1, V::logical(true)}, V::logical(true), false, -1, -1, 2},
        ScanCase{"NoMatch", {1, 2, 3}, 4, false, -1, -1, 0},
        ScanCase{"StartBeyondLength", {1, 2, 3}, 1, false, 5, -1, 0},
        ScanCase{"StartZeroCountsAsOne", {1, 2, 3}, 1, false, 0, -1, 1},
        ScanCase{"StartSkipsEarlierMatches", {1, 2, 1}, 1, false, 2, -1, 3},
        ScanCase{"CountLimitsTheRange", {1, 2, 3}, 3, false, 1, 2, 0},
        ScanCase{"CountZeroComparesNothing", {1, 2, 3}, 1, false, 1, 0, 0},
        ScanCase{"CountBeyondTheEndIsCut", {1, 2, 3}, 3, false, 2, 100, 3},
        ScanCase{"EmptyArray", {}, V(), false, -1, -1, 0}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST_F(Arrays, ScanForAnArrayNeverMatches) {
  CvItem* inner = make({1});
  CvItem* a = make({});
  cv_arrayAdd(a, inner);
  // Even the very same body is no match, so arrays are not compared by identity either.
  EXPECT_EQ(cv_arrayScan(a, inner, nullptr, nullptr), 0u);
}

// ---- blocks over arrays: scan and evaluation ----

// The block {|x, n| CV_ARRAYTEST_VISIT(x, n)} runs this native, which records each visit
// and answers as the test asks.
struct Visit {
  // The element is kept as display text, so later changes to the array do not alter what was
  // recorded.
  std::string element;
  long position;
  uint16_t positionType;
};
// The native takes no arguments of its own, so it shares its log and its instructions with the
// tests through these globals. SetUp resets them for each test.
std::vector<Visit> s_visits;
std::function<void(long position)> s_onVisit;  // optional side effect
int s_answerKind = 0;                           // 0: .T. at s_answerAt, 1: the number 1
// Positions start at 1, so 0 or -1 makes every logical answer false.
long s_answerAt = 0;

void visitNative() {
  const CvItem* element = cv_param(1, ITEM_ANY);
  const CvItem* position = cv_param(2, ITEM_ANY);
  // The visit is recorded before the side effect runs, because that may change or even free the
  // array.
  s_visits.push_back({show(element), cv_itemGetNL(position), static_cast<uint16_t>(position ? position->type : 0)});
  if (s_onVisit) s_onVisit(cv_itemGetNL(position));
  if (s_answerKind == 1) cv_retni(1);
  else cv_retl(cv_itemGetNL(position) == s_answerAt);
}

class ArrayBlocks : public Arrays {
 protected:
  void SetUp() override {
    module = std::make_unique<cvasm::Module>();
    module->native("CV_ARRAYTEST_VISIT", CV_FS_PUBLIC, visitNative);
    // The module is registered before Arrays::SetUp starts the machine, while the block is built
    // after it and so falls inside the leak count.
    module->registerOnly();
    Arrays::SetUp();
    cvasm::Assembler body;
    // The code pushes the symbol, NIL and the two block parameters, then calls with 2 arguments.
    // This is the same layout that a call from native code uses, and the native's answer becomes
    // the value of the block.
    body.op(OP_MPUSHSYM, {cvasm::Dyn{"CV_ARRAYTEST_VISIT"}})
        .op(OP_PUSHNIL)
        .op(OP_PUSHLOCALNEAR, {1})
        .op(OP_PUSHLOCALNEAR, {2})
        .op(OP_FUNCTIONSHORT, {2})
        .op(OP_ENDBLOCK);
    const std::vector<uint8_t> code = body.bytes();
    block.type = ITEM_BLOCK;
    block.item.asBlock.value = cv_blockNewMacro(code.data(), static_cast<uint32_t>(code.size()));
    block.item.asBlock.statics = 0;
    block.item.asBlock.lineno = 0;
    // The body reads locals 1 and 2, so the block has to declare two parameters.
    block.item.asBlock.paramcnt = 2;
    s_visits.clear();
    s_onVisit = nullptr;
    s_answerKind = 0;
    s_answerAt = 0;
  }
  void TearDown() override {
    // The callbacks capture locals of the test body by reference, and those are gone by now, so
    // the callback is dropped first.
    s_onVisit = nullptr;
    // The block was created after the baseline, so it must be released before Arrays::TearDown
    // compares the counts.
    cv_itemClear(&block);
    Arrays::TearDown();
    // The module goes last, after the shutdown, in the reverse order of SetUp.
    module.reset();
  }
  std::string visited() const {
    std::string out;
    for (const Visit& v : s_visits) out += v.element + "@" + std::to_string(v.position) + " ";
    return out;
  }

  std::unique_ptr<cvasm::Module> module;
  CvItem block{};
};

TEST_F(ArrayBlocks, ScanStopsAtTheFirstTrueAnswer) {
  CvItem* a = make({"a", "b", "c", "d"});
  // The answer is true only at position 3, so "d" must not be visited.
  s_answerAt = 3;
  EXPECT_EQ(cv_arrayScan(a, &block, nullptr, nullptr), 3u);
  EXPECT_EQ(visited(), "\"a\"@1 \"b\"@2 \"c\"@3 ");
  EXPECT_EQ(s_visits[0].positionType, ITEM_INTEGER);
}

TEST_F(ArrayBlocks, ScanWithAnswersThatAreNotLogicalFindsNothing) {
  CvItem* a = make({1, 2});
  // A number is no logical answer, even though 1 reads as true elsewhere. The scan therefore goes
  // on through both elements.
  s_answerKind = 1;
  EXPECT_EQ(cv_arrayScan(a, &block, nullptr, nullptr), 0u);
  EXPECT_EQ(s_visits.size(), 2u);
}

TEST_F(ArrayBlocks, EvalVisitsTheRangeWithCopies) {
  CvItem* a = make({"a", "b", "c", "d"});
  const uint32_t start = 2, count = 2;
  // Start 2 with count 2 covers positions 2 and 3. The side effect writes to element 4, outside
  // that range, so it must not show up among the visits.
  s_onVisit = [&](long) { cv_itemPutC(cv_arrayGetItemPtr(a, 4), "changed"); };
  EXPECT_TRUE(cv_arrayEval(a, &block, &start, &count));
  EXPECT_EQ(visited(), "\"b\"@2 \"c\"@3 ");
  s_visits.clear();
  // An empty range still succeeds, whether the count is 0 or the start lies past the end. Only a
  // wrong type for the array or the block returns false.
  const uint32_t none = 0;
  EXPECT_TRUE(cv_arrayEval(a, &block, &start, &none));
  EXPECT_TRUE(s_visits.empty());
  const uint32_t far = 9;
  EXPECT_TRUE(cv_arrayEval(a, &block, &far, nullptr));
  EXPECT_TRUE(s_visits.empty());
  CvItem number{};
  cv_itemPutNI(&number, 1);
  EXPECT_FALSE(cv_arrayEval(a, &number, nullptr, nullptr));
  EXPECT_FALSE(cv_arrayEval(&number, &block, nullptr, nullptr));
}

TEST_F(ArrayBlocks, PositionsPastTheInt16RangeAreLongs) {
  CvItem* a = make({});
  cv_arraySize(a, 32768);
  // 32767 is the largest 16-bit signed value, so the two visits fall on either side of the limit:
  // 32767 is passed as an integer and 32768 as a long.
  const uint32_t start = 32767;
  s_answerAt = -1;
  cv_arrayEval(a, &block, &start, nullptr);
  ASSERT_EQ(s_visits.size(), 2u);
  EXPECT_EQ(s_visits[0].positionType, ITEM_INTEGER);
  EXPECT_EQ(s_visits[1].positionType, ITEM_LONG);
  EXPECT_EQ(s_visits[1].position, 32768);
}

TEST_F(ArrayBlocks, ABlockThatShrinksTheArrayEndsTheVisits) {
  CvItem* a = make({"a", "b", "c", "d"});
  s_onVisit = [&](long position) {
    // The array shrinks to 2 during the first visit, so position 2 is still visited and 3 is not.
    // The loop must check the current length on each step, as the old one would lead past the end.
    if (position == 1) cv_arraySize(a, 2);
  };
  s_answerAt = -1;
  EXPECT_TRUE(cv_arrayEval(a, &block, nullptr, nullptr));
  EXPECT_EQ(visited(), "\"a\"@1 \"b\"@2 ");
  s_visits.clear();
  // The evaluation left the array at length 2, so it is grown again to give the scan positions
  // that it has to skip.
  cv_arraySize(a, 4);
  s_onVisit = [&](long) { cv_arraySize(a, 0); };
  EXPECT_EQ(cv_arrayScan(a, &block, nullptr, nullptr), 0u);
  EXPECT_EQ(s_visits.size(), 1u);
}

TEST_F(ArrayBlocks, TheArrayOutlivesACollectionAndItsHolderDuringTheVisits) {
  // Held only by a native local item: neither a root nor on the stack.
  CvItem local{};
  local.type = ITEM_NIL;
  cv_arrayNew(&local, 3);
  cv_itemPutC(cv_arrayGetItemPtr(&local, 1), "one");
  cv_itemPutC(cv_arrayGetItemPtr(&local, 2), "two");
  cv_itemPutC(cv_arrayGetItemPtr(&local, 3), "three");
  // The plain struct copy adds no holder, so alias must not be cleared, nor used once the
  // evaluation has ended.
  CvItem alias = local;  // the body, read by the loop after the holder is gone
  s_onVisit = [&](long position) {
    if (position == 1) {
      cv_gcCollectAll();
      // From here on only a hold taken by the evaluation itself keeps the body alive. Without one,
      // visits 2 and 3 would read freed memory.
      cv_itemClear(&local);  // the last holder goes while the evaluation runs
    }
  };
  s_answerAt = -1;
  EXPECT_TRUE(cv_arrayEval(&alias, &block, nullptr, nullptr));
  EXPECT_EQ(visited(), "\"one\"@1 \"two\"@2 \"three\"@3 ");
  // The evaluation released the body when it ended; the fixture checks nothing is left.
}

// ---- deep copy ----

TEST_F(Arrays, CloneCopiesStringsAndSharesBlocksOfTheSource) {
  CvItem* a = make({1, "text", V::date(3)});
  CvItem* copy = keep(cv_arrayClone(a));
  EXPECT_NE(copy->item.asArray.value, a->item.asArray.value);
  EXPECT_EQ(show(copy), show(a));
  // Changing the source after the clone shows that the copy has its own string.
  cv_itemPutC(cv_arrayGetItemPtr(a, 2), "changed");
  EXPECT_STREQ(cv_arrayGetCPtr(copy, 2), "text");
}

TEST_F(Arrays, CloneKeepsASharedSubArrayShared) {
  CvItem* sub = make({"s"});
  CvItem* a = make({});
  cv_arrayAdd(a, sub);
  // The same body now sits in two elements. A clone that copied element by element would make two
  // separate bodies from it.
  cv_arrayAdd(a, sub);
  CvItem* copy = keep(cv_arrayClone(a));
  CvArrayBody* b1 = cv_arrayGetItemPtr(copy, 1)->item.asArray.value;
  CvArrayBody* b2 = cv_arrayGetItemPtr(copy, 2)->item.asArray.value;
  EXPECT_EQ(b1, b2);
  EXPECT_NE(b1, sub->item.asArray.value);
  // The two holders are the two elements of the copy. The source's holders, among them sub, do not
  // count towards the new body.
  EXPECT_EQ(b1->holders, 2u);
  EXPECT_EQ(show(copy), "{{\"s\"}, {\"s\"}}");
}

TEST_F(Arrays, CloneOfASelfContainingArrayContainsTheCopy) {
  CvItem* a = make({1});
  // The array now holds itself as element 2, so a clone that did not remember bodies it had
  // already met would never end.
  cv_arrayAdd(a, a);
  CvItem* copy = keep(cv_arrayClone(a));
  const CvItem* inner = cv_arrayGetItemPtr(copy, 2);
  ASSERT_TRUE(CV_IS_ARRAY(inner));
  // The bodies are compared directly, because show() would recurse forever on such an array.
  EXPECT_EQ(inner->item.asArray.value, copy->item.asArray.value);
  // Break both cycles so that the bodies go with their holders.
  cv_arraySize(a, 1);
  cv_arraySize(copy, 1);
}

TEST_F(Arrays, CloneKeepsClassHandlesAtEveryLevel) {
  CvItem* inner = make({"data"});
  // Different handles, 7 inside and 5 outside, show that each level keeps its own and does not
  // take over the outer one.
  inner->item.asArray.value->classHandle = 7;
  CvItem* outer = make({});
  cv_arrayAdd(outer, inner);
  outer->item.asArray.value->classHandle = 5;
  outer->item.asArray.value->castFrom = 2;
  CvItem* copy = keep(cv_arrayClone(outer));
  EXPECT_EQ(copy->item.asArray.value->classHandle, 5);
  // The class handle is copied, but castFrom starts again at 0 although the source has 2.
  EXPECT_EQ(copy->item.asArray.value->castFrom, 0);
  EXPECT_EQ(copy->item.asArray.value->classStack, nullptr);
  EXPECT_EQ(cv_arrayGetItemPtr(copy, 1)->item.asArray.value->classHandle, 7);
  // All four handles go back to 0 so that the fixture releases plain arrays.
  inner->item.asArray.value->classHandle = 0;
  outer->item.asArray.value->classHandle = 0;
  copy->item.asArray.value->classHandle = 0;
  cv_arrayGetItemPtr(copy, 1)->item.asArray.value->classHandle = 0;
}

TEST_F(Arrays, CloneOfManySharedBodiesKeepsEveryShare) {
  // More distinct bodies than the clone list keeps in place, each met twice.
  CvItem* a = make({});
  for (int i = 0; i < 100; ++i) {
    CvItem sub{};
    sub.type = ITEM_NIL;
    cv_arrayNew(&sub, 1);
    cv_itemPutNI(cv_arrayGetItemPtr(&sub, 1), i);
    cv_arrayAdd(a, &sub);
    cv_arrayAdd(a, &sub);
    // After this the two elements of a are the only holders of the body.
    cv_itemClear(&sub);
  }
  CvItem* copy = keep(cv_arrayClone(a));
  // Each pair of neighbours came from one body, so the loop steps by 2. Integer division recovers
  // the number stored: i = 1 gives 0, i = 3 gives 1 and i = 199 gives 99.
  for (uint32_t i = 1; i <= 200; i += 2) {
    const CvArrayBody* first = cv_arrayGetItemPtr(copy, i)->item.asArray.value;
    EXPECT_EQ(first, cv_arrayGetItemPtr(copy, i + 1)->item.asArray.value);
    EXPECT_NE(first, cv_arrayGetItemPtr(a, i)->item.asArray.value);
    EXPECT_EQ(cv_arrayGetNI(cv_arrayGetItemPtr(copy, i), 1), static_cast<int>(i / 2));
  }
}

TEST_F(Arrays, CloneListCarriesSharesAcrossClones) {
  CvItem* sub = make({"s"});
  CvItem* a = make({});
  CvItem* b = make({});
  cv_arrayAdd(a, sub);
  cv_arrayAdd(b, sub);
  // The list remembers which copy belongs to which source body. Passing it to both clones makes
  // the second reuse the copy of sub; separate clones would each make their own.
  CvCloneList* list = cv_arrayCloneListNew();
  CvItem* ca = keep(cv_arrayClone(a, list));
  CvItem* cb = keep(cv_arrayClone(b, list));
  // The list is freed before the comparison, so the copies must not depend on it.
  cv_arrayCloneListFree(list);
  EXPECT_EQ(cv_arrayGetItemPtr(ca, 1)->item.asArray.value, cv_arrayGetItemPtr(cb, 1)->item.asArray.value);
}

// ---- from the stack, nested creation ----

TEST_F(Arrays, FromStackCopiesTheTopItemsDeepestFirst) {
  const int32_t depth = cv_stackTopIndex();
  for (V v : {V(1), V("two"), V(3)}) {
    // The value is written into the free slot at the top, and the push then moves the top past it.
    v.put(cv_stackTop());
    cv_stackPush();
  }
  CvItem* a = keep(cv_arrayFromStack(3));
  EXPECT_EQ(show(a), "{1, \"two\", 3}");
  // The items stay on the stack after they are copied, so the test has to trim them itself.
  EXPECT_EQ(cv_stackTopIndex(), depth + 3);
  CvItem* none = keep(cv_arrayFromStack(0));
  EXPECT_EQ(show(none), "{}");
  cv_stackTrimTo(depth);
}

// A symbol without a function behind it, there only to fill the symbol slot of the frame that
// nested() builds.
CvSymbol s_arrayCaller{"ARRAYTEST", CV_FS_PUBLIC, {nullptr}, nullptr};

// Builds ARRAY(dims...) through cv_arrayNewNested inside a native frame.
void nested(CvItem* result, std::initializer_list<long> dims) {
  cv_stackPushSymbol(&s_arrayCaller);
  cv_stackPushNil();
  for (long d : dims) {
    cv_itemPutNL(cv_stackTop(), d);
    cv_stackPush();
  }
  CvFrameSave save;
  // The frame is entered with the number of dimensions alone: nested(a, {2, 3}) pushes four items
  // and passes 2. Leaving must follow entering with the same save area.
  cv_frameEnter(&save, static_cast<uint16_t>(dims.size()));
  cv_arrayNewNested(result, 1);
  cv_frameLeave(&save);
}

TEST_F(Arrays, NestedCreationMakesDistinctSubArrays) {
  CvItem* a = keep(cv_itemNew(nullptr));
  nested(a, {2, 3});
  EXPECT_EQ(show(a), "{{NIL, NIL, NIL}, {NIL, NIL, NIL}}");
  // Equal contents are not enough: if both elements shared one body, a write to the first row
  // would change the second too.
  EXPECT_NE(cv_arrayGetItemPtr(a, 1)->item.asArray.value, cv_arrayGetItemPtr(a, 2)->item.asArray.value);

  // The 0 ends the nesting: two empty arrays are made and the 4 has no place to apply. The same
  // result item is reused, so each call also has to replace the old array.
  nested(a, {2, 0, 4});
  EXPECT_EQ(show(a), "{{}, {}}");
  nested(a, {3});
  EXPECT_EQ(show(a), "{NIL, NIL, NIL}");
  nested(a, {1, 2, 1});
  EXPECT_EQ(show(a), "{{{NIL}, {NIL}}}");
}

// ---- typed getters ----

TEST_F(Arrays, TypedGettersReadElementsAndGiveNeutralValuesOutOfRange) {
  CvItem* a = make({42, 2.5, "text", V::logical(true), V::date(2451545)});
  char buffer[16];
  // The array has five elements, so 0 and 6 are the nearest indexes outside it.
  for (uint32_t bad : {0u, 6u}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(cv_arrayGetNI(a, bad), 0);
    EXPECT_EQ(cv_arrayGetNL(a, bad), 0);
    EXPECT_EQ(cv_arrayGetND(a, bad), 0.0);
    EXPECT_FALSE(cv_arrayGetL(a, bad));
    EXPECT_EQ(cv_arrayGetDL(a, bad), 0);
    // The getter that allocates returns null here, while cv_arrayGetCPtr returns an empty string
    // that can be read directly.
    EXPECT_EQ(cv_arrayGetC(a, bad), nullptr);
    EXPECT_STREQ(cv_arrayGetCPtr(a, bad), "");
    EXPECT_EQ(cv_arrayGetCLen(a, bad), 0u);
    EXPECT_EQ(cv_arrayCopyC(a, bad, buffer, 4), 0u);
    EXPECT_EQ(cv_arrayGetType(a, bad), 0);
    CvItem nonDate{};
    nonDate.type = ITEM_NIL;
    char expected[16];
    // The expected text is taken from a NIL item, so the test demands the same answer as for a
    // value that is no date without fixing its form.
    cv_itemGetDS(&nonDate, expected);
    EXPECT_STREQ(cv_arrayGetDS(a, bad, buffer), expected);
  }
  EXPECT_EQ(cv_arrayGetNI(a, 1), 42);
  EXPECT_EQ(cv_arrayGetND(a, 2), 2.5);
  EXPECT_EQ(cv_arrayGetNI(a, 2), 2);
  EXPECT_TRUE(cv_arrayGetL(a, 1));  // a non-zero number reads as true
  EXPECT_TRUE(cv_arrayGetL(a, 4));
  EXPECT_EQ(cv_arrayGetDL(a, 5), 2451545);
  // The day number of a date can also be read through the long getter. 2451545 is the Julian day
  // number of 1 January 2000.
  EXPECT_EQ(cv_arrayGetNL(a, 5), 2451545);
  EXPECT_STREQ(cv_arrayGetDS(a, 5, buffer), "20000101");
  EXPECT_EQ(cv_arrayGetCLen(a, 3), 4u);
  // The limit of 2 cuts "text" to "te". The string is built with an explicit length, so the check
  // does not rely on a terminator.
  EXPECT_EQ(cv_arrayCopyC(a, 3, buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "te");
  char* copy = cv_arrayGetC(a, 3);
  EXPECT_STREQ(copy, "text");
  // The returned text is a separate allocation owned by the caller, and the fixture would report
  // it as a leak.
  cv_itemFreeC(copy);
  EXPECT_EQ(cv_arrayGetType(a, 3), ITEM_STRING);
  EXPECT_EQ(cv_arrayGetType(a, 5), ITEM_DATE);
}

// ---- release ----

TEST_F(Arrays, ReleaseFreesTheClassStack) {
  CvItem* a = make({1});
  CvArrayBody* body = a->item.asArray.value;
  body->classHandle = 1;
  // The class stack has to come from the machine's allocator, since the release of the body frees
  // it there and the leak check counts its blocks.
  body->classStack = static_cast<uint16_t*>(cv_xgrab(3 * sizeof(uint16_t)));
  body->classStack[0] = 2;
  CvItem* copy = keep(cv_arrayClone(a));
  // Sharing the pointer would make both bodies free the same block, so the copy must start without
  // a class stack.
  EXPECT_EQ(copy->item.asArray.value->classStack, nullptr);
  copy->item.asArray.value->classHandle = 0;
  // The fixture releases a and checks that the class stack went with it.
}

TEST_F(Arrays, DeepNestsAreReleasedClonedAndCollectedWithoutDeepRecursion) {
  constexpr int kDepth = 100000;
  CvItem* root = keep(cv_itemNew(nullptr));
  CvItem* innermost = nest(root, kDepth);
  cv_itemPutC(innermost, "bottom");

  CvItem* copy = nullptr;
  onSmallStack([&] { copy = cv_arrayClone(root); });
  ASSERT_NE(copy, nullptr);
  const CvItem* cursor = copy;
  int depth = 0;
  // The depth is counted with a loop, as show() would recurse 100000 levels. The loop ends at the
  // string, so it counts arrays only.
  while (CV_IS_ARRAY(cursor)) {
    cursor = cv_arrayGetItemPtr(cursor, 1);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_STREQ(cv_itemGetCPtr(cursor), "bottom");

  onSmallStack([&] { cv_gcCollectAll(); });  // both nests are reachable: nothing goes
  EXPECT_STREQ(cv_itemGetCPtr(innermost), "bottom");
  onSmallStack([&] {
    // The copy was not passed to keep(), so it is released here. The root is only cleared, because
    // TearDown still releases its item. Both nests are thus freed on the small stack.
    cv_itemRelease(copy);
    cv_itemClear(root);
  });
}

}  // namespace
