// The class table's inner workings that no program can see: table growth, deletion
// across bucket boundaries, names that share a hash, slot numbers of super casts, and
// the refusal of function numbers that are no registered function.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "objects/classes.h"
#include "objects/classtable.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/hooks.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"

namespace {

class ClassTable : public cvtest::MachineTest {
 protected:
  // The class services alone: the layer's language-written modules need the run-time
  // library, which these tests do not link.
  void SetUp() override {
    cv_hooks.findMethod = cv_clsFindMethod;
    cv_hooks.hasMessage = cv_objHasMessage;
    cv_hooks.className = cv_objClassName;
    cv_hooks.definingClassName = cv_objDefiningClassName;
    cv_hooks.markAll = cv_clsMarkAll;
    cv_hooks.freeAll = cv_clsFreeAll;
    cvtest::MachineTest::SetUp();
  }
};

CvItem number(long n) {
  CvItem item{};
  cv_itemPutNL(&item, n);
  return item;
}

bool addData(uint16_t h, const std::string& name, long slot) {
  CvItem s = number(slot);
  CvItem nil{};
  return cv_clsAddMsg(h, name.c_str(), CvMsgKind::Data, &s, &nil, 1, false);
}

const CvMethod* entry(uint16_t h, const std::string& name) {
  CvDynSymbol* d = cv_dynsymFind(name.c_str());
  return d ? cv_clsFindEntry(cv_clsRecord(h), d) : nullptr;
}

uint32_t bucketOf(const std::string& name, uint16_t buckets) { return cv_clsHash(name.c_str()) % buckets; }

// Names of three letters grouped by their whole hash value.
std::map<uint32_t, std::vector<std::string>> namesByHash() {
  std::map<uint32_t, std::vector<std::string>> groups;
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b)
      for (char c = 'A'; c <= 'Z'; ++c) groups[cv_clsHash(std::string{'X', a, b, c}.c_str())].push_back({'X', a, b, c});
  return groups;
}

TEST_F(ClassTable, HashDoublesAndAddsSignedBytes) {
  EXPECT_EQ(cv_clsHash(""), 0u);
  EXPECT_EQ(cv_clsHash("A"), 65u);
  EXPECT_EQ(cv_clsHash("AB"), 65u * 2 + 66);
  // Bytes above 127 count as negative.
  EXPECT_EQ(cv_clsHash("\xFF"), 0xFFFFFFFFu);
}

TEST_F(ClassTable, GrowsWhenTwoThirdsAreTaken) {
  const uint16_t h = cv_clsNew("TGROW", 0, nullptr, 0);
  CvClass* cls = cv_clsRecord(h);
  ASSERT_EQ(cls->buckets, 20);
  // Grow only for the registration made while more than 66 entries are in use; an
  // overflowing bucket may grow the table earlier, so the names are spread evenly.
  int added = 0;
  for (int i = 0; added < 67; ++i) {
    const std::string name = "M" + std::to_string(i);
    int inBucket = 0;
    for (int e = 0; e < 5; ++e) inBucket += cls->methods[bucketOf(name, 20) * 5 + e].message != nullptr;
    if (inBucket >= 4) continue;
    ASSERT_TRUE(addData(h, name, 1));
    ++added;
  }
  cls = cv_clsRecord(h);
  EXPECT_EQ(cls->messages, 67);
  EXPECT_EQ(cls->buckets, 20) << "66 in use before the 67th: no growth yet";
  ASSERT_TRUE(addData(h, "ONEMORE", 1));
  cls = cv_clsRecord(h);
  EXPECT_EQ(cls->buckets, 40);
  EXPECT_EQ(cls->messages, 68);
  for (int i = 0; i < 200; ++i) {
    const std::string name = "M" + std::to_string(i);
    if (cv_dynsymFind(name.c_str()) && entry(h, name)) {
      EXPECT_EQ(entry(h, name)->data, 1);
    }
  }
}

