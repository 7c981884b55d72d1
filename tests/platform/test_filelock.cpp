// Share modes and byte-range locks: conflicts between two opens of one process and
// between two processes, the handle's own list of ranges.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/filelock.h"

namespace {

// Each test works on its own temporary file, which already exists when the test body starts and is
// removed afterwards.
class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvlockXXXXXX";
    int fd = ::mkstemp(templ);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // mkstemp writes the generated name into templ, so the name can only be taken after the call.
    name_ = templ;
  }
  void TearDown() override { ::unlink(name_.c_str()); }

  // Access 0 reads, 1 writes and 2 does both. The error code is passed on only when the caller
  // asks for it.
  int open(int access, CvShare share, int* error = nullptr) {
    int e = 0;
    int fd = cv_fileOpen(name_.c_str(), access, share, false, false, false, false, &e);
    if (error) *error = e;
    return fd;
  }

  // Runs fn in a child process and answers its exit code.
  template <class F>
  static int inChild(F fn) {
    pid_t pid = ::fork();
    // _exit keeps the child from running the test program's exit handlers or flushing its copied
    // output buffers. Only the exit code comes back, so checks inside fn must be expressed as a
    // number.
    if (pid == 0) ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 99 stands for a child that did not exit normally and differs from the codes the tests
    // return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }

  std::string name_;
};

TEST_F(FileLockTest, ShareModesAgainstASecondOpen) {
  // Conflicts are checked both ways: the second access against the first share mode, and the
  // second share mode against the first access. After DenyWrite a reader (0) is admitted and a
  // writer (2) is not; in the last row the second open only reads, but denies writing while a
  // writer is there.
  struct Case {
    int firstAccess;
    CvShare firstShare;
    int secondAccess;
    CvShare secondShare;
    bool allowed;
  } cases[] = {
      {2, CvShare::Exclusive, 0, CvShare::DenyNone, false},
      {0, CvShare::DenyNone, 2, CvShare::Exclusive, false},  // an exclusive open after a reader
      {2, CvShare::DenyWrite, 0, CvShare::DenyNone, true},
      {2, CvShare::DenyWrite, 2, CvShare::DenyNone, false},
      {0, CvShare::DenyRead, 0, CvShare::DenyNone, false},
      {0, CvShare::DenyRead, 1, CvShare::DenyNone, true},
      {2, CvShare::DenyNone, 2, CvShare::DenyNone, true},
      {2, CvShare::Compat, 2, CvShare::Compat, true},
      {2, CvShare::DenyNone, 0, CvShare::DenyWrite, false},  // denying writers while one writes
  };
  for (const Case& c : cases) {
    int first = open(c.firstAccess, c.firstShare);
    ASSERT_GE(first, 0);
    int error = 0;
    int second = open(c.secondAccess, c.secondShare, &error);
    EXPECT_EQ(second >= 0, c.allowed) << static_cast<int>(c.firstShare) << " then " << static_cast<int>(c.secondShare);
    if (second >= 0)
      cv_fileClose(second);
    else
      EXPECT_EQ(error, EACCES);
    cv_fileClose(first);
    // Closing gives the file free again.
    int again = open(2, CvShare::Exclusive);
    // An exclusive open succeeds only when nobody else holds the file, so this also shows that a
    // refused second open left nothing behind.
    EXPECT_GE(again, 0);
    cv_fileClose(again);
  }
}

