// The run-time side of the settings that programs cannot reach directly: the output
// files (end marks, append positioning, default extensions, the TERM error retry loop),
// the listeners, the terminal's colour, cursor and keyboard-buffer services.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/machine.h"
#include "runtime/fs.h"
#include "runtime/syslib.h"
#include "vm/set.h"

namespace {

using cvtest::Item;

// Binary mode keeps the end mark and line ends as they are on disk. A file that cannot be opened
// gives an empty text, so it looks the same as an empty file.
std::string readFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The stream is closed on return, so the data is on hand for the code
// that opens the file next.
void writeFile(const char* name, const std::string& data) {
  std::ofstream out(name, std::ios::binary);
  out << data;
}

// Runs each test in a directory of its own, with the machine set up and no terminal attached.
class SetTest : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvsetXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    root_ = templ;
    ASSERT_EQ(::getcwd(saved_, sizeof saved_), saved_);
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    // Empties the terminal services before the machine starts, so that the settings begin with
    // their own colours and cursor.
    cv_setTerminal = {};
    cv_runtimeSysRegister();
    cvtest::MachineTest::SetUp();
  }
  void TearDown() override {
    // The machine goes down while the test's directory is still current, before the directory is
    // removed.
    cvtest::MachineTest::TearDown();
    cv_setTerminal = {};
    ASSERT_EQ(::chdir(saved_), 0);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string root_;
  char saved_[4096];
};