TEST_F(ClassTable, RegisteringAgainReplacesInPlace) {
  const uint16_t h = cv_clsNew("TAGAIN", 0, nullptr, 0);
  ASSERT_TRUE(addData(h, "VALUE", 1));
  const CvMethod* first = entry(h, "VALUE");
  ASSERT_TRUE(addData(h, "VALUE", 7));
  EXPECT_EQ(entry(h, "VALUE"), first);
  EXPECT_EQ(first->data, 7);
  EXPECT_EQ(cv_clsRecord(h)->messages, 1);
}

TEST_F(ClassTable, NamesSharingTheirWholeHashStillRegisterAndAreFound) {
  auto groups = namesByHash();
  std::vector<std::string> same;
  for (auto& [hash, names] : groups)
    if (names.size() > same.size()) same = names;
  ASSERT_GE(same.size(), 12u) << "need many names of one hash";
  same.resize(12);

  const uint16_t h = cv_clsNew("TCOLLIDE", 0, nullptr, 0);
  for (size_t i = 0; i < same.size(); ++i) ASSERT_TRUE(addData(h, same[i], static_cast<long>(i + 1))) << same[i];
  EXPECT_EQ(cv_clsRecord(h)->messages, same.size());
  for (size_t i = 0; i < same.size(); ++i) {
    const CvMethod* e = entry(h, same[i]);
    ASSERT_NE(e, nullptr) << same[i];
    EXPECT_EQ(e->data, i + 1);
  }
  // Deleting from the middle of the run keeps every other one reachable, and a new
  // registration of a remaining name does not duplicate it.
  ASSERT_TRUE(cv_clsDelMsg(h, same[3].c_str()));
  ASSERT_TRUE(cv_clsDelMsg(h, same[0].c_str()));
  for (size_t i = 0; i < same.size(); ++i) {
    if (i == 3 || i == 0) {
      EXPECT_EQ(entry(h, same[i]), nullptr);
      continue;
    }
    ASSERT_NE(entry(h, same[i]), nullptr) << same[i];
    EXPECT_EQ(entry(h, same[i])->data, i + 1);
  }
  const uint16_t before = cv_clsRecord(h)->messages;
  ASSERT_TRUE(addData(h, same[11], 99));
  EXPECT_EQ(cv_clsRecord(h)->messages, before);
  EXPECT_EQ(entry(h, same[11])->data, 99);
}

TEST_F(ClassTable, DeletingNeverMovesAnEntryBeforeItsBucketStart) {
  // Five names of bucket 3 fill it; a sixth name of bucket 4 sits at the start of its
  // own bucket, right after them.
  std::vector<std::string> bucket3, bucket4;
  for (int i = 0; bucket3.size() < 5 || bucket4.empty(); ++i) {
    const std::string name = "N" + std::to_string(i);
    const uint32_t b = bucketOf(name, 20);
    if (b == 3 && bucket3.size() < 5) bucket3.push_back(name);
    if (b == 4 && bucket4.empty()) bucket4.push_back(name);
  }
  const uint16_t h = cv_clsNew("TDELETE", 0, nullptr, 0);
  for (size_t i = 0; i < 5; ++i) ASSERT_TRUE(addData(h, bucket3[i], static_cast<long>(i + 1)));
  ASSERT_TRUE(addData(h, bucket4[0], 42));
  CvClass* cls = cv_clsRecord(h);
  ASSERT_EQ(cls->buckets, 20);
  ASSERT_EQ(cls->methods[20].message, cv_dynsymFind(bucket4[0].c_str()));

  ASSERT_TRUE(cv_clsDelMsg(h, bucket3[4].c_str()));
  ASSERT_NE(entry(h, bucket4[0]), nullptr) << "the next bucket's first entry must stay where lookup finds it";
  EXPECT_EQ(entry(h, bucket4[0])->data, 42);
  ASSERT_TRUE(cv_clsDelMsg(h, bucket3[1].c_str()));
  for (size_t i : {0u, 2u, 3u}) {
    ASSERT_NE(entry(h, bucket3[i]), nullptr);
    EXPECT_EQ(entry(h, bucket3[i])->data, i + 1);
  }
  EXPECT_EQ(cls->messages, 4);
  EXPECT_FALSE(cv_clsDelMsg(h, bucket3[1].c_str())) << "deleting twice changes nothing";
  EXPECT_EQ(cls->messages, 4);
}

