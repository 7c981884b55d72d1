// The collector: unreachable cycles go, everything reachable from a root stays (stack,
// return item, statics, value cells, locked items and bodies, root hooks), deep nests
// are marked without recursion, and release routines may free and allocate during a
// sweep.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "vm/array.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/vm.h"

namespace {

class Collector : public ::testing::Test {
 protected:
  void SetUp() override {
    cv_vmInit(false);
    cv_gcCollectAll();
    baseline = cv_xstats().blocks;
  }
  void TearDown() override {
    cv_gcCollectAll();
    EXPECT_EQ(cv_xstats().blocks, baseline) << "blocks left after the test";
    cv_vmShutdown();
  }
  long blocks() const { return cv_xstats().blocks - baseline; }

  long baseline = 0;
};

// Makes item an array {text, itself}: a cycle that counting alone never frees.
void makeSelfContaining(CvItem* item, const char* text) {
  cv_arrayNew(item, 2);
  cv_itemPutC(cv_arrayGetItemPtr(item, 1), text);
  cv_arraySet(item, 2, item);
}

std::string firstText(const CvItem* array) { return cv_arrayGetCPtr(array, 1); }

TEST_F(Collector, UnreachableSelfContainingArrayIsFreed) {
  CvItem a{};
  a.type = ITEM_NIL;
  makeSelfContaining(&a, "cycle");
  cv_itemClear(&a);
  EXPECT_GT(blocks(), 0);  // the holder from inside keeps it
  CV_FUNC_CV_GCALL();
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, UnreachableCycleThroughSeveralArraysIsFreed) {
  CvItem a, b, c;
  a.type = b.type = c.type = ITEM_NIL;
  cv_arrayNew(&a, 2);
  cv_arrayNew(&b, 2);
  cv_arrayNew(&c, 1);
  cv_arraySet(&a, 1, &b);
  cv_arraySet(&b, 1, &c);
  cv_arraySet(&c, 1, &a);
  cv_itemPutC(cv_arrayGetItemPtr(&a, 2), "a's text");
  cv_itemPutC(cv_arrayGetItemPtr(&b, 2), "b's text");
  cv_itemClear(&a);
  cv_itemClear(&b);
  cv_itemClear(&c);
  EXPECT_GT(blocks(), 0);
  cv_gcCollectAll();
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, StackReturnItemAndStaticsAreRoots) {
  const int32_t depth = cv_stackTopIndex();
  makeSelfContaining(cv_stackTop(), "on the stack");
  cv_stackPush();
  makeSelfContaining(cv_stackReturn(), "returned");
  CvItem* statics = cv_vmStatics();
  ASSERT_NE(statics, nullptr);
  CvItem savedStatics = *statics;
  statics->type = ITEM_NIL;
  cv_arrayNew(statics, 1);
  makeSelfContaining(cv_arrayGetItemPtr(statics, 1), "static");

  const long held = blocks();
  cv_gcCollectAll();
  cv_gcCollectAll();  // the second collection sees the marks of the first reset
  EXPECT_EQ(blocks(), held);
  EXPECT_EQ(firstText(cv_stackFromTop(-1)), "on the stack");
  EXPECT_EQ(firstText(cv_stackReturn()), "returned");
  EXPECT_EQ(firstText(cv_arrayGetItemPtr(statics, 1)), "static");

  cv_stackTrimTo(depth);
  cv_itemClear(cv_stackReturn());
  cv_itemClear(statics);
  *statics = savedStatics;
}

TEST_F(Collector, ItemNewKeepsItsArrayAliveUntilReleased) {
  CvItem* root = cv_itemNew(nullptr);
  makeSelfContaining(root, "held");
  for (int i = 0; i < 3; ++i) cv_gcCollectAll();
  EXPECT_EQ(firstText(root), "held");
  EXPECT_EQ(cv_arrayGetItemPtr(root, 2)->item.asArray.value, root->item.asArray.value);
  cv_itemRelease(root);
  cv_gcCollectAll();
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, ContentsOfALockedBodyAreMarked) {
  // A body locked by native code, with no root item at all; its element holds a cycle
  // that nothing else reaches.
  CvItem local{};
  local.type = ITEM_NIL;
  cv_arrayNew(&local, 1);
  makeSelfContaining(cv_arrayGetItemPtr(&local, 1), "inside");
  CvArrayBody* body = local.item.asArray.value;
  cv_gcLock(body);
  cv_gcLock(body);  // locks nest
  cv_gcUnlock(body);
  cv_gcCollectAll();
  cv_gcCollectAll();
  EXPECT_EQ(firstText(cv_arrayGetItemPtr(&local, 1)), "inside");
  cv_gcUnlock(body);
  cv_itemClear(&local);  // counting frees the outer body; the inner cycle waits
  cv_gcCollectAll();
  EXPECT_EQ(blocks(), 0);
}

CvItem s_hooked;
void markHooked() { cv_gcItemMark(&s_hooked); }

TEST_F(Collector, RootHooksMarkWhatTheirLayerKeeps) {
  s_hooked.type = ITEM_NIL;
  makeSelfContaining(&s_hooked, "kept by a layer");
  cv_gcAddRootHook(markHooked);
  cv_gcAddRootHook(markHooked);  // added once only
  cv_gcCollectAll();
  EXPECT_EQ(firstText(&s_hooked), "kept by a layer");
  cv_gcRemoveRootHook(markHooked);
  cv_itemClear(&s_hooked);
  cv_gcCollectAll();
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, MarkingOutsideACollectionChangesNothing) {
  CvItem a{};
  a.type = ITEM_NIL;
  makeSelfContaining(&a, "x");
  cv_gcItemMark(&a);
  EXPECT_FALSE(cv_gcIsMarkedThisRound(a.item.asArray.value));
  cv_itemClear(&a);
  cv_gcCollectAll();
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, ValueCellReferencesAreFollowed) {
  // root -> {reference to a detached value cell} -> cell -> a cycle. Detached cells are
  // reached only through their references.
  CvItem cycle{};
  cycle.type = ITEM_NIL;
  makeSelfContaining(&cycle, "in a cell");
  const uint32_t handle = cv_memvarValueNew(&cycle, false);  // moves the value in
  CvItem* root = cv_itemNew(nullptr);
  cv_arrayNew(root, 1);
  cv_memvarPutRef(cv_arrayGetItemPtr(root, 1), handle);
  cv_gcCollectAll();
  EXPECT_EQ(firstText(&cv_memvarCell(handle)->item), "in a cell");
  cv_itemRelease(root);  // drops the cell; the cycle remains for the collector
  cv_gcCollectAll();
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, LiveBodyHeldByGarbageKeepsAnExactHolderCount) {
  CvItem* live = cv_itemNew(nullptr);
  cv_arrayNew(live, 1);
  cv_itemPutC(cv_arrayGetItemPtr(live, 1), "live");
  CvItem garbage{};
  garbage.type = ITEM_NIL;
  makeSelfContaining(&garbage, "garbage");
  cv_arrayAdd(&garbage, live);
  cv_itemClear(&garbage);
  EXPECT_EQ(live->item.asArray.value->holders, 2u);
  cv_gcCollectAll();
  EXPECT_EQ(live->item.asArray.value->holders, 1u);
  EXPECT_EQ(firstText(live), "live");
  cv_itemRelease(live);
  EXPECT_EQ(blocks(), 0);  // freed by its count, without another collection
}

// ---- release routines that free and allocate while the sweep runs ----

int s_releaseCalls = 0;
void* s_unreachedPeer = nullptr;
void* s_lockedVictim = nullptr;
void* s_bornInSweep = nullptr;

void countRelease(void*) { ++s_releaseCalls; }
void busyRelease(void*) {
  ++s_releaseCalls;
  cv_gcFree(s_unreachedPeer);  // also being released: left to the sweep
  cv_gcFree(s_lockedVictim);   // on the locked ring: freed at once
  s_bornInSweep = cv_gcAlloc(16, countRelease);
  cv_gcCollectAll();  // no collection inside a collection
}

TEST_F(Collector, ReleaseRoutinesMayFreeAndAllocateBlocks) {
  s_releaseCalls = 0;
  cv_gcAlloc(16, busyRelease);
  s_unreachedPeer = cv_gcAlloc(16, countRelease);
  s_lockedVictim = cv_gcAlloc(16, countRelease);
  cv_gcLock(s_lockedVictim);
  const size_t locked = cv_gcLockedCount();

  cv_gcCollectAll();
  EXPECT_EQ(s_releaseCalls, 2);  // the busy block and its peer, each once
  EXPECT_EQ(cv_gcLockedCount(), locked - 1);
  EXPECT_EQ(blocks(), 1);        // the block born in the sweep survives it ...
  cv_gcCollectAll();
  EXPECT_EQ(s_releaseCalls, 3);  // ... and goes with the next collection
  EXPECT_EQ(blocks(), 0);
}

TEST_F(Collector, FreeingNoBlockIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(cv_gcFree(nullptr), ::testing::ExitedWithCode(1), "9011");
}

// ---- deep nests ----

void onSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&fn)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST_F(Collector, DeepCycleIsMarkedAndSweptWithoutDeepRecursion) {
  constexpr int kDepth = 100000;
  CvItem* root = cv_itemNew(nullptr);
  cv_arrayNew(root, 1);
  CvItem* cursor = cv_arrayGetItemPtr(root, 1);
  for (int i = 1; i < kDepth; ++i) {
    cv_arrayNew(cursor, 1);
    cursor = cv_arrayGetItemPtr(cursor, 1);
  }
  cv_itemCopy(cursor, root);  // the innermost element closes the cycle
  const long held = blocks();

  onSmallStack([] { cv_gcCollectAll(); });
  EXPECT_EQ(blocks(), held);
  cv_itemRelease(root);
  onSmallStack([] { cv_gcCollectAll(); });
  EXPECT_EQ(blocks(), 0);
}

}  // namespace
