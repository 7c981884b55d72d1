// The argument table and run-time switches from the command line and the environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vm/memory.h"
#include "vm/startup.h"

namespace {

// Checks how start-up arguments become a word table and how switches are looked up in that table
// and in two environment variables. words() installs a new table and reads it back from entry 1,
// since entry 0 holds the executable's path. The table outlives the call, so later lookups,
// including those through value(), work on the last one installed.
std::vector<std::string> words(std::vector<const char*> argv) {
  cv_cmdargFromMain(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
  std::vector<std::string> out;
  for (int i = 1; i < cv_cmdargCount(); ++i) out.emplace_back(cv_cmdargTable()[i]);
  return out;
}

// The marker for a null result keeps a missing switch distinct from one present with an empty
// value. The returned buffer belongs to the caller, so it is copied before being freed.
std::string value(const char* name) {
  char* v = cv_cmdargGet(name, true);
  if (!v) return "<absent>";
  std::string s = v;
  cv_xfree(v);
  return s;
}

TEST(CmdArg, SplitsOnBlanks) {
  EXPECT_EQ(words({"prog", "one  two "}), (std::vector<std::string>{"one", "two"}));
  // Quotes do not group words: the blank still splits, and the quote characters stay in the
  // pieces.
  EXPECT_EQ(words({"prog", "\"a b\""}), (std::vector<std::string>{"\"a", "b\""}));
  EXPECT_EQ(words({"prog"}), (std::vector<std::string>{}));
  EXPECT_GT(std::strlen(cv_cmdargTable()[0]), 0u);  // the executable's path
  std::vector<const char*> many{"prog"};
  std::vector<std::string> storage;
  for (int i = 0; i < 25; ++i) storage.push_back("w" + std::to_string(i));
  // Pointers are taken only once storage is full, because its growth could move the strings.
  for (auto& s : storage) many.push_back(s.c_str());
  EXPECT_EQ(words(many).size(), 19u);  // words past the 19th are ignored
}

TEST(CmdArg, SwitchesOnTheCommandLine) {
  // Cleared so that only the command line can supply a switch.
  unsetenv("CORVINA");
  unsetenv("TANAGER");
  words({"prog", "a", "//infox", "//STDERR:1", "b", "//INF"});
  EXPECT_TRUE(cv_cmdargCheck("INFO"));      // lower case, further letters follow
  EXPECT_FALSE(cv_cmdargCheck("BUILD"));
  EXPECT_EQ(value("STDERR"), "1");
  EXPECT_EQ(value("INFO"), "x");
  EXPECT_EQ(cv_cmdargNum("STDERR"), 1);
  EXPECT_EQ(cv_cmdargNum("BUILD"), -1);
  words({"prog", "//INF"});
  EXPECT_FALSE(cv_cmdargCheck("INFO"));    // three letters are not the switch
  EXPECT_TRUE(cv_cmdargIsSwitch("//"));
  EXPECT_FALSE(cv_cmdargIsSwitch("/"));
}

TEST(CmdArg, SwitchesFromTheEnvironment) {
  // Replaces the previous test's table, whose switches would otherwise still be found.
  words({"prog"});
  setenv("CORVINA", "//BUILD;STDERR:1", 1);
  setenv("TANAGER", "//INFO", 1);
  EXPECT_TRUE(cv_cmdargCheck("BUILD"));
  EXPECT_EQ(value("STDERR"), "1");
  EXPECT_FALSE(cv_cmdargCheck("INFO"));  // TANAGER only counts when CORVINA is empty
  setenv("CORVINA", "", 1);
  EXPECT_TRUE(cv_cmdargCheck("INFO"));
  unsetenv("CORVINA");
  setenv("TANAGER", "x, //BUILD\tSTDERR", 1);
  EXPECT_TRUE(cv_cmdargCheck("BUILD"));
  // Present without a value gives an empty string, not the absent marker.
  EXPECT_EQ(value("STDERR"), "");
  unsetenv("TANAGER");
  EXPECT_FALSE(cv_cmdargCheck("BUILD"));
}

}  // namespace