TEST_F(ClassTable, FunctionNumbersMustBeRegisteredFunctions) {
  const uint16_t h = cv_clsNew("TFUNC", 0, nullptr, 0);
  CvItem forged = number(987654);
  CvItem nil{};
  EXPECT_FALSE(cv_clsAddMsg(h, "FORGED", CvMsgKind::Method, &forged, &nil, 1, false));
  EXPECT_EQ(entry(h, "FORGED"), nullptr);
  EXPECT_FALSE(cv_clsAddMsg(h, "__OnError", CvMsgKind::OnError, &forged, &nil, 1, false));
  EXPECT_EQ(cv_clsRecord(h)->onError, nullptr);

  CvItem real = number(cv_funcHandle(cv_mthVirtual));
  ASSERT_TRUE(cv_clsAddMsg(h, "REAL", CvMsgKind::Method, &real, &nil, 1, false));
  EXPECT_EQ(entry(h, "REAL")->function, cv_mthVirtual);
  // Modifying with a forged number keeps the function.
  EXPECT_EQ(cv_clsModMsg(h, "REAL", &forged), 0);
  EXPECT_EQ(entry(h, "REAL")->function, cv_mthVirtual);
}

TEST_F(ClassTable, DataSlotsBelowOneAreRejected) {
  const uint16_t h = cv_clsNew("TSLOT", 1, nullptr, 0);
  EXPECT_FALSE(addData(h, "ZERO", 0));
  EXPECT_FALSE(addData(h, "NEGATIVE", -3));
  CvItem zero = number(0);
  CvItem nil{};
  EXPECT_FALSE(cv_clsAddMsg(h, "CZERO", CvMsgKind::ClassData, &zero, &nil, 1, false));
  EXPECT_EQ(cv_clsRecord(h)->messages, 0);
}

TEST_F(ClassTable, SuperHandlesThatAreNoClassAreSkipped) {
  const uint16_t base = cv_clsNew("TBASE", 2, nullptr, 0);
  const uint16_t supers[] = {0, 500, base};
  const uint16_t h = cv_clsNew("TDERIVED", 1, supers, 3);
  const CvClass* cls = cv_clsRecord(h);
  EXPECT_EQ(cls->firstOwnData, 2);
  EXPECT_EQ(cls->dataCount, 3);
  EXPECT_EQ(cls->superCount, 1);
}

TEST_F(ClassTable, OperatorTextsRegisterOperatorMessages) {
  EXPECT_STREQ(cv_clsMessageName("**"), "__OpPower");
  EXPECT_STREQ(cv_clsMessageName("^"), "__OpPower");
  EXPECT_STREQ(cv_clsMessageName("#"), "__OpNotEqual");
  EXPECT_STREQ(cv_clsMessageName(".AND."), "__OpAnd");
  EXPECT_STREQ(cv_clsMessageName("Paint"), "Paint");
}

// A class derived from two: data of the second super class sit after the first's; a
// cast to the second super must address them there.
TEST_F(ClassTable, CastToTheSecondSuperAddressesTheRealSlots) {
  const uint16_t s1 = cv_clsNew("TS1", 2, nullptr, 0);
  ASSERT_TRUE(addData(s1, "A1", 1));
  ASSERT_TRUE(addData(s1, "A2", 2));
  const uint16_t s2 = cv_clsNew("TS2", 1, nullptr, 0);
  ASSERT_TRUE(addData(s2, "B", 1));
  ASSERT_TRUE(addData(s2, "_B", 1));
  const uint16_t supers[] = {s1, s2};
  const uint16_t r = cv_clsNew("TR", 2 + 1, supers, 2);
  EXPECT_EQ(entry(r, "B")->data, 3) << "inherited from the second super: after TS1's two slots";

  CvItem object{};
  cv_clsNewObject(&object, r);
  CvItem cast{};
  cv_arrayNew(&cast, 1);
  cv_arraySet(&cast, 1, &object);
  cast.item.asArray.value->classHandle = s2;
  cast.item.asArray.value->castFrom = r;
  CvSymbol* message = cv_dynsymFind("B")->symbol;
  EXPECT_EQ(cv_clsFindMethod(&cast, message, true), cv_mthGetData);
  ASSERT_NE(cv_clsCurrent, nullptr);
  EXPECT_EQ(cv_clsCurrent->data, 3);
  // The cast class's own table is untouched.
  EXPECT_EQ(entry(s2, "B")->data, 1);
  cv_itemClear(&cast);
  cv_itemClear(&object);
}