TEST_F(FileLockTest, ExclusiveOpenExcludesOtherProcesses) {
  int fd = open(2, CvShare::Exclusive);
  ASSERT_GE(fd, 0);
  const std::string name = name_;
  int code = inChild([&] {
    int e = 0;
    int other = cv_fileOpen(name.c_str(), 0, CvShare::DenyNone, false, false, false, false, &e);
    return other < 0 && e == EACCES ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  // inChild has waited for the child, so the descriptor copy it inherited is gone and this close
  // really ends the hold.
  cv_fileClose(fd);
  code = inChild([&] {
    int e = 0;
    int other = cv_fileOpen(name.c_str(), 0, CvShare::DenyNone, false, false, false, false, &e);
    return other >= 0 ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(FileLockTest, TruncatingCreateDoesNotEmptyADeniedFile) {
  FILE* f = std::fopen(name_.c_str(), "w");
  std::fputs("keep", f);
  std::fclose(f);
  int fd = open(2, CvShare::Exclusive);
  ASSERT_GE(fd, 0);
  int e = 0;
  // The share check has to come before the truncation. Truncating as part of the open itself would
  // empty the file even though the open is then refused.
  EXPECT_LT(cv_fileOpen(name_.c_str(), 2, CvShare::Compat, true, true, false, false, &e), 0);
  EXPECT_EQ(e, EACCES);
  char buffer[8] = {};
  EXPECT_EQ(::pread(fd, buffer, sizeof buffer, 0), 4);
  cv_fileClose(fd);
}

// Plain POSIX record locks belong to the process and would let b take a range held by a. Here a
// holds bytes 100 to 109, so 105 is refused to b and 110 is the first free byte.
TEST_F(FileLockTest, TwoOpensInOneProcessConflict) {
  int a = open(2, CvShare::DenyNone);
  int b = open(2, CvShare::DenyNone);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(cv_fileLock(a, 100, 10, true), 0);
  EXPECT_EQ(cv_fileLock(b, 105, 1, true), EACCES);
  EXPECT_EQ(cv_fileLock(b, 110, 5, true), 0);  // adjacent, no overlap
  EXPECT_EQ(cv_fileLock(a, 100, 10, false), 0);
  EXPECT_EQ(cv_fileLock(b, 105, 1, true), 0);
  cv_fileClose(a);
  cv_fileClose(b);
}

TEST_F(FileLockTest, AHandleKeepsItsRanges) {
  int fd = open(2, CvShare::DenyNone);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(cv_fileLock(fd, 0, 10, true), 0);
  EXPECT_EQ(cv_fileLock(fd, 5, 10, true), EACCES);     // overlaps its own range
  // An unlock must repeat the start and length of an earlier lock; a held range is not split, so 0
  // to 9 stays locked.
  EXPECT_EQ(cv_fileLock(fd, 0, 5, false), EINVAL);     // not the exact range
  EXPECT_EQ(cv_fileLock(fd, 20, 1, false), EINVAL);    // never locked
  EXPECT_EQ(cv_fileLock(fd, 0, 10, false), 0);
  EXPECT_EQ(cv_fileLock(fd, 0, 10, false), EINVAL);    // already unlocked
  EXPECT_EQ(cv_fileLock(fd, 0, 0, true), EINVAL);      // empty range
  EXPECT_EQ(cv_fileLock(fd, CV_LOCK_RESERVED, 1, true), EINVAL);
  // 64-bit offsets: beyond 4 GiB.
  EXPECT_EQ(cv_fileLock(fd, 0x100000000ull, 1, true), 0);
  EXPECT_EQ(cv_fileLock(fd, 0x100000000ull, 1, false), 0);
  cv_fileClose(fd);
  // The closed handle is no longer known, so both locking and closing it again give EBADF.
  EXPECT_EQ(cv_fileLock(fd, 0, 1, true), EBADF);
  EXPECT_EQ(cv_fileClose(fd), EBADF);
}

TEST_F(FileLockTest, LocksHeldAcrossProcesses) {
  int fd = open(2, CvShare::DenyNone);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(cv_fileLock(fd, 1000000000ull, 1, true), 0);
  const std::string name = name_;
  // Exit code 0 means the lock was refused with EACCES, 1 any other result including success, and
  // 2 that the file could not be opened. The file is empty, so the locked byte need not exist.
  auto tryLock = [&] {
    int e = 0;
    int other = cv_fileOpen(name.c_str(), 2, CvShare::DenyNone, false, false, false, false, &e);
    if (other < 0) return 2;
    return cv_fileLock(other, 1000000000ull, 1, true) == EACCES ? 0 : 1;
  };
  EXPECT_EQ(inChild(tryLock), 0);  // refused while held
  ASSERT_EQ(cv_fileLock(fd, 1000000000ull, 1, false), 0);
  EXPECT_EQ(inChild(tryLock), 1);  // granted once released
  cv_fileClose(fd);
}

TEST_F(FileLockTest, ReadOnlyOpensStillLockAndRefuseWrites) {
  int reader = open(0, CvShare::DenyNone);
  int writer = open(2, CvShare::DenyNone);
  ASSERT_GE(reader, 0);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(cv_fileAccess(reader), 0);
  // POSIX gives a write lock only on a descriptor opened for writing, yet a handle asked for with
  // access 0 must still be able to shut out the writer.
  EXPECT_EQ(cv_fileLock(reader, 0, 1, true), 0);
  EXPECT_EQ(cv_fileLock(writer, 0, 1, true), EACCES);
  cv_fileClose(reader);
  cv_fileClose(writer);
}

// On POSIX a read-only open of a directory succeeds, so the refusal needs a check of its own.
TEST_F(FileLockTest, FoldersAreNotOpened) {
  int e = 0;
  EXPECT_LT(cv_fileOpen("/tmp", 0, CvShare::DenyNone, false, false, false, false, &e), 0);
  EXPECT_EQ(e, EISDIR);
}

}  // namespace
