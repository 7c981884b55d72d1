// Calendar routines: day numbers over the whole valid range, weekdays, the eight-digit
// form and date pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vm/date.h"

namespace {

constexpr int32_t kFirst = 1721426;  // 1 January of year 1
constexpr int32_t kLast = 2816787;   // 31 December 2999

std::string picture(const char* digits, const char* pic) {
  char out[16];
  std::memset(out, '#', sizeof out);
  cv_dateApplyPicture(digits, out, pic);
  return out;
}

TEST(Calendar, KnownDayNumbers) {
  struct Case {
    int y, m, d;
    int32_t julian;
  } cases[] = {
      {2000, 1, 1, 2451545}, {1, 1, 1, kFirst},  {2999, 12, 31, kLast}, {2000, 2, 29, 2451604},
      {1900, 2, 29, 0},      {2001, 2, 29, 0},   {3000, 1, 1, 0},       {0, 1, 1, 0},
      {2000, 0, 1, 0},       {2000, 13, 1, 0},   {2000, 1, 0, 0},       {2000, 4, 31, 0},
      {-5, 1, 1, 0},         {1600, 2, 29, 2305507},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cv_dateFromParts(c.y, c.m, c.d), c.julian) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(cv_dateEncode(c.y, c.m, c.d), c.julian);
  }
}

// Every valid day decodes to parts that encode back to it, days follow each other
// without gaps, and the weekday formula agrees with the day number's cycle.
TEST(Calendar, WholeRangeRoundTrip) {
  int py = 1, pm = 1, pd = 0;
  for (int32_t n = kFirst; n <= kLast; ++n) {
    int y, m, d;
    cv_dateToParts(n, &y, &m, &d);
    ASSERT_EQ(cv_dateFromParts(y, m, d), n) << n;
    bool next = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1) ||
                (y == py + 1 && m == 1 && d == 1 && pm == 12);
    ASSERT_TRUE(next) << n;
    ASSERT_EQ(cv_dateWeekday(y, m, d), cv_dateDOW(n)) << n;
    py = y, pm = m, pd = d;
  }
  EXPECT_EQ(py, 2999);
}

TEST(Calendar, OutOfRangeDayNumbers) {
  for (int32_t n : {0, -1, -5, INT32_MIN}) {
    int y = 9, m = 9, d = 9;
    cv_dateToParts(n, &y, &m, &d);
    EXPECT_EQ(y + m + d, 0) << n;
    EXPECT_EQ(cv_dateDOW(n), 0) << n;
    char buffer[9];
    EXPECT_STREQ(cv_dateDigits(buffer, n), "        ");
  }
  // Huge day numbers decode without overflow to some year beyond the valid range.
  int y, m, d;
  cv_dateToParts(INT32_MAX, &y, &m, &d);
  char buffer[9];
  cv_dateDigits(buffer, INT32_MAX);
  EXPECT_EQ(std::strlen(buffer), 8u);
  EXPECT_GE(cv_dateDOW(INT32_MAX), 0);
}

TEST(Calendar, KnownWeekdays) {
  EXPECT_EQ(cv_dateDOW(2451545), 7);  // 1 January 2000, a Saturday
  EXPECT_EQ(cv_dateWeekday(2001, 12, 24), 2);
  EXPECT_EQ(cv_dateWeekday(2024, 2, 29), 5);
  EXPECT_EQ(cv_dateWeekday(1, 1, 1), 2);  // proleptic Gregorian: a Monday
}

TEST(Calendar, EightDigitForm) {
  char buffer[9];
  EXPECT_STREQ(cv_dateDigits(buffer, cv_dateFromParts(2001, 12, 24)), "20011224");
  EXPECT_STREQ(cv_dateDigits(buffer, kFirst), "00010101");
  EXPECT_STREQ(cv_dateDecStr(buffer, kLast), "29991231");
  EXPECT_EQ(cv_dateFromDigits("20011224"), cv_dateFromParts(2001, 12, 24));
  EXPECT_EQ(cv_dateEncStr("20000229"), 2451604);
  // Blanks, short or long text, and invalid parts give the empty date.
  for (const char* text : {"        ", "2001122", "200112245", "", "20011324", "19000229", " 2011224",
                           "2001 224", "30000101", "00000101"}) {
    EXPECT_EQ(cv_dateFromDigits(text), 0) << '"' << text << '"';
  }
  EXPECT_EQ(cv_dateFromDigits(nullptr), 0);
  int y, m, d;
  cv_dateDigitsToParts("abc", &y, &m, &d);
  EXPECT_EQ(y + m + d, 0);
  char raw[8];
  cv_dateDigitsFromParts(raw, 2001, 0, 24);
  EXPECT_EQ(std::string(raw, 8), "        ");
}

TEST(Calendar, Pictures) {
  struct Case {
    const char* digits;
    const char* picture;
    const char* out;
  } cases[] = {
      {"20011224", "mm/dd/yy", "12/24/01"},
      {"20011224", "dd.mm.yyyy", "24.12.2001"},
      {"20011224", "DD-MM-YYYY", "24-12-2001"},
      {"20011224", "yyyy/mm/dd", "2001/12/24"},
      {"20011224", "dddd", "0024"},
      {"20011224", "ddd", "024"},
      {"20011224", "d m y", "4 2 1"},
      {"20011224", "yyy", "001"},
      {"20011224", "ddddd", "4DDDD"},
      {"20011224", "dd mmmm yyyy", "24 0012 01"},   // cut to 10 columns
      {"20011224", "yyyy-mm-dd hh", "2001-12-24"},
      {"20011224", "mm/dd/yy mm", "12/24/01 M"},    // a second month run is copied
      {"20011224", "", ""},
      {"20011224", "abc", "ABC"},                  // separators come out upper-cased
      {"        ", "mm/dd/yy", "  /  /  "},
      {"        ", "dd.mm.yyyy", "  .  .    "},
      {"2001122", "mm/dd/yy", "  /  /  "},        // not eight characters
      {"XXXXXXXX", "mm/dd/yyyy", "XX/XX/XXXX"},
  };
  for (const Case& c : cases) EXPECT_EQ(picture(c.digits, c.picture), c.out) << c.picture;
  char out[12];
  EXPECT_STREQ(cv_dateApplyPicture(nullptr, out, "mm/dd/yy"), "  /  /  ");
  EXPECT_STREQ(cv_dateApplyPicture("20011224", out, nullptr), "");
}

}  // namespace