TEST_F(ClassTable, LookupFallsBackToBuiltinsThenTheErrorHandler) {
  const uint16_t h = cv_clsNew("TLOOK", 0, nullptr, 0);
  CvItem handler = number(cv_funcHandle(cv_mthVirtual));
  CvItem nil{};
  ASSERT_TRUE(cv_clsAddMsg(h, "__OnError", CvMsgKind::OnError, &handler, &nil, 1, false));
  CvItem object{};
  cv_clsNewObject(&object, h);
  EXPECT_EQ(cv_clsFindMethod(&object, cv_dynsymGet("CLASSNAME")->symbol, true), cv_mthClassName);
  EXPECT_EQ(cv_clsFindMethod(&object, cv_dynsymGet("NOSUCH")->symbol, true), cv_mthVirtual);
  EXPECT_EQ(cv_clsFindMethod(&object, cv_dynsymGet("NOSUCH")->symbol, false), nullptr);
  EXPECT_FALSE(cv_objHasMessage(&object, "NOSUCH"));
  EXPECT_FALSE(cv_objHasMessage(&object, "CLASSNAME"));
  EXPECT_TRUE(cv_objHasMessage(&object, "__OnError")) << "the registration itself makes an entry";
  cv_itemClear(&object);
}

TEST_F(ClassTable, ClassNamesOfValues) {
  CvItem item{};
  EXPECT_STREQ(cv_objClassName(&item), "NIL");
  cv_itemPutNL(&item, 5);
  EXPECT_STREQ(cv_objClassName(&item), "NUMERIC");
  cv_itemPutC(&item, "x");
  EXPECT_STREQ(cv_objClassName(&item), "CHARACTER");
  cv_itemClear(&item);
  cv_arrayNew(&item, 0);
  EXPECT_STREQ(cv_objClassName(&item), "ARRAY");
  cv_itemClear(&item);
  const uint16_t h = cv_clsNew("TNAMED", 0, nullptr, 0);
  cv_clsNewObject(&item, h);
  EXPECT_STREQ(cv_objClassName(&item), "TNAMED");
  cv_itemClear(&item);
}

}  // namespace

namespace {

// With the profiler on, every lookup that finds a method counts on its table entry.
TEST_F(ClassTable, ProfilerCountsMethodLookups) {
  const uint16_t h = cv_clsNew("TPROFILED", 1, nullptr, 0);
  ASSERT_TRUE(addData(h, "VALUE", 1));
  CvItem object{};
  cv_clsNewObject(&object, h);
  CvDynSymbol* message = cv_dynsymFind("VALUE");
  ASSERT_NE(message, nullptr);
  cv_clsFindMethod(&object, message->symbol, true);
  EXPECT_EQ(entry(h, "VALUE")->calls, 0u);
  cv_vmSetProfiling(true);
  cv_clsFindMethod(&object, message->symbol, true);
  cv_clsFindMethod(&object, message->symbol, true);
  cv_vmSetProfiling(false);
  EXPECT_EQ(entry(h, "VALUE")->calls, 2u);
  cv_itemClear(&object);
}

}  // namespace

