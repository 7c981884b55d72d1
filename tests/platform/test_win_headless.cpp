// The headless display's script: actions and their targets, answers and actions out of
// place, the transcript's new kinds, and the unattended rule for modal dialogs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/display.h"
#include "platform/display/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/dlgbuild.h"
#include "tests/platform/win_fixture.h"

namespace {

// Plays scripts through the headless display and checks what comes out: the messages a window
// sees, the complaints on stderr and the transcript file. The fixture names the script and
// transcript in environment variables and then calls cv_displayReset, so the variables have to be
// set before the reset. Tests either pump messages with run() or enter a modal call that consumes
// the script itself. The transcript is read back whole once the windows or dialogs are done.
std::string readFile(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Headless : public testing::Test {
 protected:
  std::string script, transcript;
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id too: other builds of these tests may run at the same time.
    const std::string tag = name + "_" + std::to_string(::getpid());
    script = testing::TempDir() + "headless_script_" + tag + ".txt";
    transcript = testing::TempDir() + "headless_transcript_" + tag + ".txt";
    // A transcript left by an earlier run with the same process id would otherwise mix with this
    // one.
    std::remove(transcript.c_str());
    setenv("CV_UI_TRANSCRIPT", transcript.c_str(), 1);
    cv_displaySet(cv_headlessNew());
    cv_displayReset();
    wintest::log().on = false;
  }
  // The variables go before the last reset, so the display does not start the next test with this
  // script.
  void TearDown() override {
    unsetenv("CV_UI_SCRIPT");
    unsetenv("CV_UI_TRANSCRIPT");
    std::remove(script.c_str());
    std::remove(transcript.c_str());
    cv_displayReset();
  }
  void useScript(const char* text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reset below.
    std::ofstream(script) << text;
    setenv("CV_UI_SCRIPT", script.c_str(), 1);
    cv_displayReset();
  }
  // Runs the message loop of the application window until it is destroyed.
  void run() {
    MSG msg;
    // Ends only on WM_QUIT, so the window's hook must call PostQuitMessage on WM_DESTROY and the
    // script must lead to a close.
    while (GetMessageA(&msg, 0, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
};

TEST_F(Headless, ActionsReachTheirTargetsInOrder) {
  useScript(
      "# keys, text and clicks on targets of every kind\n"
      "key Tab Shift+Tab Ctrl+S F10 Nokey\n"
      "type Aé\n"
      "click #7\n"
      "click \"&Go\"\n"
      "click @5,6\n"
      "click #99\n"
      "wait 600\n"
      "dblclick @5,6\n"
      "rclick @7,8\n"
      "wait 1000\n"
      "size 320,220\n"
      "dump\n"
      "close\n");
  std::vector<std::string> seen;
  HWND w = wintest::topLevel("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  HWND b = CreateWindowExA(0, "BUTTON", "&Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 10, 60, 20, w, 7, 0, 0);
  ASSERT_TRUE(b);
  // The script waits 600 and then 1000, so a timer of 1500 falls due in the second wait, after the
  // right click. That fixes the place of "timer" in the expected list.
  SetTimer(w, 1, 1500, 0);
  // Returning false lets normal handling go on, so the close still destroys the window. Messages
  // that leave the line empty are not recorded.
  wintest::onMessage(w, [&](HWND hwnd, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
    char line[64] = "";
    // F10 arrives as a system key, so both key messages are recorded.
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) std::snprintf(line, sizeof line, "key %u", wp);
    if (m == WM_CHAR) std::snprintf(line, sizeof line, "char %u", wp);
    if (m == WM_COMMAND) std::snprintf(line, sizeof line, "command %u", LOWORD(wp));
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN) {
      std::snprintf(line, sizeof line, "%s %d,%d", m == WM_LBUTTONDOWN ? "down" : m == WM_RBUTTONDOWN ? "rdown" : "dbl",
                    GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      // Takes the focus to the main window, where the dump below expects it, whatever the button
      // clicks did before.
      SetFocus(hwnd);
    }
    if (m == WM_TIMER) {
      std::snprintf(line, sizeof line, "timer");
      KillTimer(hwnd, 1);
    }
    if (m == WM_SIZE) std::snprintf(line, sizeof line, "size %d,%d", LOWORD(lp), HIWORD(lp));
    if (m == WM_DESTROY) PostQuitMessage(0);
    if (*line) seen.push_back(line);
    return false;
  });
  testing::internal::CaptureStderr();
  run();
  const std::string err = testing::internal::GetCapturedStderr();
  // Shift+Tab gives 16 and 9, Ctrl+S gives 17 and 83 with character 19. A typed A presses Shift
  // first, while é comes as key 231 with character 233. Both button clicks, by id and by caption,
  // end in command 7. The outer size 320,220 leaves a client area of 312,193.
  EXPECT_EQ(seen, (std::vector<std::string>{"key 9", "char 9", "key 16", "key 9", "char 9", "key 17", "key 83",
                                            "char 19", "key 121", "key 16", "key 65", "char 65", "key 231", "char 233",
                                            "command 7", "command 7", "down 5,6", "down 5,6", "dbl 5,6", "rdown 7,8",
                                            "timer", "size 312,193"}));
  EXPECT_NE(err.find("CV_UI_SCRIPT:2: no such key: Nokey"), std::string::npos) << err;
  EXPECT_NE(err.find("CV_UI_SCRIPT:7: no window #99"), std::string::npos) << err;
  const std::string t = readFile(transcript);
  // The style is WS_OVERLAPPEDWINDOW and WS_VISIBLE as passed, plus WS_CLIPSIBLINGS (0x04000000),
  // which the window system adds.
  EXPECT_NE(t.find("window\tmain\tLOGWND\t0x14cf0000\t\tshown\n"), std::string::npos) << t;
  EXPECT_NE(t.find("dump\tLOGWND\t0\tmain\t0x14cf0000\t0,0,320,220\tvisible\tenabled\tfocus\n"
                   "dump\t  BUTTON\t7\t&Go\t0x50000000\t"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("window\tmain\tLOGWND\t0x14cf0000\t\tclosed\n"), std::string::npos) << t;
}

TEST_F(Headless, AnswersAndActionsOutOfPlaceAreReportedAndTheDefaultTaken) {
  useScript("click @1,1\nYES\nOK\nclose\n");
  HWND w = wintest::topLevel("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  int clicks = 0;
  wintest::onMessage(w, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_LBUTTONDOWN) ++clicks;
    if (m == WM_DESTROY) PostQuitMessage(0);
    return false;
  });
  testing::internal::CaptureStderr();
  // The box wants an answer, the line is an action: NO is taken and the action stays.
  EXPECT_EQ(MessageBoxA(w, "Sure?", "Q", MB_YESNO), IDNO);
  run();  // the click; then YES and OK are answers where the loop wants actions
  const std::string err = testing::internal::GetCapturedStderr();
  // The click refused as an answer was not consumed: the loop plays it, and just once.
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(err.find("CV_UI_SCRIPT:1: the message box \"Q\" wants an answer, the line is an action: click @1,1"),
            std::string::npos)
      << err;
  // Each misplaced answer is reported and skipped; otherwise the script would never reach close
  // and the loop would not end.
  EXPECT_NE(err.find("CV_UI_SCRIPT:2: the program waits for input, the line is an answer: YES"), std::string::npos);
  EXPECT_NE(err.find("CV_UI_SCRIPT:3: the program waits for input, the line is an answer: OK"), std::string::npos);
  EXPECT_NE(readFile(transcript).find("messagebox\tQ\tSure?\t0x4\t\tNO\n"), std::string::npos);
}

TEST_F(Headless, RealDialogsAreDrivenByActions) {
  // Tab moves from Yes to No and Enter presses it, so the box returns IDNO, the 7 in the
  // transcript.
  useScript("key Tab\nsnapshot box.png\nkey Enter\n");
  setenv("CV_UI_REALDIALOGS", "1", 1);
  EXPECT_EQ(MessageBoxA(0, "Really?", "Question", MB_YESNO), IDNO);
  unsetenv("CV_UI_REALDIALOGS");
  const std::string t = readFile(transcript);
  EXPECT_NE(t.find("dialog\tQuestion\t\t0x84c80880\t\topen\n"), std::string::npos) << t;
  EXPECT_NE(t.find("snapshot\tQuestion\tbox.png\t0x0\t\t"), std::string::npos) << t;
  EXPECT_NE(t.find("dialog\tQuestion\t\t0x84c80880\t\t7\n"), std::string::npos) << t;
  // The snapshot went to the working directory, which the fixture does not clean.
  std::remove("box.png");
  // The answers of common dialogs come from the script through one call.
  useScript("C:\\data\\file.dbf\n");
  std::optional<std::string> answer;
  // Starts as the opposite of what is expected, so the call must really write it.
  bool defaulted = true;
  EXPECT_TRUE(cv_display().commonDialog("the file dialog", "File: ", &answer, &defaulted));
  EXPECT_EQ(answer, std::optional<std::string>("C:\\data\\file.dbf"));
  EXPECT_FALSE(defaulted);
  // The one line is used up. The call still returns true, but it must clear the old answer and
  // report the default.
  EXPECT_TRUE(cv_display().commonDialog("the file dialog", "File: ", &answer, &defaulted));
  EXPECT_FALSE(answer);
  EXPECT_TRUE(defaulted);
}

TEST_F(Headless, AnUnattendedModalDialogGetsEscape) {
  // No script: the dialog that waits gets Escape, logged on the error output.
  CvDlgBuilder b(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 100, 40, "Waiting");
  b.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 40, 14, IDOK, 0x80, "OK");
  // Must outlive the scope below, which registers the vector's memory without copying it here;
  // locals are destroyed in reverse order, so the address is released first.
  std::vector<uint8_t> bytes = b.bytes();
  CvAddrScope scope(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  // Escape reaches the procedure as WM_COMMAND with IDCANCEL, though the dialog has no Cancel
  // button. EndDialog passes that id on as the result, and it is also the 2 in the transcript.
  static LRESULT (*proc)(uintptr_t, HWND, UINT, WPARAM, LPARAM) = [](uintptr_t, HWND h, UINT m, WPARAM wp, LPARAM) -> LRESULT {
    if (m == WM_INITDIALOG) return 1;
    if (m == WM_COMMAND) EndDialog(h, LOWORD(wp));
    return m == WM_COMMAND;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBoxIndirectParamA(0, scope.address(), 0, cv_procDialog(proc), 0), IDCANCEL);
  const std::string err = testing::internal::GetCapturedStderr();
  // Compares the whole output, so any further message on stderr fails the test.
  EXPECT_EQ(err, "unattended: Escape to the dialog \"Waiting\"\n");
  // 0x84c00080 is WS_POPUP, WS_CAPTION and DS_MODALFRAME with WS_CLIPSIBLINGS added.
  EXPECT_EQ(readFile(transcript), "dialog\tWaiting\t\t0x84c00080\t\topen\ndialog\tWaiting\t\t0x84c00080\t\t2\n");
}

}  // namespace
