// The database file layer: positioned transfers, share modes, locks, removal of files
// in use, and the fault table (short, failed and crashing writes).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "rdd/fileio.h"

namespace {

// Gives a test its own directory and one file name in it. TearDown can remove the directory only
// when t.dat was the sole file left there, so a test that makes others must delete them.
class DbIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvdbioXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    name_ = dir_ + "/t.dat";
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT skips its own removal of the fault, and the next test
    // would inherit it without this call.
    cv_dbFaultRemove();
    ::unlink(name_.c_str());
    ::rmdir(dir_.c_str());
  }
  std::string contents() const {
    std::ifstream in(name_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  CvDbFile* create() {
    CvDbFile* f = nullptr;
    EXPECT_EQ(cv_dbOpen(name_.c_str(), CV_DB_CREATE | CV_DB_WRITE, &f), 0);
    return f;
  }
  std::string dir_, name_;
};

TEST_F(DbIoTest, PositionedTransfers) {
  CvDbFile* f = create();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(cv_dbWriteAll(f, "abcdef", 6, 0), 0);
  EXPECT_EQ(cv_dbWriteAll(f, "XY", 2, 2), 0);
  char buffer[8] = {};
  size_t done = 0;
  // The file now holds abXYef, so 8 bytes asked for at offset 4 yield ef. cv_dbReadAll takes the
  // same shortfall as an error.
  EXPECT_EQ(cv_dbRead(f, buffer, 8, 4, &done), 0);
  EXPECT_EQ(done, 2u);  // short at the end of the file, no error
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(cv_dbReadAll(f, buffer, 8, 4), EIO);
  uint64_t size = 0;
  EXPECT_EQ(cv_dbTruncate(f, 3), 0);
  EXPECT_EQ(cv_dbSize(f, &size), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(cv_dbSync(f), 0);
  EXPECT_EQ(cv_dbClose(f), 0);
  EXPECT_EQ(contents(), "abX");
}

TEST_F(DbIoTest, ExclusiveAndSharedOpens) {
  CvDbFile* f = create();
  cv_dbClose(f);
  CvDbFile *a = nullptr, *b = nullptr;
  ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_WRITE, &a), 0);
  // The first open lacks CV_DB_SHARED, so it excludes the second even though that one offers to
  // share.
  EXPECT_EQ(cv_dbOpen(name_.c_str(), CV_DB_WRITE | CV_DB_SHARED, &b), EACCES);
  EXPECT_EQ(cv_dbRemove(name_.c_str()), EBUSY);  // held: never unlinked under an open
  cv_dbClose(a);
  ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_WRITE | CV_DB_SHARED, &a), 0);
  ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_SHARED, &b), 0);
  // Two opens of one process exclude each other's ranges as two processes do.
  EXPECT_EQ(cv_dbLock(a, 1000000001, 1, true), 0);
  EXPECT_EQ(cv_dbLock(b, 1000000001, 1, true), EACCES);
  EXPECT_EQ(cv_dbLock(a, 1000000001, 1, false), 0);
  EXPECT_EQ(cv_dbLock(b, 1000000001, 1, true), 0);
  std::string other = dir_ + "/u.dat";
  EXPECT_EQ(cv_dbRename(name_.c_str(), other.c_str()), EBUSY);
  cv_dbClose(a);
  cv_dbClose(b);
  EXPECT_EQ(cv_dbRemove(name_.c_str()), 0);
  EXPECT_EQ(cv_dbRemove(name_.c_str()), ENOENT);
}

TEST_F(DbIoTest, FaultsAtTheNthWrite) {
  struct Case {
    CvDbFault::Kind kind;
    uint32_t keep;
    int error;
    std::string left;
  } cases[] = {
      {CvDbFault::Kind::Short, 2, ENOSPC, "aaaa" "bb"},
      {CvDbFault::Kind::Short, 0, ENOSPC, "aaaa"},
      {CvDbFault::Kind::Fail, 3, EIO, "aaaa"},
  };
  for (const Case& c : cases) {
    CvDbFault fault;
    fault.kind = c.kind;
    // Write 1 (aaaa) passes and write 2 (bbbb) meets the fault. A Short fault lets keep bytes
    // reach the file, here 2 or 0; a Fail fault lets none through, though keep is 3.
    fault.at = 2;
    fault.keep = c.keep;
    cv_dbFaultInstall(fault);
    CvDbFile* f = create();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(cv_dbWriteAll(f, "aaaa", 4, 0), 0);
    size_t done = 99;
    EXPECT_EQ(cv_dbWrite(f, "bbbb", 4, 4, &done), c.error);
    EXPECT_EQ(done, c.keep < 4 && c.kind == CvDbFault::Kind::Short ? c.keep : 0u);
    EXPECT_TRUE(cv_dbFaultHit());
    EXPECT_EQ(cv_dbWriteAll(f, "cc", 2, 10), 0);  // later writes pass again
    // The failed write counts too: aaaa, bbbb and cc make 3.
    EXPECT_EQ(cv_dbFaultWrites(), 3u);
    cv_dbClose(f);
    // The write of cc at offset 10 made the file longer, so just the leading bytes are compared.
    EXPECT_EQ(contents().substr(0, c.left.size()), c.left);
    cv_dbFaultRemove();
  }
}

TEST_F(DbIoTest, CrashStopsTheProcessAtTheWrite) {
  // The fault ends the process, so a child takes it. The child leaves through _exit, which skips
  // the test runner's exit handling.
  const pid_t pid = ::fork();
  if (pid == 0) {
    CvDbFault fault;
    fault.kind = CvDbFault::Kind::Crash;
    fault.at = 3;
    fault.keep = 1;
    cv_dbFaultInstall(fault);
    CvDbFile* f = nullptr;
    if (cv_dbOpen(name_.c_str(), CV_DB_CREATE | CV_DB_WRITE, &f)) ::_exit(1);
    cv_dbWriteAll(f, "11", 2, 0);
    // A truncate counts as a write: 11 is the first, this the second, and 22 the third, of which
    // one byte lands, giving 112.
    cv_dbTruncate(f, 2);
    cv_dbWriteAll(f, "22", 2, 2);  // the third write: one byte, then the end
    cv_dbWriteAll(f, "33", 2, 4);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), CV_DBFAULT_EXIT);
  EXPECT_EQ(contents(), "112");
}

}  // namespace