namespace {

bool sameValue(const CvItem* a, const CvItem* b) {
  if (a->type != b->type) return false;
  if (CV_IS_STRING(a)) return std::string(a->item.asString.value) == b->item.asString.value;
  return cv_itemGetNL(a) == cv_itemGetNL(b);
}

// cv_hooks.sendInPlace on a send prepared on the stack: data reads and writes of slots
// the object has are answered without a frame (result in the return item, the call's
// slots dropped, the object's holders as before); every other send is left on the stack
// with the method the frame must call, or none for the full road.
TEST_F(ClassTable, SendsAnsweredInPlaceOrHandedBack) {
  const uint16_t h = cv_clsNew("TINPLACE", 2, nullptr, 0);
  ASSERT_TRUE(addData(h, "VALUE", 1));
  ASSERT_TRUE(addData(h, "_VALUE", 1));
  ASSERT_TRUE(addData(h, "LATER", 3));
  CvItem method = number(cv_funcHandle(cv_mthVirtual));
  CvItem nil{};
  ASSERT_TRUE(cv_clsAddMsg(h, "RUN", CvMsgKind::Method, &method, &nil, 1, false));
  CvItem object{};
  cv_clsNewObject(&object, h);
  CvItem text{};
  cv_itemPutC(&text, "a longer text value");
  CvItem seven = number(7);
  CvItem plain{};
  cv_arrayNew(&plain, 2);
  CvItem cast{};
  cv_arrayNew(&cast, 1);
  cv_arraySet(&cast, 1, &object);
  cast.item.asArray.value->classHandle = h;
  cast.item.asArray.value->castFrom = h;

  struct Case {
    const char* label;
    const char* message;
    CvItem* receiver;
    CvItem* argument;  // none: no argument
    bool profiling;
    bool answered;
    CvFunc method;     // handed back when not answered
  };
  const Case cases[] = {
      {"write a number", "_VALUE", &object, &seven, false, true, nullptr},
      {"read it back", "VALUE", &object, nullptr, false, true, nullptr},
      {"write a text", "_VALUE", &object, &text, false, true, nullptr},
      {"read the text", "VALUE", &object, nullptr, false, true, nullptr},
      {"a method", "RUN", &object, &seven, false, false, cv_mthVirtual},
      {"a slot the object lacks", "LATER", &object, nullptr, false, false, cv_mthGetData},
      {"a write without a value", "_VALUE", &object, nullptr, false, false, cv_mthSetData},
      {"a built-in message", "CLASSNAME", &object, nullptr, false, false, nullptr},
      {"an unknown message", "NOSUCH", &object, nullptr, false, false, nullptr},
      {"a super cast", "VALUE", &cast, nullptr, false, false, nullptr},
      {"a plain array", "VALUE", &plain, nullptr, false, false, nullptr},
      {"the profiler on", "VALUE", &object, nullptr, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const uint32_t holders = object.item.asArray.value->holders;
    const int32_t before = cv_stackTopIndex();
    cv_itemClear(&cv_stack.returnItem);
    cv_stackPushSymbol(cv_dynsymGet(c.message)->symbol);
    cv_stackPushItem(c.receiver);
    const uint16_t argCount = c.argument ? 1 : 0;
    if (c.argument) cv_stackPushItem(c.argument);
    cv_vmSetProfiling(c.profiling);
    CvFunc found = cv_mthClassSel;  // overwritten in every case
    const bool answered = cv_clsSendInPlace(argCount, &found);
    cv_vmSetProfiling(false);
    EXPECT_EQ(answered, c.answered);
    if (answered) {
      EXPECT_EQ(found, nullptr);
      EXPECT_EQ(cv_stackTopIndex(), before);
      // A write answers its value, a read the slot: slot 1 holds what was written last.
      const CvItem* want = c.argument ? c.argument : cv_arrayGetItemPtr(&object, 1);
      EXPECT_TRUE(sameValue(&cv_stack.returnItem, want));
      EXPECT_TRUE(sameValue(cv_arrayGetItemPtr(&object, 1), want));
    } else {
      EXPECT_EQ(found, c.method);
      EXPECT_EQ(cv_stackTopIndex(), before + argCount + 2) << "nothing dropped";
      for (int i = 0; i < argCount + 2; ++i) cv_stackPop();
    }
    EXPECT_EQ(object.item.asArray.value->holders, holders);
  }
  EXPECT_TRUE(sameValue(cv_arrayGetItemPtr(&object, 1), &text));
  EXPECT_EQ(cv_arrayGetItemPtr(&object, 1)->item.asString.value, text.item.asString.value) << "the text is shared";
  EXPECT_EQ(cv_arrayLen(&object), 2u) << "the missing slot is left to the getter in its frame";
  cv_itemClear(&cv_stack.returnItem);
  for (CvItem* item : {&object, &text, &plain, &cast}) cv_itemClear(item);
}

}  // namespace
