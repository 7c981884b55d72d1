// Program file names on the host: separators, drive prefix, letter case, length limits,
// and the wildcard match.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/path.h"

namespace {

// Each test runs inside a fresh directory holding Data/Customer.DBF, so relative names resolve
// against known contents with a known mixed-case spelling.
class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvpathXXXXXX";
    // mkdtemp writes the final name over the X's, so templ must be a writable array and root_ can
    // be set only afterwards.
    ASSERT_NE(::mkdtemp(templ), nullptr);
    root_ = templ;
    // getcwd answers its own buffer on success, so this comparison catches a failure and also
    // keeps the directory TearDown returns to.
    ASSERT_EQ(::getcwd(saved_, sizeof saved_), saved_);
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    ASSERT_EQ(::mkdir("Data", 0777), 0);
    touch("Data/Customer.DBF");
  }
  void TearDown() override {
    // Step out first, so that the process is not left standing in a removed directory.
    ASSERT_EQ(::chdir(saved_), 0);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void touch(const char* name) {
    FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::string root_;
  char saved_[4096];
};

TEST_F(PathTest, NamesAreFoundWhateverTheirSeparatorsDriveAndCase) {
  struct Case {
    const char* written;
    const char* host;
  } cases[] = {
      {"Data/Customer.DBF", "Data/Customer.DBF"},    // exists as written
      {"data\\customer.dbf", "Data/Customer.DBF"},   // backslash, other case
      {"C:DATA\\CUSTOMER.DBF", "Data/Customer.DBF"}, // drive prefix dropped
      {"c:data/Customer.dbf", "Data/Customer.DBF"},
      {"DATA\\new.txt", "Data/new.txt"},             // a new file keeps its written name
      {"nothere/X.txt", "nothere/X.txt"},            // nothing matches: kept as written
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(cv_pathHost(c.written, host), 0) << c.written;
    EXPECT_EQ(host, c.host) << c.written;
  }
}

TEST_F(PathTest, AbsoluteNamesResolveFromTheRoot) {
  std::string host;
  std::string written = root_ + "\\DATA\\CUSTOMER.dbf";
  ASSERT_EQ(cv_pathHost(written.c_str(), host), 0);
  EXPECT_EQ(host, root_ + "/Data/Customer.DBF");
}

TEST_F(PathTest, TooLongNamesFailInsteadOfBeingCut) {
  std::string host;
  // The first name is too long as a single component; the second is also too long as a whole and
  // sits behind a directory.
  EXPECT_EQ(cv_pathHost(std::string(300, 'a').c_str(), host), ENAMETOOLONG);
  EXPECT_EQ(cv_pathHost(("dir/" + std::string(5000, 'b')).c_str(), host), ENAMETOOLONG);
  EXPECT_EQ(cv_pathHost("", host), ENOENT);
  // Once the drive prefix is dropped nothing is left, so this answers the same as the empty name.
  EXPECT_EQ(cv_pathHost("C:", host), ENOENT);
}

TEST_F(PathTest, CurrentFolderHasNoLeadingOrTrailingSlash) {
  // substr(1) takes off the leading slash of root_, as in "tmp/cvpath...".
  EXPECT_EQ(cv_pathCurDir(), root_.substr(1));
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(cv_pathCurDir(), "");
  ASSERT_EQ(::chdir(root_.c_str()), 0);
}

TEST(PathMatch, WildcardsAndCase) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*", "", true},        {"*", "abc", true},        {"a*c", "abbbc", true},  {"a*c", "abcd", false},
      {"?b?", "abc", true},   {"?b?", "ab", false},      {"ABC", "abc", true},    {"*.txt", "x.TXT", true},
      {"*a*b", "xaxbxb", true}, {"", "", true},          {"", "a", false},        {"d?t*", "DATA", true},
  };
  // A star has to be retried: in "*a*b" on "xaxbxb" the first b is not the end of the text, so the
  // match succeeds only by going on to the last one. A question mark takes exactly one character,
  // which is why "?b?" fails on "ab".
  for (const Case& c : cases) EXPECT_EQ(cv_pathMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

}  // namespace
