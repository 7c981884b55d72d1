// The file layer: error codes, transfers of every size, seeks, locks through handles,
// temporary files, name splitting and joining, the search of the default directory and
// the search path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/fs.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/startup.h"

namespace {

// Gives each test an empty current directory and default settings, so that short relative names
// and the file search depend on nothing an earlier test left behind.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvfsXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    root_ = templ;
    ASSERT_EQ(::getcwd(saved_, sizeof saved_), saved_);
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    // The default directory is one of the settings, and the search test relies on it being "" at
    // the start.
    cv_setDefaults();
  }
  void TearDown() override {
    // The search path and the setting texts do not belong to the fixture object, so they are
    // released here; otherwise they would outlast the test.
    cv_fsSetSearchPath(nullptr);
    cv_setFreeTexts();
    ASSERT_EQ(::chdir(saved_), 0);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Asks the host directly, so the name must have its exact case. A missing file gives -1, which
  // keeps it apart from an empty one.
  static long sizeOf(const char* name) {
    struct stat st;
    return ::stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  std::string root_;
  char saved_[4096];
};

TEST_F(FsTest, OpenCreateAndTheirErrorCodes) {
  EXPECT_EQ(cv_fsOpen("missing.txt", CV_FO_READ), CV_FS_NONE);
  EXPECT_EQ(cv_fsError(), ENOENT);
  CvFHandle h = cv_fsCreate("New.TXT", CV_FC_NORMAL);
  ASSERT_NE(h, CV_FS_NONE);
  EXPECT_EQ(cv_fsError(), 0);
  EXPECT_EQ(cv_fsWrite(h, "hello", 5), 5u);
  cv_fsClose(h);
  EXPECT_EQ(cv_fsError(), 0);
  // Found again in any case, through either separator.
  h = cv_fsOpen("C:.\\new.txt", CV_FO_READ);
  ASSERT_NE(h, CV_FS_NONE);
  char buffer[8] = {};
  // Eight bytes are asked for and five exist. The zeros left in the buffer end the text for the
  // comparison below.
  EXPECT_EQ(cv_fsRead(h, buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(cv_fsWrite(h, "x", 1), 0u);  // opened for reading only
  EXPECT_EQ(cv_fsError(), EBADF);
  cv_fsClose(h);
  // A failed close reports 6.
  cv_fsClose(h);
  EXPECT_EQ(cv_fsError(), 6);
  // A handle that was not opened here fails in the same way as one closed twice.
  cv_fsClose(12345);
  EXPECT_EQ(cv_fsError(), 6);
  EXPECT_EQ(cv_fsOpen("new.txt", 3), CV_FS_NONE);  // no such access
  EXPECT_EQ(cv_fsOpen(std::string(300, 'n').c_str(), CV_FO_READ), CV_FS_NONE);
  EXPECT_EQ(cv_fsError(), ENAMETOOLONG);
}

TEST_F(FsTest, ReadOnlyAttributeAndExclusiveShare) {
  // The attribute counts when a file is opened, not for the handle that creates it, so new
  // contents can still be written before the first close.
  CvFHandle h = cv_fsCreate("ro.dat", CV_FC_READONLY);
  ASSERT_NE(h, CV_FS_NONE);
  EXPECT_EQ(cv_fsWrite(h, "abc", 3), 3u);  // the creating handle may write
  cv_fsClose(h);
  // The superuser passes the permission bits, so the refusal can be expected only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(cv_fsOpen("ro.dat", CV_FO_READWRITE), CV_FS_NONE);
    EXPECT_EQ(cv_fsError(), EACCES);
  }
  // An exclusive opening shuts out later ones even when they ask for no denial themselves, so the
  // request of the second opener does not decide alone.
  h = cv_fsOpen("ro.dat", CV_FO_READ | CV_FO_EXCLUSIVE);
  ASSERT_NE(h, CV_FS_NONE);
  EXPECT_EQ(cv_fsOpen("ro.dat", CV_FO_READ | CV_FO_DENYNONE), CV_FS_NONE);
  cv_fsClose(h);
}

TEST_F(FsTest, LargeTransfersAreNeverCutToSixteenBits) {
  // The sizes surround 65536: held in sixteen bits, 65536 would become 0 and 65537 would become 1.
  for (uint32_t size : {65535u, 65536u, 65537u, 200000u}) {
    std::vector<char> data(size);
    // The pattern repeats every 26 bytes, and 65536 leaves a remainder of 16 when divided by 26. A
    // block repeated or shifted by 64 KB therefore shows up in the memcmp.
    for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + i % 26);
    CvFHandle h = cv_fsCreate("big.bin", CV_FC_NORMAL);
    ASSERT_NE(h, CV_FS_NONE);
    EXPECT_EQ(cv_fsWrite(h, data.data(), size), size);
    EXPECT_EQ(sizeOf("big.bin"), static_cast<long>(size));
    // Writing left the position at the end, so the read has to start with a rewind.
    EXPECT_EQ(cv_fsSeek(h, 0, CV_FS_SET), 0u);
    // Asking for ten bytes more than exist checks that the read stops at the end of the file and
    // reports the true count.
    std::vector<char> back(size + 10);
    EXPECT_EQ(cv_fsRead(h, back.data(), size + 10), size);
    EXPECT_EQ(std::memcmp(back.data(), data.data(), size), 0);
    EXPECT_TRUE(cv_fsEof(h));
    cv_fsClose(h);
  }
}

TEST_F(FsTest, ACountOfZeroTruncatesOnlyThroughTheShortWrite) {
  CvFHandle h = cv_fsCreate("cut.txt", CV_FC_NORMAL);
  ASSERT_NE(h, CV_FS_NONE);
  cv_fsWrite(h, "0123456789", 10);
  // The position decides where the cut falls: ten bytes are in the file and the short write of
  // zero bytes leaves the first four.
  cv_fsSeek(h, 4, CV_FS_SET);
  // This must run before the short write, while the file still has ten bytes to lose; it leaves
  // both size and position alone.
  EXPECT_EQ(cv_fsWriteLarge(h, "", 0), 0u);
  EXPECT_EQ(sizeOf("cut.txt"), 10);
  EXPECT_EQ(cv_fsWrite(h, "", 0), 0u);
  EXPECT_EQ(cv_fsError(), 0);
  EXPECT_EQ(sizeOf("cut.txt"), 4);
  cv_fsClose(h);
}

TEST_F(FsTest, SeekOrigins) {
  CvFHandle h = cv_fsCreate("seek.txt", CV_FC_NORMAL);
  ASSERT_NE(h, CV_FS_NONE);
  cv_fsWrite(h, "0123456789", 10);
  // The cases form a chain, since each starts at the position the one before left: 3, then 3 + 2 =
  // 5, then 10 - 1 = 9. The refused seek stays at 9, and origin 3 goes to 10. Reordering the rows
  // changes the expected positions.
  struct Case {
    int64_t offset;
    uint16_t origin;
    uint64_t position;
    uint16_t error;
  } cases[] = {
      {3, CV_FS_SET, 3, 0},   {2, CV_FS_RELATIVE, 5, 0}, {-1, CV_FS_END, 9, 0},
      {-1, CV_FS_SET, 9, 25},  // before the start: stays, answers the position
      {0, 3, 10, 0},           // bit 1 wins: from the end
      {-20, CV_FS_END, 0, 25}, // a failed seek answers 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cv_fsSeek(h, c.offset, c.origin), c.position) << c.offset << "/" << c.origin;
    EXPECT_EQ(cv_fsError(), c.error) << c.offset << "/" << c.origin;
  }
  // The last seek failed and answered 0, yet the position is still the 10 reached before it. The
  // answer of a failed seek from the end is therefore not the position.
  EXPECT_EQ(cv_fsTell(h), 10u);
  EXPECT_TRUE(cv_fsEof(h));
  cv_fsSeek(h, 0, CV_FS_SET);
  EXPECT_FALSE(cv_fsEof(h));
  cv_fsClose(h);
}

// Both handles belong to one process, so a lock has to be owned by the handle: a second handle in
// the same program must be refused like a stranger.
TEST_F(FsTest, LocksThroughHandles) {
  CvFHandle a = cv_fsCreate("lock.dbf", CV_FC_NORMAL);
  CvFHandle b = cv_fsOpen("lock.dbf", CV_FO_READWRITE | CV_FO_DENYNONE);
  ASSERT_NE(a, CV_FS_NONE);
  ASSERT_NE(b, CV_FS_NONE);
  // The file is empty and the offset lies far past its end; a range can be locked without any
  // bytes in it.
  EXPECT_TRUE(cv_fsLock(a, 1000000000, 1, CV_FL_LOCK));
  EXPECT_FALSE(cv_fsLock(b, 1000000000, 1, CV_FL_LOCK));
  EXPECT_NE(cv_fsError(), 0);
  EXPECT_FALSE(cv_fsLock(a, 1000000000, 1, 7));  // unknown mode: failure, nothing done
  EXPECT_EQ(cv_fsError(), EINVAL);
  // Still refused, which shows that the call with the unknown mode did not release the lock held
  // through a.
  EXPECT_FALSE(cv_fsLock(b, 1000000000, 1, CV_FL_LOCK));
  EXPECT_TRUE(cv_fsLock(a, 1000000000, 1, CV_FL_UNLOCK));
  EXPECT_TRUE(cv_fsLock(b, 1000000000, 1, CV_FL_LOCK));
  // By now b holds the lock. The commit goes through a, another handle on the same file, and must
  // leave b's lock in place.
  cv_fsCommit(a);
  EXPECT_EQ(cv_fsError(), 0);
  // Commit keeps the locks.
  EXPECT_FALSE(cv_fsLock(a, 1000000000, 1, CV_FL_LOCK));
  cv_fsClose(a);
  cv_fsClose(b);
}

TEST_F(FsTest, TemporaryFilesAreNew) {
  char name[CV_PATH_MAX + 1];
  CvFHandle h = cv_fsCreateTemp(CV_FC_NORMAL, name);
  ASSERT_NE(h, CV_FS_NONE);
  // A size of 0 says that the file exists and is empty, as sizeOf answers -1 for a missing one.
  EXPECT_EQ(sizeOf(name), 0);
  char second[CV_PATH_MAX + 1];
  // The first file is still there and still open, so the second call has to find a different name.
  CvFHandle h2 = cv_fsCreateTemp(CV_FC_NORMAL, second);
  ASSERT_NE(h2, CV_FS_NONE);
  EXPECT_STRNE(name, second);
  cv_fsClose(h);
  cv_fsClose(h2);
  ::unlink(name);
  ::unlink(second);
}

TEST_F(FsTest, DirectoriesDeleteAndRename) {
  EXPECT_TRUE(cv_fsMkDir("Sub"));
  EXPECT_FALSE(cv_fsMkDir("sub"));  // exists, found ignoring case
  EXPECT_TRUE(cv_fsChDir("SUB"));
  char dir[CV_PATH_MAX + 1];
  EXPECT_TRUE(cv_fsCurDir(0, dir, sizeof dir));
  // The directory was entered as "SUB", but the answer has the spelling on disk and no leading
  // slash.
  EXPECT_EQ(std::string(dir), root_.substr(1) + "/Sub");
  EXPECT_TRUE(cv_fsCurDir(3, dir, sizeof dir));   // C
  EXPECT_FALSE(cv_fsCurDir(1, dir, sizeof dir));  // A
  // The names below are relative to the root of the test, so the current directory has to go back
  // up first.
  EXPECT_TRUE(cv_fsChDir(".."));
  CvFHandle h = cv_fsCreate("Sub\\a.txt", CV_FC_NORMAL);
  cv_fsClose(h);
  EXPECT_TRUE(cv_fsFile("SUB/A.TXT"));
  EXPECT_TRUE(cv_fsFile("sub\\*.t?t"));
  EXPECT_FALSE(cv_fsFile("sub\\*.dbf"));
  EXPECT_EQ(cv_fsRename("sub\\a.txt", "sub\\B.txt"), 0);
  EXPECT_FALSE(cv_fsFile("sub/a.txt"));
  EXPECT_FALSE(cv_fsRmDir("sub"));  // not empty
  EXPECT_EQ(cv_fsDelete("SUB/b.TXT"), 0);
  // The same call again finds nothing, which shows that the first one removed the file in spite of
  // the different case.
  EXPECT_EQ(cv_fsDelete("SUB/b.TXT"), -1);
  EXPECT_EQ(cv_fsError(), ENOENT);
  EXPECT_TRUE(cv_fsRmDir("sub"));
}

TEST_F(FsTest, OneDriveC) {
  // Drives count from 0 here, so C is 2, while cv_fsCurDir takes 3 for C.
  EXPECT_EQ(cv_fsCurDrv(), 2);
  EXPECT_TRUE(cv_fsIsDrv(2));
  EXPECT_FALSE(cv_fsIsDrv(0));
  EXPECT_EQ(cv_fsChDrv(2), 0);
  // A refused change answers -1, sets the error code and leaves the current drive as it was.
  EXPECT_EQ(cv_fsChDrv(3), -1);
  EXPECT_EQ(cv_fsError(), 0xFFFF);
  EXPECT_EQ(cv_fsCurDrv(), 2);
}

TEST(FsNames, SplitAndMerge) {
  // A null pointer stands for a part the name does not have. The path part includes the drive, the
  // extension starts at the last dot, so "a.b.c" gives "a.b" and ".c", and a name that starts with
  // its only dot is all extension.
  struct Case {
    const char* name;
    const char* drive;
    const char* path;
    const char* base;
    const char* ext;
  } cases[] = {
      {"C:\\data\\cust.dbf", "C:", "C:\\data\\", "cust", ".dbf"},
      {"cust.dbf", nullptr, nullptr, "cust", ".dbf"},
      {"dir/sub/file", nullptr, "dir/sub/", "file", nullptr},
      {"a.b.c", nullptr, nullptr, "a.b", ".c"},
      {"d:x", "d:", "d:", "x", nullptr},
      {".profile", nullptr, nullptr, nullptr, ".profile"},
      {"", nullptr, nullptr, nullptr, nullptr},
  };
  // The absent case is settled before strcmp, which may not be given a null pointer.
  auto same = [](const char* got, const char* want) {
    return want ? got && std::strcmp(got, want) == 0 : got == nullptr;
  };
  for (const Case& c : cases) {
    CvFName* parts = cv_fsFNameSplit(c.name);
    EXPECT_TRUE(same(parts->drive, c.drive)) << c.name;
    EXPECT_TRUE(same(parts->path, c.path)) << c.name;
    EXPECT_TRUE(same(parts->name, c.base)) << c.name;
    EXPECT_TRUE(same(parts->ext, c.ext)) << c.name;
    char joined[CV_PATH_MAX + 1];
    // Merging must give back the very name that was split. For "C:\data\cust.dbf" both drive and
    // path hold "C:", and it may appear only once.
    EXPECT_STREQ(cv_fsFNameMerge(joined, parts), c.name);
    // The caller owns the split result and releases it, but only after the merge has read its
    // parts.
    cv_xfree(parts);
  }
  CvFName parts{};
  // Parts put together by hand: the path has no closing separator, the name brings its own and the
  // extension has no dot. The merge adds the dot and does not double the separator.
  parts.path = "logs";
  parts.name = "\\run";
  parts.ext = "txt";
  char joined[CV_PATH_MAX + 1];
  EXPECT_STREQ(cv_fsFNameMerge(joined, &parts), "logs\\run.txt");
  parts.name = nullptr;
  parts.ext = nullptr;
  // With nothing to follow it, a path gets no separator added.
  EXPECT_STREQ(cv_fsFNameMerge(joined, &parts), "logs");
}

TEST(FsNames, SearchPathList) {
  CvPathNode* list = nullptr;
  // The empty entry between the two semicolons is skipped. The second call appends to the same
  // list, which keeps the order of the search.
  cv_fsAddSearchPath("a;;b\\c;d", &list);
  cv_fsAddSearchPath("e", &list);
  std::vector<std::string> got;
  for (CvPathNode* n = list; n; n = n->next) got.push_back(n->path);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b\\c", "d", "e"}));
  cv_fsFreeSearchPath(list);
}

TEST_F(FsTest, FindingAFileThroughTheDefaultDirectoryAndTheSearchPath) {
  ASSERT_TRUE(cv_fsMkDir("one"));
  ASSERT_TRUE(cv_fsMkDir("two"));
  ASSERT_TRUE(cv_fsMkDir("dflt"));
  // Only the existence of these files matters, so each is created and closed at once. b.txt is put
  // in both "one" and "two" to show which directory wins.
  cv_fsClose(cv_fsCreate("two/a.txt", 0));
  cv_fsClose(cv_fsCreate("one/b.txt", 0));
  cv_fsClose(cv_fsCreate("two/b.txt", 0));
  cv_fsClose(cv_fsCreate("dflt/c.txt", 0));
  cv_fsClose(cv_fsCreate("here.txt", 0));
  cv_fsSetSearchPath("one;two");
  char full[CV_PATH_MAX + 1];
  EXPECT_TRUE(cv_spFile("a.txt", full));
  EXPECT_STREQ(full, "two\\a.txt");
  EXPECT_TRUE(cv_spFile("B.TXT", full));
  // "one" comes before "two" in the search path, so its b.txt is found. The result keeps the
  // letters the caller wrote, not those on disk.
  EXPECT_STREQ(full, "one\\B.TXT");
  EXPECT_TRUE(cv_spFile("here.txt", full));  // default directory "" is the current one
  EXPECT_STREQ(full, "here.txt");
  // "dflt" is neither the default directory nor in the search path yet. A failed search empties
  // the buffer, so the earlier result does not remain in it.
  EXPECT_FALSE(cv_spFile("c.txt", full));
  EXPECT_STREQ(full, "");
  cv_setPutText(SETV_DEFAULTDIR, "dflt", 4);
  EXPECT_TRUE(cv_spFile("c.txt", full));
  EXPECT_STREQ(full, "dflt\\c.txt");
  // The default directory takes the place of the current one rather than adding to it, so a file
  // that was found above is now out of reach.
  EXPECT_FALSE(cv_spFile("here.txt", full));
  EXPECT_TRUE(cv_spFile("one/b.txt", full));  // a name with a path is tested as it is
  // two/a.txt exists, but a name with a path is not looked up along the search path.
  EXPECT_FALSE(cv_spFile("dflt/a.txt", full));
}

TEST(FsEnv, Getenv) {
  ::setenv("CV_RT1_VALUE", "some value", 1);
  // The result belongs to the caller and goes to cv_xfree. A missing variable gives an empty text,
  // not a null pointer, and is released in the same way.
  char* v = cv_getenv("CV_RT1_VALUE");
  EXPECT_STREQ(v, "some value");
  cv_xfree(v);
  v = cv_getenv("CV_RT1_SURELY_MISSING");
  EXPECT_STREQ(v, "");
  cv_xfree(v);
}

}  // namespace

namespace {

TEST(FsNames, NamesTooLongToJoinOrSplitFindNothing) {
  CvFName parts{};
  // The parts only point to these texts, so both strings must live until the merge is done.
  const std::string longPath(200, 'p');
  const std::string longName(100, 'n');
  parts.path = longPath.c_str();
  parts.name = longName.c_str();
  char joined[CV_PATH_MAX + 1];
  // The joined name would need about 300 characters. The answer is an empty text, as a shortened
  // name could match some other file.
  EXPECT_STREQ(cv_fsFNameMerge(joined, &parts), "");
  EXPECT_FALSE(cv_spFile(std::string(300, 'x').c_str(), joined));
}

}  // namespace
