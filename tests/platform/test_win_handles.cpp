// The handle table, the pseudo-address registry and the procedure registry.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/win/address.h"
#include "platform/win/handles.h"
#include "platform/win/procs.h"

namespace {

// Checks three registries that hand out 32-bit numbers for host pointers and functions, each with
// a value for "not found" instead of a crash. The tests share the registries' state within one
// process, so each gives back the handles and blocks it takes; later counts of zero or one depend
// on that. Handles are compared only by the address of an element here, and the elements' values
// are not read. Procedures are registered with a data word and called back through their number.
int s_objects[4];

// Window and Menu draw from one low range and the other kinds here from one high range, so a
// number alone does not tell the kind. Both bounds are inclusive.
TEST(Handles, KindsComeFromTheirPools) {
  const struct {
    CvHandleKind kind;
    uint32_t first, last;
  } cases[] = {
      {CvHandleKind::Window, 0x100, 0x4E1F}, {CvHandleKind::Menu, 0x100, 0x4E1F},
      {CvHandleKind::DC, 0x10000, 0x0EFFFFFF}, {CvHandleKind::Brush, 0x10000, 0x0EFFFFFF},
      {CvHandleKind::Timer, 0x10000, 0x0EFFFFFF}, {CvHandleKind::Drop, 0x10000, 0x0EFFFFFF},
  };
  for (const auto& c : cases) {
    uint32_t h = cv_handleNew(c.kind, &s_objects[0]);
    EXPECT_GE(h, c.first);
    EXPECT_LE(h, c.last);
    EXPECT_EQ(cv_handleKind(h), c.kind);
    EXPECT_EQ(cv_handleGet(h, c.kind), &s_objects[0]);
    EXPECT_EQ(cv_handleFree(h, c.kind), &s_objects[0]);
  }
}

TEST(Handles, WrongKindStaleAndUnknownFailAlike) {
  uint32_t window = cv_handleNew(CvHandleKind::Window, &s_objects[1]);
  uint32_t pen = cv_handleNew(CvHandleKind::Pen, &s_objects[2]);
  EXPECT_EQ(cv_handleGet(window, CvHandleKind::Menu), nullptr);
  EXPECT_EQ(cv_handleGet(pen, CvHandleKind::Brush), nullptr);
  EXPECT_EQ(cv_handleFree(pen, CvHandleKind::Brush), nullptr);  // nothing freed
  EXPECT_EQ(cv_handleGet(pen, CvHandleKind::Pen), &s_objects[2]);
  // The values sit just outside the pools: 0xFF is one below 0x100, 0x4E20 one past 0x4E1F, 0xFFFF
  // one below 0x10000 and 0x0F000000 one past 0x0EFFFFFF.
  for (uint32_t bad : {0u, 1u, 0xFFu, 0x4E20u, 0xFFFFu, 0x0F000000u, 0x10000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(cv_handleKind(bad), CvHandleKind::None) << bad;
    EXPECT_EQ(cv_handleGet(bad, CvHandleKind::Window), nullptr) << bad;
  }
  // Zero is the failure value for a null object and for the kind None, which is why the exhaustion
  // loop in the next test can stop on it.
  EXPECT_EQ(cv_handleNew(CvHandleKind::Window, nullptr), 0u);
  EXPECT_EQ(cv_handleNew(CvHandleKind::None, &s_objects[0]), 0u);
  cv_handleFree(window, CvHandleKind::Window);
  cv_handleFree(pen, CvHandleKind::Pen);
  EXPECT_EQ(cv_handleKind(window), CvHandleKind::None);
  EXPECT_EQ(cv_handleGet(window, CvHandleKind::Window), nullptr);
  EXPECT_EQ(cv_handleFree(window, CvHandleKind::Window), nullptr);
}

// Freed numbers come back last: the low pool gives every fresh number first, then the
// freed ones in the order they were freed.
TEST(Handles, FreedWindowNumbersAreReusedLastInOrder) {
  std::vector<uint32_t> all;
  for (;;) {
    uint32_t h = cv_handleNew(CvHandleKind::Window, &s_objects[0]);
    if (!h) break;
    all.push_back(h);
  }
  // 0x100 through 0x4E1F is 19744 numbers, and the bound asks for at least 19743.
  EXPECT_GE(all.size(), 0x4E1Fu - 0x100u);  // the pool is spent (earlier tests' numbers wait freed)
  std::set<uint32_t> distinct(all.begin(), all.end());
  EXPECT_EQ(distinct.size(), all.size());
  // The order 10, 3, 7 tells a queue from other policies: lowest first would give 3, 7, 10 and a
  // stack 7, 3, 10.
  cv_handleFree(all[10], CvHandleKind::Window);
  cv_handleFree(all[3], CvHandleKind::Window);
  cv_handleFree(all[7], CvHandleKind::Window);
  // A menu takes the number a window had, because both kinds share the pool.
  EXPECT_EQ(cv_handleNew(CvHandleKind::Menu, &s_objects[1]), all[10]);
  EXPECT_EQ(cv_handleNew(CvHandleKind::Window, &s_objects[1]), all[3]);
  EXPECT_EQ(cv_handleNew(CvHandleKind::Window, &s_objects[1]), all[7]);
  EXPECT_EQ(cv_handleNew(CvHandleKind::Window, &s_objects[1]), 0u);
  EXPECT_EQ(cv_handleKind(all[10]), CvHandleKind::Menu);
  EXPECT_EQ(cv_handleCount(CvHandleKind::Menu), 1u);
  // This number is a Menu now, so it must be freed as one; the loop below frees as Window and
  // would leave it live.
  cv_handleFree(all[10], CvHandleKind::Menu);
  for (uint32_t h : all) cv_handleFree(h, CvHandleKind::Window);
  EXPECT_EQ(cv_handleCount(CvHandleKind::Window), 0u);
}

// A freed number waits until kCvHandleReuseDepth others have been freed after it. Each pass takes
// and frees one other number, so the allocation after the loop is the first that may return it.
TEST(Handles, TheHighPoolReusesANumberOnlyAfterManyOthers) {
  uint32_t first = cv_handleNew(CvHandleKind::Font, &s_objects[0]);
  cv_handleFree(first, CvHandleKind::Font);
  std::set<uint32_t> seen;
  for (size_t i = 0; i < kCvHandleReuseDepth; ++i) {
    uint32_t h = cv_handleNew(CvHandleKind::Font, &s_objects[0]);
    ASSERT_NE(h, first);
    seen.insert(h);
    cv_handleFree(h, CvHandleKind::Font);
  }
  EXPECT_EQ(seen.size(), kCvHandleReuseDepth);
  EXPECT_EQ(cv_handleNew(CvHandleKind::Font, &s_objects[0]), first);
  cv_handleFree(first, CvHandleKind::Font);
}

TEST(Handles, ForEachVisitsLiveHandlesOfOneKind) {
  uint32_t a = cv_handleNew(CvHandleKind::Icon, &s_objects[0]);
  uint32_t b = cv_handleNew(CvHandleKind::Cursor, &s_objects[1]);
  uint32_t c = cv_handleNew(CvHandleKind::Icon, &s_objects[2]);
  std::vector<uint32_t> visited;
  // The callback frees the handle it is visiting, so the walk must survive removal of the current
  // entry. The lambda captures nothing, since it is passed as a plain function; the vector travels
  // through the context pointer.
  cv_handleForEach(
      CvHandleKind::Icon,
      [](uint32_t h, void*, void* context) {
        static_cast<std::vector<uint32_t>*>(context)->push_back(h);
        cv_handleFree(h, CvHandleKind::Icon);
      },
      &visited);
  EXPECT_EQ(visited, (std::vector<uint32_t>{a, c}));
  EXPECT_EQ(cv_handleCount(CvHandleKind::Icon), 0u);
  cv_handleFree(b, CvHandleKind::Cursor);
}

TEST(Addresses, ResolveChecksBoundsAndWritability) {
  unsigned char record[48] = {};
  unsigned char text[6] = "hello";
  uint32_t r = cv_addrRegister(record, sizeof record);
  // The last argument makes the block read-only: it resolves for reading, but
  // cv_addrResolveWritable gives null.
  uint32_t t = cv_addrRegister(text, sizeof text, false);
  ASSERT_GE(r, kCvAddressFirst);
  ASSERT_LE(t, kCvAddressLast);
  // A range must lie wholly inside one block: 44 + 4 = 48 just fits the record, 45 + 4 does not.
  // Zero length at the end still resolves. The length 0xFFFFFFFF catches a bounds check whose
  // 32-bit sum wraps around.
  const struct {
    uint32_t address, length;
    void* expected;
  } reads[] = {
      {r, 48, record},        {r + 44, 4, record + 44}, {r + 45, 4, nullptr}, {r + 48, 0, record + 48},
      {r + 48, 1, nullptr},   {r - 1, 1, nullptr},      {r, 49, nullptr},     {t + 5, 1, text + 5},
      {t, 0xFFFFFFFF, nullptr}, {0x0FFFFFFF, 1, nullptr}, {0, 0, nullptr},    {0x7FFFFFFF, 1, nullptr},
  };
  for (const auto& c : reads) EXPECT_EQ(cv_addrResolve(c.address, c.length), c.expected) << std::hex << c.address;
  EXPECT_EQ(cv_addrResolveWritable(r + 4, 4), record + 4);
  EXPECT_EQ(cv_addrResolveWritable(t, 1), nullptr);
  // Counts the bytes left to the end of the block, 48 - 40 = 8, and gives zero past it.
  EXPECT_EQ(cv_addrAvailable(r + 40), 8u);
  EXPECT_EQ(cv_addrAvailable(r + 49), 0u);
  // Only the start address releases a block, and only once.
  EXPECT_FALSE(cv_addrRelease(r + 4));
  EXPECT_TRUE(cv_addrRelease(r));
  EXPECT_FALSE(cv_addrRelease(r));
  EXPECT_EQ(cv_addrResolve(r, 1), nullptr);
  EXPECT_TRUE(cv_addrRelease(t));
}

TEST(Addresses, BlocksNeverTouchAndReleasedNumbersWait) {
  uint32_t a = cv_addrAlloc(10);
  uint32_t b = cv_addrAlloc(10);
  ASSERT_TRUE(a && b);
  // Ten bytes of block and a gap of at least 16 keep a small overrun from resolving into the next
  // block.
  EXPECT_GE(b - a, 10u + 16u);
  auto* bytes = static_cast<unsigned char*>(cv_addrResolve(a, 10));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(bytes[i], 0);  // zeroed
  cv_addrRelease(a);
  uint32_t c = cv_addrAlloc(10);
  // The block at a is already released, yet the new one lies above b: a stale address does not at
  // once name other memory.
  EXPECT_GT(c, b);
  cv_addrRelease(b);
  cv_addrRelease(c);
  {
    int cell = 5;
    CvAddrScope scope(&cell, sizeof cell);
    EXPECT_EQ(cv_addrResolve(scope.address(), 4), &cell);
    // The count covers the whole registry, so a block left over from an earlier test would fail
    // here too.
    EXPECT_EQ(cv_addrCount(), 1u);
  }
  EXPECT_EQ(cv_addrCount(), 0u);
}

TEST(Addresses, TheSpaceWrapsAroundLiveBlocks) {
  // Blocks of 256 MB walk the cursor to the end of the space quickly.
  uint32_t keep = cv_addrRegister(nullptr, 0);
  std::vector<uint32_t> big;
  for (int i = 0; i < 12; ++i) {
    // The pointer is made up and must not be dereferenced; registering only records it with its
    // length.
    uint32_t a = cv_addrRegister(reinterpret_cast<void*>(0x1000), 0x10000000u);
    if (!a) break;
    big.push_back(a);
  }
  // Seven such blocks would need all 0x70000000 bytes, so even the empty block of keep leaves room
  // for just six.
  EXPECT_EQ(big.size(), 6u);  // 0x70000000 bytes of space, one already taken by keep
  for (uint32_t a : big) cv_addrRelease(a);
  uint32_t wrapped = cv_addrRegister(reinterpret_cast<void*>(0x1000), 64);
  // An empty block still owns its address, so the new block may not start there.
  EXPECT_GT(wrapped, keep);
  EXPECT_TRUE(cv_addrRelease(wrapped));
  EXPECT_TRUE(cv_addrRelease(keep));
}

// Folds every argument into the result, so a lost or swapped data word shows: data 2 with 1, 2, 3,
// 4 gives 2000 + 10 = 2010. With data 3 and lParam -4 the unsigned sum wraps back to 3002.
LRESULT echo(uintptr_t data, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return static_cast<LRESULT>(data * 1000 + hwnd + message + wParam + lParam);
}
void tick(uintptr_t, HWND, UINT, UINT, DWORD) {}

TEST(Procs, HandlesCarryAKindAndAreStable) {
  WNDPROC w = cv_procWindow(echo, 2);
  EXPECT_GE(w, kCvProcFirst);
  // The same function, data and kind give the same handle again; changing the data or the kind
  // gives another.
  EXPECT_EQ(cv_procWindow(echo, 2), w);
  WNDPROC w3 = cv_procWindow(echo, 3);
  DLGPROC d = cv_procDialog(echo, 2);
  EXPECT_NE(w3, w);
  EXPECT_NE(d, w);
  EXPECT_EQ(cv_procCall(w, CvProcKind::Window, 1, 2, 3, 4), 2010);
  EXPECT_EQ(cv_procCall(w3, CvProcKind::Window, 1, 2, 3, -4), 3002);
  EXPECT_EQ(cv_procCall(d, CvProcKind::Window, 1, 2, 3, 4), 0);  // a dialog procedure is not a window's
  EXPECT_EQ(cv_procCall(d, CvProcKind::Dialog, 1, 2, 3, 4), 2010);
  uint32_t t = cv_procTimer(tick);
  EXPECT_EQ(cv_procKind(t), CvProcKind::Timer);
  // A timer procedure returns nothing, so the call yields zero.
  EXPECT_EQ(cv_procCall(t, CvProcKind::Timer, 0, 0, 0, 0), 0);
  EXPECT_EQ(cv_procGet(t, CvProcKind::Window), nullptr);
  for (uint32_t bad : {0u, 0x100u, 0x0EFFFFFFu, kCvProcFirst + 100000, 0x10000000u}) {
    EXPECT_EQ(cv_procKind(bad), CvProcKind{});
    EXPECT_EQ(cv_procCall(bad, CvProcKind::Window, 0, 0, 0, 0), 0);
  }
  EXPECT_EQ(cv_procWindow(nullptr), 0u);
}

}  // namespace
