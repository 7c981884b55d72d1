// Shared use by several processes: concurrent appenders (with memo texts) lose and
// duplicate nothing and the header's count never goes down; locks held by one process
// keep the others out; an exclusive open refuses the others (NETERR).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "rdd/fileio.h"
#include "tests/rdd/dbfread.h"
#include "tests/rdd/mp_support.h"

namespace {

using mptest::Folder;

TEST(SharedUse, ConcurrentAppendersLoseAndDuplicateNothing) {
  Folder dir;
  ASSERT_EQ(mptest::run(dir.path, mptest::prg("shared.prg"), {"t", "0"}), 0);
  constexpr int kWriters = 4, kEach = 200;
  std::vector<mptest::Run> runs;
  for (int w = 0; w < kWriters; ++w)
    runs.push_back(mptest::start(dir.path, mptest::prg("appender.prg"), {"t", "p" + std::to_string(w), std::to_string(kEach)}));

  // While they run: the header's count only grows and never counts a record the file
  // does not hold yet.
  const std::string table = dir.file("t.dbf");
  uint32_t last = 0;
  int samples = 0, backwards = 0, ahead = 0;
  for (bool running = true; running;) {
    running = false;
    for (mptest::Run& r : runs) {
      int status;
      if (r.pid > 0 && ::waitpid(r.pid, &status, WNOHANG) == 0) running = true;
    }
    const dbftest::Table t = dbftest::read(table);
    if (t.bytes.size() >= 32) {
      ++samples;
      if (t.count < last) ++backwards;
      if (t.count > t.present) ++ahead;
      last = t.count;
    }
  }
  for (mptest::Run& r : runs) {
    std::string out;
    EXPECT_EQ(mptest::finish(r, &out), 0) << out;
  }
  EXPECT_GT(samples, 0);
  EXPECT_EQ(backwards, 0) << "the header's count went down";
  EXPECT_EQ(ahead, 0) << "the header counted records not yet in the file";

  const dbftest::Table t = dbftest::read(table);
  ASSERT_EQ(t.error, "");
  EXPECT_EQ(t.count, static_cast<uint32_t>(kWriters * kEach));
  EXPECT_EQ(t.present, t.count);
  std::map<std::pair<std::string, long>, int> seen;
  std::vector<std::pair<uint32_t, uint32_t>> blocks;  // first block, blocks taken
  for (uint32_t n = 1; n <= t.count; ++n) {
    const std::string who = dbftest::Table::trim(t.raw(n, "WHO"));
    const long seq = t.number(n, "SEQ");
    ++seen[{who, seq}];
    char tag[16];
    std::snprintf(tag, sizeof tag, "%s%06ld", who.c_str(), seq);
    std::string want;
    for (long k = 0; k < 1 + seq % 97; ++k) want += tag;
    EXPECT_EQ(t.memoText(n, "NOTE"), want) << "record " << n;
    blocks.push_back({t.block(n, "NOTE"), static_cast<uint32_t>((want.size() + 2 + 511) / 512)});
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kEach));
  for (const auto& [key, times] : seen) {
    EXPECT_EQ(times, 1) << key.first << key.second;
  }
  std::sort(blocks.begin(), blocks.end());
  for (size_t i = 1; i < blocks.size(); ++i)
    EXPECT_GE(blocks[i].first, blocks[i - 1].first + blocks[i - 1].second) << "two memo texts share a block";
}

// The locks a peer process holds, as another process's attempts see them.
TEST(SharedUse, LocksOfOneProcessKeepTheOthersOut) {
  Folder dir;
  ASSERT_EQ(mptest::run(dir.path, mptest::prg("shared.prg"), {"t", "3"}), 0);
  const std::string table = dir.file("t.dbf");
  struct Case {
    const char* what;
    uint64_t start, length;  // the range this process holds; 0: none
    bool exclusive;
    const char* expected;
  } cases[] = {
      {"no lock", 0, 0, false, "open done\nrlock 1 granted\ndbrlock 2 granted\nflock granted\nappend done as 4\n"},
      {"record 1", 1000000001, 1, false, "open done\nrlock 1 refused\ndbrlock 2 granted\nflock refused\nappend done as 5\n"},
      {"the table", 1000000001, 1000000000, false,
       "open done\nrlock 1 refused\ndbrlock 2 refused\nflock refused\nappend refused\n"},
      {"the next record", 1000000006, 1, false,
       "open done\nrlock 1 granted\ndbrlock 2 granted\nflock refused\nappend refused\n"},
      {"an exclusive open", 0, 0, true, "open refused\n"},
  };
  for (const Case& c : cases) {
    CvDbFile* f = nullptr;
    ASSERT_EQ(cv_dbOpen(table.c_str(), c.exclusive ? CV_DB_WRITE : CV_DB_WRITE | CV_DB_SHARED, &f), 0) << c.what;
    if (c.length) {
      ASSERT_EQ(cv_dbLock(f, c.start, c.length, true), 0) << c.what;
    }
    std::string out;
    EXPECT_EQ(mptest::run(dir.path, mptest::prg("locker.prg"), {"t"}, &out), 0) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
    cv_dbClose(f);
  }
}

}  // namespace
