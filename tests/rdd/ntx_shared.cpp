// Shared use of indexed tables by several processes: writers append and replace keys
// with both orders open while readers seek and walk the key order; no key is lost or
// entered twice, no reader meets a broken page or misses a record, and the files are
// sound trees afterwards. A process that waits for an index lock sleeps.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_tree.h"
#include "rdd/ntx_walk.h"
#include "tests/rdd/mp_support.h"

namespace {

using mptest::Folder;

// The walker's report on an order file.
ntx::WalkReport walk(const std::string& name) {
  ntx::WalkReport report;
  CvDbFile* f = nullptr;
  EXPECT_EQ(cv_dbOpen(name.c_str(), CV_DB_READ, &f), 0) << name;
  if (!f) return report;
  ntx::Tree tree;
  EXPECT_EQ(tree.open(f), ntx::Status::Ok) << name;
  EXPECT_FALSE(tree.pending()) << name;
  EXPECT_EQ(ntx::Walker::walk(tree, &report), ntx::Status::Ok) << name << ": " << (report.problem ? report.problem : "");
  cv_dbClose(f);
  return report;
}

TEST(NtxShared, WritersAndReadersAtOnce) {
  Folder dir;
  constexpr int kFixed = 300, kWriters = 3, kEach = 400;
  ASSERT_EQ(mptest::run(dir.path, mptest::prg("make.prg"), {"t", std::to_string(kFixed)}), 0);
  std::vector<mptest::Run> writers, readers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(mptest::start(dir.path, mptest::prg("writer.prg"), {"t", std::string(1, char('A' + w)), std::to_string(kEach)}));
  for (int r = 0; r < 2; ++r)
    readers.push_back(mptest::start(dir.path, mptest::prg("reader.prg"), {"t", std::to_string(kFixed), "12"}));
  for (mptest::Run& w : writers) {
    std::string out;
    EXPECT_EQ(mptest::finish(w, &out), 0) << out;
    EXPECT_EQ(out, "done");
  }
  for (mptest::Run& r : readers) {
    std::string out;
    EXPECT_EQ(mptest::finish(r, &out), 0) << out;
    EXPECT_EQ(out, "ok 12");
  }
  const int total = kFixed + kWriters * kEach;
  std::string out;
  EXPECT_EQ(mptest::run(dir.path, mptest::prg("verify.prg"), {"t"}, &out), 0);
  EXPECT_EQ(out, "ok " + std::to_string(total));
  EXPECT_EQ(walk(dir.file("t_k.ntx")).keys, static_cast<uint64_t>(total));
  EXPECT_EQ(walk(dir.file("t_n.ntx")).keys, static_cast<uint64_t>(total));
}

// A search waits while a peer holds the table lock (and with it the index lock), and
// sleeps while it waits: its processor time stays far below the time it waited.
TEST(NtxShared, WaitingForTheIndexLockSleeps) {
  Folder dir;
  ASSERT_EQ(mptest::run(dir.path, mptest::prg("make.prg"), {"t", "20"}), 0);
  mptest::Run holder = mptest::start(dir.path, mptest::prg("holder.prg"), {"t", "1.5"});
  struct stat st;
  for (int i = 0; i < 500 && ::stat(dir.file("held").c_str(), &st) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(::stat(dir.file("held").c_str(), &st), 0) << "the holder never got the lock";
  const auto started = std::chrono::steady_clock::now();
  mptest::Run seeker = mptest::start(dir.path, mptest::prg("seeker.prg"), {"t"});
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(seeker.outFd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(seeker.outFd);
  int status = 0;
  rusage usage{};
  ::wait4(seeker.pid, &status, 0, &usage);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  EXPECT_EQ(text, "found");
  EXPECT_GT(waited, 0.5) << "the seek did not wait for the holder";
  EXPECT_LT(cpu, waited / 4) << "the seek spun while it waited";
  std::string out;
  EXPECT_EQ(mptest::finish(holder, &out), 0);
  EXPECT_EQ(out, "held");
}

}  // namespace
