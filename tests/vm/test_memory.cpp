// The memory manager: statistics, the block list with the allocating procedure, guards
// and the fatal errors of misuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/trace.h"

namespace {

struct Listed {
  long number;
  size_t size;
  std::string procedure;
  int line;
};

std::vector<Listed> listBlocks() {
  std::vector<Listed> out;
  cv_xeachBlock(
      [](long number, size_t size, const char* procedure, int line, void* cargo) {
        static_cast<std::vector<Listed>*>(cargo)->push_back({number, size, procedure, line});
      },
      &out);
  return out;
}

TEST(Memory, AllocateAndFreeRestoresCountsAndKeepsPeaks) {
  const CvMemoryStats before = cv_xstats();
  void* block = cv_xgrab(10);
  const CvMemoryStats during = cv_xstats();
  EXPECT_EQ(during.blocks, before.blocks + 1);
  EXPECT_EQ(during.bytes, before.bytes + 10);
  EXPECT_GE(during.peakBlocks, during.blocks);
  EXPECT_GE(during.peakBytes, during.bytes);
  EXPECT_EQ(cv_xsize(block), 10u);
  cv_xfree(block);
  const CvMemoryStats after = cv_xstats();
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.peakBlocks, during.peakBlocks);
  EXPECT_EQ(after.peakBytes, during.peakBytes);
}

TEST(Memory, ReallocKeepsContentsOrderAndCountsTheDifference) {
  const CvMemoryStats before = cv_xstats();
  char* first = static_cast<char*>(cv_xgrab(4));
  char* second = static_cast<char*>(cv_xgrab(8));
  char* third = static_cast<char*>(cv_xgrab(2));
  std::memcpy(second, "abcdefgh", 8);

  second = static_cast<char*>(cv_xrealloc(second, 100000));  // large enough to move
  EXPECT_EQ(std::memcmp(second, "abcdefgh", 8), 0);
  EXPECT_EQ(cv_xsize(second), 100000u);
  EXPECT_EQ(cv_xstats().bytes, before.bytes + 4 + 100000 + 2);

  // The list keeps allocation order through the move: the links were repaired.
  std::vector<Listed> blocks = listBlocks();
  ASSERT_GE(blocks.size(), 3u);
  const size_t n = blocks.size();
  EXPECT_EQ(blocks[n - 3].size, 4u);
  EXPECT_EQ(blocks[n - 2].size, 100000u);
  EXPECT_EQ(blocks[n - 1].size, 2u);
  EXPECT_EQ(blocks[n - 1].number, static_cast<long>(n));

  second = static_cast<char*>(cv_xrealloc(second, 3));
  EXPECT_EQ(std::memcmp(second, "abc", 3), 0);
  cv_xfree(first);
  cv_xfree(second);
  cv_xfree(third);
  EXPECT_EQ(cv_xstats().bytes, before.bytes);
  EXPECT_EQ(cv_xstats().blocks, before.blocks);
}

// Growing and shrinking through every storage size: in place while it fits, moved to
// a bigger or a heap block otherwise. The contents, the place in the list, the counts
// and the trailer guard (checked again by the next resize and the free) come through.
TEST(Memory, ResizeThroughEverySizeKeepsContentsPlaceAndCounts) {
  const CvMemoryStats before = cv_xstats();
  char* first = static_cast<char*>(cv_xgrab(3));
  char* block = static_cast<char*>(cv_xgrab(1));
  char* last = static_cast<char*>(cv_xgrab(5));
  block[0] = 'a';
  size_t size = 1;
  const size_t sizes[] = {2, 11, 12, 13, 27, 28, 29, 500, 923, 924, 925, 3000, 20, 1, 0, 924, 925, 40};
  for (size_t next : sizes) {
    block = static_cast<char*>(cv_xrealloc(block, next));
    for (size_t i = size; i < next; ++i) block[i] = static_cast<char>('a' + i % 26);
    size = next;
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], static_cast<char>('a' + i % 26)) << "size " << size << " at " << i;
    EXPECT_EQ(cv_xsize(block), size);
    EXPECT_EQ(cv_xstats().bytes, before.bytes + 3 + static_cast<long>(size) + 5);
    EXPECT_EQ(cv_xstats().blocks, before.blocks + 3);
    std::vector<Listed> blocks = listBlocks();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[blocks.size() - 3].size, 3u);
    EXPECT_EQ(blocks[blocks.size() - 2].size, size);
    EXPECT_EQ(blocks[blocks.size() - 1].size, 5u);
  }
  cv_xfree(first);
  cv_xfree(block);
  cv_xfree(last);
  EXPECT_EQ(cv_xstats().bytes, before.bytes);
  EXPECT_EQ(cv_xstats().blocks, before.blocks);
}

