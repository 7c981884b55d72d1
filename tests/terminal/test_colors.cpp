// Colour strings parsed and printed, the first-colour shortcut, and terminal colours.

#include <gtest/gtest.h>

#include <string>

#include "terminal/colors.h"

namespace {

std::string roundTrip(const std::string& text, const std::string& before = "") {
  CvColorTable t;
  cv_colorReset(t);
  if (!before.empty()) cv_colorParse(t, before);
  cv_colorParse(t, text);
  return cv_colorFormat(t, 1000);
}

TEST(Colors, ParseAndPrint) {
  const struct {
    const char* text;
    const char* before;
    const char* want;
  } cases[] = {
      {"GR+/B,W/N", "", "GR+/B,W/N,N/N,N/N,W/N"},  // entry 4 copies entry 1
      {"", "GR+/B,W/N", "W/N,N/W,N/N,N/N,W/N"},    // "" gives the start values
      {"w+/b,n/w,r/g,b/r,rb/gr", "", "W+/B,N/W,R/G,B/R,BR/GR"},  // letters in B, G, R order
      {"14/1", "", "GR+/B,N/W,N/N,N/N,N/W"},       // numbers: modulo 16, bright bit
      {"30/25", "", "GR+/B*,N/W,N/N,N/N,N/W"},     // 30 % 16 = 14; 25 % 16 = 9: blue with blink
      {"W*/B", "", "W/B*,N/W,N/N,N/N,N/W"},        // "*" is the blink bit
      {"U", "", "U/N,N/W,N/N,N/N,N/W"},            // underline alone shows blue
      {"I", "", "N/W,N/W,N/N,N/N,N/W"},            // inverse: black on white
      {"R/B,,,X", "", "R/B,N/W,N/N,N/N,W/N"},      // empty items keep; X blanks the foreground
      {"G", "", "G/N,N/W,N/N,N/N,N/W"},            // no background half: black
      {",,,,,B/W,R", "", "W/N,N/W,N/N,N/N,W/N,B/W,R/N"},  // more items grow the table
      {" GR+ / B , W/N ", "", "GR+/B,W/N,N/N,N/N,W/N"},   // other characters are ignored
  };
  for (const auto& c : cases) EXPECT_EQ(roundTrip(c.text, c.before), c.want) << c.text;
}

TEST(Colors, TheStartTableIsTheDefaultSetting) {
  CvColorTable t;
  cv_colorReset(t);
  cv_colorParse(t, "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(cv_colorFormat(t, 56), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(t[0], 0x07u);
  EXPECT_EQ(t[1], 0x70u);
}

TEST(Colors, PrintingStopsAfterTheLastWholeEntry) {
  CvColorTable t;
  cv_colorReset(t);
  cv_colorParse(t, "GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*");
  const std::string text = cv_colorFormat(t, 56);
  EXPECT_EQ(text, "GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*,GR+/B*");  // 55 characters
  // Read back, the entries keep their colours.
  CvColorTable back;
  cv_colorReset(back);
  cv_colorParse(back, text);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(back[i], t[i]) << i;
}

TEST(Colors, FirstColourOnly) {
  EXPECT_EQ(cv_colorToN("GR+/B"), 0x1Eu);
  EXPECT_EQ(cv_colorToN("W/R*,N/W"), 0xC7u);
  EXPECT_EQ(cv_colorToN("RB/BG"), 0x35u);
  EXPECT_EQ(cv_colorToN(""), 0x00u);
}

TEST(Colors, TerminalColoursAreExplicit) {
  char out[24];
  const struct {
    uint8_t attr;
    bool linuxConsole;
    const char* want;
  } cases[] = {
      {0x07, false, "\x1b[0;37;40m"},   // white on black is light grey on black, not the default
      {0x1F, false, "\x1b[0;97;44m"},   // W+/B
      {0x4E, false, "\x1b[0;93;41m"},   // GR+/R
      {0x9A, false, "\x1b[0;92;104m"},  // G+/B*: blink shows as a bright background
      {0x35, false, "\x1b[0;35;46m"},   // RB on BG
      {0x1F, true, "\x1b[0;1;37;44m"},
      {0x9A, true, "\x1b[0;1;32;5;44m"},
  };
  for (const auto& c : cases) {
    const size_t n = cv_colorSgr(c.attr, c.linuxConsole, out);
    EXPECT_EQ(std::string(out, n), c.want) << static_cast<int>(c.attr);
  }
}

}  // namespace