TEST_F(SetTest, AlternateFileEndMarkAndAppend) {
  // The setting keeps the name as given, "log", while the file on disk becomes log.txt.
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("log")});
  ASSERT_NE(cv_set.outputAlternate, CV_FS_NONE);
  cv_fsWrite(cv_set.outputAlternate, "abc", 3);
  // An empty name closes the file after writing the end mark, and opens nothing.
  Item old = cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("")});
  EXPECT_EQ(old.c(), "log");
  EXPECT_EQ(cv_set.outputAlternate, CV_FS_NONE);
  EXPECT_EQ(readFile("log.txt"), "abc\x1A");
  // Appending overwrites the old mark; closing writes a new one.
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("LOG"), Item::logical(true)});
  ASSERT_NE(cv_set.outputAlternate, CV_FS_NONE);
  cv_fsWrite(cv_set.outputAlternate, "def", 3);
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("")});
  // "LOG" found the existing log.txt. Writing began at offset 3, on top of the old mark, so "def"
  // follows "abc" directly and only one mark is left at the end.
  EXPECT_EQ(readFile("log.txt"), "abcdef\x1A");
  // Appending to a file without a mark keeps all of it; NIL changes nothing.
  writeFile("plain.txt", "xyz");
  // The append flag may be the text "ON" as well as a logical value.
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("plain.txt"), Item::text("ON")});
  cv_fsWrite(cv_set.outputAlternate, "!", 1);
  const int handle = cv_set.outputAlternate;
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::nil()});
  // The same handle shows that the file was not closed and opened again in between.
  EXPECT_EQ(cv_set.outputAlternate, handle);
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("")});
  EXPECT_EQ(readFile("plain.txt"), "xyz!\x1A");
  // Without the append flag the file is emptied.
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("log")});
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text("")});
  EXPECT_EQ(readFile("log.txt"), "\x1A");
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(SetTest, PrintAndExtraFilesTakeTheDefaultExtensionAndDirectory) {
  ASSERT_EQ(::mkdir("out", 0777), 0);
  cvtest::call("SET", {Item::number(SETV_DEFAULTDIR), Item::text("out")});
  // No print file has been named, so choosing the printer opens one called PRN.prn in the default
  // directory.
  Item old = cvtest::call("SET", {Item::number(SETV_OUTDEVICE), Item::text("printer")});
  EXPECT_EQ(old.c(), "SCREEN");
  ASSERT_NE(cv_set.outputPrint, CV_FS_NONE);
  cv_fsWrite(cv_set.outputPrint, "page", 4);
  // The print file is closed without an end mark.
  cvtest::call("SET", {Item::number(SETV_PRINTFILE), Item::text("")});
  EXPECT_EQ(readFile("out/PRN.prn"), "page");
  cvtest::call("SET", {Item::number(SETV_EXTRAFILE), Item::text("extra")});
  ASSERT_NE(cv_set.outputExtra, CV_FS_NONE);
  cvtest::call("SET", {Item::number(SETV_EXTRAFILE), Item::text("")});
  // The extra file gets an end mark when it is closed, unlike the print file, and so holds one
  // byte although nothing was written.
  EXPECT_EQ(readFile("out/extra.prn"), "\x1A");
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(SetTest, ACreateFailureIsRetriedWhileTheHandlerAsks) {
  int asked = 0;
  // Asks for two retries and then gives up: the counter goes 1, 2, 3 and the answers are 1, 1, 0.
  // Each row therefore sees three errors, provided the counter is reset first.
  errors().onRaise = [&](const cvtest::RaisedError&) { return static_cast<uint16_t>(++asked < 3 ? 1 : 0); };
  // Any code that a failed create would not set serves here; it has to survive all the attempts.
  cv_fsSetError(42);
  // The directory "nodir" does not exist, so each create fails. The operation is the name with its
  // default extension, and "e.out" keeps its own.
  struct Case {
    int setting;
    const char* name;
    uint16_t subCode;
    const char* operation;
  } cases[] = {
      {SETV_ALTFILE, "nodir/x", 2013, "nodir/x.txt"},
      {SETV_PRINTFILE, "nodir/p", 2014, "nodir/p.prn"},
      {SETV_EXTRAFILE, "nodir/e.out", 2015, "nodir/e.out"},
  };
  for (const Case& c : cases) {
    asked = 0;
    errors().clear();
    cvtest::call("SET", {Item::number(c.setting), Item::text(c.name)});
    ASSERT_EQ(errors().count(), 3u);
    for (const auto& e : errors().errors) {
      EXPECT_EQ(e.subsystem, "TERM");
      EXPECT_EQ(e.genCode, 20);
      EXPECT_EQ(e.subCode, c.subCode);
      EXPECT_EQ(e.operation, c.operation);
      EXPECT_EQ(e.flags, 5);
    }
    // The program's file-error code is the one from before the call.
    EXPECT_EQ(cv_fsError(), 42);
  }
  EXPECT_EQ(cv_set.outputAlternate, CV_FS_NONE);
  EXPECT_EQ(cv_set.outputPrint, CV_FS_NONE);
  EXPECT_EQ(cv_set.outputExtra, CV_FS_NONE);
}

// The listeners are plain functions and cannot carry state, so both record into this list. listenB
// adds 1000 to the setting to tell its entries apart.
std::vector<std::pair<int, int>> s_heard;
void listenA(int setting, int phase) { s_heard.push_back({setting, phase}); }
void listenB(int setting, int phase) { s_heard.push_back({setting + 1000, phase}); }

TEST_F(SetTest, ListenersHearEveryChangingCallInOrder) {
  s_heard.clear();
  const int a = cv_setListenerAdd(listenA);
  const int b = cv_setListenerAdd(listenB);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  cvtest::call("SET", {Item::number(1), Item::logical(true)});
  cvtest::call("SET", {Item::number(1)});            // a read: no notice
  cvtest::call("SET", {Item::number(48), Item::nil()});  // not a setting, still notified
  using P = std::pair<int, int>;
  // Each changing call makes two rounds: phase 0 goes to all listeners in the order they were
  // added, then phase 1 does. The read in between left no entries.
  EXPECT_EQ(s_heard, (std::vector<P>{{1, 0}, {1001, 0}, {1, 1}, {1001, 1}, {48, 0}, {1048, 0}, {48, 1}, {1048, 1}}));
  // Removing answers the negated handle on success and the handle itself when it is not
  // registered, as the second try shows.
  EXPECT_EQ(cv_setListenerRemove(a), -a);
  EXPECT_EQ(cv_setListenerRemove(a), a);
  EXPECT_EQ(cv_setListenerRemove(99), 99);
  s_heard.clear();
  cv_setListenerNotify(7, 1);
  EXPECT_EQ(s_heard, (std::vector<P>{{1007, 1}}));
  // Handle 1 is free again but is not given out a second time, so an old handle cannot come to
  // mean a new listener.
  EXPECT_EQ(cv_setListenerAdd(listenA), 3);
}

// The lambdas below capture nothing, so the terminal they imitate keeps its state at file level.
// Its colours and cursor differ from those the settings block holds, which shows who answers.
std::vector<int> s_resets;
char s_terminalColors[64] = "W+/B";
int s_terminalCursor = 2;

TEST_F(SetTest, TerminalServices) {
  // Without a terminal the settings block keeps colours and shape itself.
  EXPECT_EQ(cvtest::call("SET", {Item::number(15), Item::text("GR+/B")}).c(), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(cvtest::call("SET", {Item::number(15), Item::number(3)}).c(), "GR+/B");
  EXPECT_EQ(cvtest::call("SET", {Item::number(16), Item::number(3)}).nl(), 1);
  // The answer 3 is the shape stored by the call before.
  EXPECT_EQ(cvtest::call("SET", {Item::number(16), Item::text("x")}).nl(), 3);

  s_resets.clear();
  // The limit of 64 is the size of s_terminalColors and includes the closing zero.
  cv_setTerminal.colorGet = [](char* buffer) { std::snprintf(buffer, 64, "%s", s_terminalColors); };
  cv_setTerminal.colorSet = [](const char* text) { std::snprintf(s_terminalColors, 64, "%s", text); };
  cv_setTerminal.cursorGet = [] { return s_terminalCursor; };
  cv_setTerminal.cursorSet = [](int shape) { s_terminalCursor = shape; };
  cv_setTerminal.keyBufferReset = [](int size) { s_resets.push_back(size); };
  // The old value now comes from the terminal; the "GR+/B" kept by the settings block is no longer
  // the answer.
  EXPECT_EQ(cvtest::call("SET", {Item::number(15), Item::text("N/W")}).c(), "W+/B");
  EXPECT_STREQ(s_terminalColors, "N/W");
  EXPECT_EQ(cvtest::call("SET", {Item::number(16), Item::number(0)}).nl(), 2);
  EXPECT_EQ(s_terminalCursor, 0);

  // Zero is kept, other numbers are brought into the range 16 to 4096, so 5 and -3 both become 16.
  // A text is not a size and leaves the 100 of the row before, so the order of the rows matters.
  struct Case {
    Item value;
    long stored;
  } cases[] = {{Item::number(5), 16},    {Item::number(10000), 4096}, {Item::number(0), 0},
               {Item::number(-3), 16},   {Item::number(100), 100},    {Item::text("20"), 100}};
  for (const Case& c : cases) {
    cvtest::call("SET", {Item::number(14), c.value});
    EXPECT_EQ(cv_set.value[14].number, c.stored);
  }
  // The reset is called once for each row with the stored size, even when the value given was not
  // accepted.
  EXPECT_EQ(s_resets, (std::vector<int>{16, 4096, 0, 16, 100, 100}));
  EXPECT_EQ(errors().count(), 0u);
}

}  // namespace

namespace {

TEST_F(SetTest, TheCenturyFlagFollowsTheFirstRunOfYearLetters) {
  // The first run needs at least four year letters in either case. "yy/mm/dd yyyy" fails because
  // its first run has two, although four follow later, and "yyy" is one short.
  struct Case {
    const char* picture;
    bool century;
  } cases[] = {{"dd/mm/yyyy", true}, {"dd.mm.yy", false}, {"yy/mm/dd yyyy", false},
               {"YYYY-MM-DD", true}, {"yYyYy", true},     {"mm/dd/yyy", false}};
  for (const Case& c : cases) {
    cvtest::call("SET", {Item::number(SETV_DATEPICTURE), Item::text(c.picture)});
    EXPECT_EQ(cv_set.century, c.century) << c.picture;
  }
  // A value that is not a text keeps the picture.
  cvtest::call("SET", {Item::number(SETV_DATEPICTURE), Item::number(1)});
  // This is the picture of the last row above, still in place after the number was passed.
  EXPECT_STREQ(cv_set.value[SETV_DATEPICTURE].text, "mm/dd/yyy");
}

}  // namespace

namespace {

TEST_F(SetTest, AnOutputFileNameTooLongIsRefusedNotCut) {
  const std::string name(300, 'a');
  cvtest::call("SET", {Item::number(SETV_ALTFILE), Item::text(name)});
  // No handler asks for a retry here, so a single failure raises a single error.
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().subCode, 2013);
  EXPECT_EQ(cv_set.outputAlternate, CV_FS_NONE);
  struct stat st;
  // 255 characters is the longest name a usual Linux file system takes, so a shortened name would
  // most likely have shown up under this one.
  EXPECT_NE(::stat(std::string(255, 'a').c_str(), &st), 0);
}

}  // namespace