// Freed storage serves later blocks: many rounds of blocks of mixed sizes, freed in
// another order than allocated, never overlap and keep their own bytes.
TEST(Memory, ReusedStorageNeverOverlaps) {
  const CvMemoryStats before = cv_xstats();
  std::vector<std::pair<unsigned char*, size_t>> live;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 2000; ++round) {
    const size_t size = next() % 1200;
    auto* block = static_cast<unsigned char*>(cv_xgrab(size));
    std::memset(block, round & 0xFF, size);
    live.emplace_back(block, size);
    if (live.size() > 50) {
      const size_t victim = next() % live.size();
      auto [p, n] = live[victim];
      const unsigned char mark = n ? p[0] : 0;
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], mark);
      cv_xfree(p);
      live.erase(live.begin() + static_cast<long>(victim));
    }
  }
  for (auto [p, n] : live) {
    for (size_t i = 1; i < n; ++i) ASSERT_EQ(p[i], p[0]);
    cv_xfree(p);
  }
  EXPECT_EQ(cv_xstats().bytes, before.bytes);
  EXPECT_EQ(cv_xstats().blocks, before.blocks);
}

// Copies of every length up to past the in-line widths move exactly those bytes, from
// any alignment, and touch nothing beyond them.
TEST(Memory, CopyMovesExactlyTheCountedBytes) {
  char source[64], dest[64];
  for (int i = 0; i < 64; ++i) source[i] = static_cast<char>('A' + i);
  for (size_t offset = 0; offset < 3; ++offset) {
    for (size_t count = 0; count <= 40; ++count) {
      std::memset(dest, '#', sizeof dest);
      cv_xcopy(dest + offset, source + 2 * offset + 1, count);
      for (size_t i = 0; i < sizeof dest; ++i) {
        const char want = (i >= offset && i < offset + count) ? source[2 * offset + 1 + (i - offset)] : '#';
        ASSERT_EQ(dest[i], want) << "count " << count << " offset " << offset << " byte " << i;
      }
    }
  }
}

TEST(Memory, StrdupAddsTheTerminatorAndKeepsEmbeddedNul) {
  char* copy = cv_xstrdup("a\0b", 3);
  EXPECT_EQ(cv_xsize(copy), 4u);
  EXPECT_EQ(std::memcmp(copy, "a\0b\0", 4), 0);
  cv_xfree(copy);
}

TEST(Memory, AllocWithoutFatalReportsExhaustion) {
  EXPECT_EQ(cv_xalloc(size_t{1} << 40), nullptr);  // more than the 32-bit size field holds
  void* block = cv_xalloc(16);
  ASSERT_NE(block, nullptr);
  cv_xfree(block);
}

// A leaked block is listed with its size and the procedure and line that were running.
class MemoryLeakData : public ::testing::Test {
 protected:
  void SetUp() override { cv_stackInit(); }
  void TearDown() override {
    cv_stackTrimTo(0);
    cv_stack.base = cv_stack.items;
    cv_stackRelease();
  }

  // Opens a frame for symbol and sets its current line.
  void openFrame(CvSymbol* symbol, uint16_t line) {
    cv_stackPushSymbol(symbol);
    cv_stackPushNil();
    CvFrameSave save;
    CvItem* frame = cv_frameEnter(&save, 0);
    frame->item.asSymbol.lineno = line;
  }
};

