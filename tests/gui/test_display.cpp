// The headless display: script answers, the transcript, and unattended defaults.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display.h"
#include "platform/win32.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing transcript shows up as a failed
// comparison.
std::string readFile(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Headless : public testing::Test {
 protected:
  // Each test has files of its own: CTest runs the tests of this file in parallel.
  std::string script;
  std::string transcript;
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id too: other builds of these tests may run at the same time.
    const std::string tag = name + "_" + std::to_string(::getpid());
    script = testing::TempDir() + "ui_script_" + tag + ".txt";
    transcript = testing::TempDir() + "ui_transcript_" + tag + ".txt";
    // Process ids come round again, so a file left by a killed run could bear this name, and the
    // test compares the whole text.
    std::remove(transcript.c_str());
    setenv("CV_UI_TRANSCRIPT", transcript.c_str(), 1);
    cv_displayReset();
  }
  void TearDown() override {
    // The environment outlives the test, so both variables go before the reset; a later test in
    // this process would otherwise inherit these paths.
    unsetenv("CV_UI_SCRIPT");
    unsetenv("CV_UI_TRANSCRIPT");
    std::remove(script.c_str());
    std::remove(transcript.c_str());
    cv_displayReset();
  }
  void useScript(const char* text) {
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the variable names it. SetUp has already reset the display, so call this before the
    // first dialog.
    std::ofstream(script) << text;
    setenv("CV_UI_SCRIPT", script.c_str(), 1);
  }
};

TEST_F(Headless, ScriptAnswersInOrderAndTheTranscriptRecordsThem) {
  // One line answers one dialog, five in all; the third ends in CR LF and must still read as YES.
  useScript("OK\n255\nYES\r\ncancel\nNO\n");
  EXPECT_EQ(MessageBoxA(0, "Hello", "Information", MB_ICONINFORMATION), IDOK);
  CHOOSECOLORA choose{};
  choose.Flags = 0x13;
  EXPECT_TRUE(ChooseColorA(&choose));
  EXPECT_EQ(choose.rgbResult, 255u);
  EXPECT_EQ(MessageBoxA(0, "Sure?", "Select an option", MB_ICONQUESTION | MB_YESNO), IDYES);
  // A value other than the earlier 255 shows that cancelling leaves the caller's colour alone.
  choose.rgbResult = 7;
  EXPECT_FALSE(ChooseColorA(&choose));
  EXPECT_EQ(choose.rgbResult, 7u);
  EXPECT_EQ(MessageBoxA(0, "a\tb", "T", MB_YESNO), IDNO);
  // Tabs separate kind, title, text, flags, starting colour and answer. Flags are combined: 0x20
  // for the question icon plus 0x4 for yes/no gives 0x24. A tab inside the text is written as a
  // backslash and t, which keeps the columns intact.
  EXPECT_EQ(readFile(transcript),
            "messagebox\tInformation\tHello\t0x40\t\tOK\n"
            "choosecolor\tColor\t\t0x13\t0\t255\n"
            "messagebox\tSelect an option\tSure?\t0x24\t\tYES\n"
            "choosecolor\tColor\t\t0x13\t7\tcancel\n"
            "messagebox\tT\ta\\tb\t0x4\t\tNO\n");
}

TEST_F(Headless, ExhaustedScriptFallsBackToDefaults) {
  useScript("OK\n");
  EXPECT_EQ(MessageBoxA(0, "one", "t", MB_OK), IDOK);
  testing::internal::CaptureStderr();
  // The only line is used up, so a yes/no box answers NO and the colour dialog below cancels.
  EXPECT_EQ(MessageBoxA(0, "two", "t", MB_YESNO), IDNO);
  CHOOSECOLORA choose{};
  EXPECT_FALSE(ChooseColorA(&choose));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("messagebox\tt\ttwo\t0x4\t\tNO"), std::string::npos);
  EXPECT_NE(err.find("choosecolor\tColor\t\t0x0\t0\tcancel"), std::string::npos);
}

TEST_F(Headless, AnAnswerThatDoesNotFitTakesTheDefault) {
  // An OK box has no YES button, and blue is not a colour number.
  useScript("YES\nblue\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(0, "x", "t", MB_OK), IDOK);
  CHOOSECOLORA choose{};
  EXPECT_FALSE(ChooseColorA(&choose));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("does not fit"), std::string::npos);
}

}  // namespace