namespace {

TEST_F(SetTest, ArgumentErrorsCarryTheCallsArguments) {
  // A negative count of decimals is refused: the error is raised, and the setting stays at 2.
  Item old = cvtest::call("SET", {Item::number(SETV_DECIMALPLACES), Item::number(-1)});
  ASSERT_EQ(errors().count(), 1u);
  const cvtest::RaisedError& e = errors().last();
  EXPECT_FALSE(e.substitutable);
  EXPECT_EQ(e.genCode, 1);
  EXPECT_EQ(e.subCode, 2020);
  EXPECT_EQ(e.operation, "SET");
  EXPECT_EQ(e.flags, 0);
  // The error carries the call's own arguments in their order, the setting and then the refused
  // value.
  ASSERT_EQ(e.args.size(), 2u);
  EXPECT_EQ(e.args[0].nl(), SETV_DECIMALPLACES);
  EXPECT_EQ(e.args[1].nl(), -1);
  EXPECT_EQ(old.nl(), 2);  // the old value is still the answer
  EXPECT_EQ(cv_set.value[SETV_DECIMALPLACES].number, 2);

  errors().clear();
  // A number in place of the file name raises the error and then answers -1, the value for no
  // handle.
  EXPECT_EQ(cvtest::call("FOPEN", {Item::number(5)}).nl(), -1);
  ASSERT_EQ(errors().count(), 1u);
  EXPECT_EQ(errors().last().subCode, 2021);
  EXPECT_EQ(errors().last().operation, "FOPEN");
  EXPECT_EQ(errors().last().args.size(), 1u);
}

}  // namespace