TEST_F(MemoryLeakData, BlockRecordsTheRunningProcedureAndLine) {
  CvSymbol bottom{"BOTTOM", CV_FS_PUBLIC, {nullptr}, nullptr};
  CvSymbol leaker{"LEAKER", CV_FS_PUBLIC, {nullptr}, nullptr};

  openFrame(&bottom, 7);  // the bottom frame: nothing is recorded yet
  void* early = cv_xgrab(3);
  openFrame(&leaker, 42);
  void* leaked = cv_xgrab(24);

  std::vector<Listed> blocks = listBlocks();
  ASSERT_GE(blocks.size(), 2u);
  const Listed& a = blocks[blocks.size() - 2];
  const Listed& b = blocks[blocks.size() - 1];
  EXPECT_EQ(a.size, 3u);
  EXPECT_EQ(a.procedure, "");
  EXPECT_EQ(a.line, 0);
  EXPECT_EQ(b.size, 24u);
  EXPECT_EQ(b.procedure, "LEAKER");
  EXPECT_EQ(b.line, 42);
  EXPECT_EQ(b.number, static_cast<long>(blocks.size()));

  cv_xfree(early);
  cv_xfree(leaked);
}

TEST_F(MemoryLeakData, LongProcedureNamesAreCutTo65Characters) {
  CvSymbol bottom{"BOTTOM", CV_FS_PUBLIC, {nullptr}, nullptr};
  const std::string longName(80, 'N');
  CvSymbol named{longName.c_str(), CV_FS_PUBLIC, {nullptr}, nullptr};
  openFrame(&bottom, 0);
  openFrame(&named, 1);
  void* block = cv_xgrab(1);
  std::vector<Listed> blocks = listBlocks();
  EXPECT_EQ(blocks.back().procedure, std::string(65, 'N'));
  cv_xfree(block);
}

// A procedure name may itself live in a block. Once that block is freed, another name
// written at the same address (the freed storage serves the next block of its size) is
// recorded as it is, not as the name the address held before; likewise after a resize
// moves or keeps the block. Small and large name blocks, one procedure or several.
TEST_F(MemoryLeakData, NameInAFreedBlockIsNotRecordedForItsSuccessor) {
  // A name in a block of `size` bytes: size - 1 letters and its terminator.
  const auto filledName = [](size_t size, char letter) {
    char* name = static_cast<char*>(cv_xgrab(size));
    std::memset(name, letter, size - 1);
    name[size - 1] = '\0';
    return name;
  };
  CvSymbol bottom{"BOTTOM", CV_FS_PUBLIC, {nullptr}, nullptr};
  openFrame(&bottom, 0);
  for (size_t size : {size_t{8}, size_t{40}, size_t{2000}}) {
    for (int others = 0; others <= 5; ++others) {
      char* name = filledName(size, 'A');
      CvSymbol first{name, CV_FS_PUBLIC, {nullptr}, nullptr};
      openFrame(&first, 1);
      void* a = cv_xgrab(1);
      // Other procedures between: the name must be forgotten whichever entry holds it.
      std::vector<std::string> names;
      std::vector<CvSymbol> symbols;
      names.reserve(static_cast<size_t>(others));
      symbols.reserve(static_cast<size_t>(others));
      std::vector<void*> between;
      for (int i = 0; i < others; ++i) {
        names.push_back("OTHER" + std::to_string(i));
        symbols.push_back(CvSymbol{names.back().c_str(), CV_FS_PUBLIC, {nullptr}, nullptr});
        openFrame(&symbols.back(), 2);
        between.push_back(cv_xgrab(1));
      }
      EXPECT_EQ(listBlocks()[listBlocks().size() - 1 - static_cast<size_t>(others)].procedure,
                std::string(std::min<size_t>(size - 1, 65), 'A'));
      first.name = "PLAIN";  // the open frame must not name freed memory
      cv_xfree(name);
      char* successor = filledName(size, 'B');
      CvSymbol second{successor, CV_FS_PUBLIC, {nullptr}, nullptr};
      openFrame(&second, 3);
      void* b = cv_xgrab(1);
      EXPECT_EQ(listBlocks().back().procedure, std::string(std::min<size_t>(size - 1, 65), 'B'))
          << "name block of " << size << " bytes, " << others << " other procedures";
      // Rewritten in place after a resize: recorded as it reads now.
      successor = static_cast<char*>(cv_xrealloc(successor, size + 1));
      successor[0] = 'C';
      second.name = successor;
      void* c = cv_xgrab(1);
      EXPECT_EQ(listBlocks().back().procedure.substr(0, 2), "CB");
      cv_xfree(c);
      cv_xfree(b);
      cv_xfree(successor);
      for (void* p : between) cv_xfree(p);
      cv_xfree(a);
      cv_stackTrimTo(0);  // back to the bottom frame alone
      cv_stack.base = cv_stack.items;
      openFrame(&bottom, 0);
    }
  }
}

TEST_F(MemoryLeakData, SlotsAllocatedWhileTheStackGrowsAreRecordedSafely) {
  // Growing moves the slot array while its new slot items are allocated; the frame
  // pointer is stale meanwhile and must not be followed.
  CvSymbol bottom{"BOTTOM", CV_FS_PUBLIC, {nullptr}, nullptr};
  CvSymbol grower{"GROWER", CV_FS_PUBLIC, {nullptr}, nullptr};
  openFrame(&bottom, 0);
  openFrame(&grower, 5);
  const uint32_t slots = cv_stack.allocated;
  while (cv_stack.allocated < slots + 200) cv_stackPushNil();
  void* block = cv_xgrab(2);
  EXPECT_EQ(listBlocks().back().procedure, "GROWER");
  cv_xfree(block);
}

TEST(MemoryTracePosition, WhileTracingAtDebugLevelTheTracePositionIsRecorded) {
  // The trace level is read once per process: the check runs in a child started with it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("CV_TR_LEVEL", "CV_TR_DEBUG", 1);
  EXPECT_EXIT(
      {
        cv_traceSetPosition("source.prg", 77, CV_TR_DEBUG);
        void* block = cv_xgrab(5);
        const Listed last = listBlocks().back();
        cv_xfree(block);
        std::exit(last.procedure == "source.prg" && last.line == 77 && last.size == 5 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  unsetenv("CV_TR_LEVEL");
}

// ---- misuse is fatal: the error's text goes to the error output, exit code 1 ----

struct FatalCase {
  const char* name;
  void (*run)();
  const char* message;
};
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

void overrunThenFree() {
  char* block = static_cast<char*>(cv_xgrab(10));
  block[10] = 'x';
  cv_xfree(block);
}
void overrunThenRealloc() {
  char* block = static_cast<char*>(cv_xgrab(10));
  block[10] = 'x';
  cv_xrealloc(block, 20);
}
void freeNull() { cv_xfree(nullptr); }
void reallocNull() { cv_xrealloc(nullptr, 4); }
void freeForeign() {
  static char foreign[256] = {};
  cv_xfree(foreign + 128);
}
void reallocForeign() {
  static char foreign[256] = {};
  cv_xrealloc(foreign + 128, 4);
}
#if !defined(__SANITIZE_ADDRESS__)
void freeTwice() {
  void* block = cv_xgrab(1000);  // large: the second free still finds the poisoned header
  cv_xfree(block);
  cv_xfree(block);
}
#endif
void grabTooMuch() { cv_xgrab(size_t{1} << 40); }
void reallocTooMuch() { cv_xrealloc(cv_xgrab(1), size_t{1} << 40); }

class MemoryFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(MemoryFatal, EndsTheProcessWithTheErrorText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GetParam().run(), ::testing::ExitedWithCode(1), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, MemoryFatal,
    ::testing::Values(FatalCase{"OverrunFree", overrunThenFree, "9022.*Memory buffer overflow"},
                      FatalCase{"OverrunRealloc", overrunThenRealloc, "9022.*Memory buffer overflow"},
                      FatalCase{"FreeNull", freeNull, "9011.*cv_xfree called with a NULL pointer"},
                      FatalCase{"ReallocNull", reallocNull, "9007.*cv_xrealloc called with a NULL pointer"},
                      FatalCase{"FreeForeign", freeForeign, "9010.*cv_xfree called with an invalid pointer"},
                      FatalCase{"ReallocForeign", reallocForeign, "9008.*cv_xrealloc called with an invalid pointer"},
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer stops the second free itself
                      FatalCase{"FreeTwice", freeTwice, "9010.*cv_xfree called with an invalid pointer"},
#endif
                      FatalCase{"GrabTooMuch", grabTooMuch, "9006.*cv_xgrab can't allocate memory"},
                      FatalCase{"ReallocTooMuch", reallocTooMuch, "9009.*cv_xrealloc can't reallocate memory"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

}  // namespace
