// Calendar arithmetic: Julian day numbers (Gregorian calendar), the eight-digit
// year-month-day form and date pictures. Integer division truncates toward zero
// throughout, which the day-number formulas rely on.
#include "vm/date.h"

#include <cstring>

namespace {

// Converts dates between year, month and day, a day number and eight digits, and lays the digits
// out under a picture. The day number is the hub: text becomes parts and then a number, and the
// way back runs in reverse. cv_dateFromParts does the real validation, so the digit parser may
// pass on nonsense values and rely on it to answer 0. That 0 decodes to 0,0,0, which is written as
// eight blanks.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr bool isLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

int32_t cv_dateFromParts(int year, int month, int day) {
  if (year < 1 || year > 2999 || month < 1 || month > 12 || day < 1) return 0;
  int last = kMonthDays[month - 1] + ((month == 2 && isLeap(year)) ? 1 : 0);
  if (day > last) return 0;
  // Fliegel and Van Flandern's Julian Day Number formula.
  int32_t q = (month == 1 || month == 2) ? -1 : 0;
  return (367 * (month - 2 - 12 * q)) / 12 + (1461 * (year + q) + 1461 * 4800) / 4 + day -
         (3 * ((year + q + 4900) / 100)) / 4 - 32075;
}

// Inverse of cv_dateFromParts. Numbers outside the accepted range give 0,0,0, and each output
// pointer may be null.
void cv_dateToParts(int32_t julian, int* year, int* month, int* day) {
  int y = 0, m = 0, d = 0;
  // Beyond this the intermediate products overflow 32 bits; no valid date lies there.
  if (julian >= 1 && julian <= 100000000) {
    int64_t l = static_cast<int64_t>(julian) + 68569;
    // k counts centuries, as 400 years have 146097 days; i is then the year within the century and
    // j the month counted from March. For 2451545, k is 68, i is 99 and j is 11.
    int64_t k = (4 * l) / 146097;
    l = l - (146097 * k + 3) / 4;
    int64_t i = (4000 * (l + 1)) / 1461001;
    l = l - (1461 * i) / 4 + 31;
    int64_t j = (80 * l) / 2447;
    d = static_cast<int>(l - (2447 * j) / 80);
    // h is 1 for January and February only, moving them into the next year: j = 11 gives month 11
    // + 2 - 12 = 1 and year 1900 + 99 + 1 = 2000.
    int64_t h = j / 11;
    m = static_cast<int>(j + 2 - 12 * h);
    y = static_cast<int>(100 * (k - 49) + i + h);
  }
  if (year) *year = y;
  if (month) *month = m;
  if (day) *day = d;
}

// Writes exactly eight characters and no terminator. Only the digit widths are checked, not
// whether the day exists in the month.
void cv_dateDigitsFromParts(char* buffer, int year, int month, int day) {
  if (year == 0 || month == 0 || day == 0 || year < 0 || year > 9999 || month < 0 ||
      month > 99 || day < 0 || day > 99) {
    std::memset(buffer, ' ', 8);
    return;
  }
  buffer[0] = static_cast<char>('0' + year / 1000);
  buffer[1] = static_cast<char>('0' + year / 100 % 10);
  buffer[2] = static_cast<char>('0' + year / 10 % 10);
  buffer[3] = static_cast<char>('0' + year % 10);
  buffer[4] = static_cast<char>('0' + month / 10);
  buffer[5] = static_cast<char>('0' + month % 10);
  buffer[6] = static_cast<char>('0' + day / 10);
  buffer[7] = static_cast<char>('0' + day % 10);
}

void cv_dateDigitsToParts(const char* text, int* year, int* month, int* day) {
  int y = 0, m = 0, d = 0;
  // Null or text of another length leaves all three parts 0.
  if (text && std::strlen(text) == 8) {
    // A character below '0' gives a huge digit (difference as unsigned 16 bits), so
    // blanks always land outside the valid years.
    auto digit = [](char c) {
      return static_cast<int>(static_cast<uint16_t>(static_cast<unsigned char>(c) - '0'));
    };
    for (int n = 0; n < 4; ++n) y = y * 10 + digit(text[n]);
    m = digit(text[4]) * 10 + digit(text[5]);
    d = digit(text[6]) * 10 + digit(text[7]);
  }
  if (year) *year = y;
  if (month) *month = m;
  if (day) *day = d;
}

char* cv_dateDigits(char* buffer, int32_t julian) {
  int y, m, d;
  cv_dateToParts(julian, &y, &m, &d);
  cv_dateDigitsFromParts(buffer, y, m, d);
  buffer[8] = '\0';
  return buffer;
}

// Eight blanks parse to a year of 72792720, which cv_dateFromParts rejects, so blank text becomes
// the empty date.
int32_t cv_dateFromDigits(const char* text) {
  int y, m, d;
  cv_dateDigitsToParts(text, &y, &m, &d);
  return cv_dateFromParts(y, m, d);
}

// January and February enter as months 14 and 15 of the year before. For 1 January 2000 the sum is
// 2526, whose remainder by 7 is 6, giving 7, a Saturday. The parts are not validated.
int cv_dateWeekday(int year, int month, int day) {
  int a, m;
  if (month == 1 || month == 2) {
    a = year - 1;
    m = month + 13;
  } else {
    a = year;
    m = month + 1;
  }
  return ((26 * m) / 10 + day + a + a / 4 - a / 100 + a / 400 + 6) % 7 + 1;
}

char* cv_dateApplyPicture(const char* digits, char* out, const char* picture) {
  if (!out) return out;
  if (!picture) picture = "";
  size_t length = std::strlen(picture);
  // Ten characters plus the terminator fit the 11 bytes the caller must provide.
  if (length > 10) length = 10;
  // Without eight digits the date letters turn into blanks and the separators stay.
  if (!digits || std::strlen(digits) != 8) {
    for (size_t n = 0; n < length; ++n) {
      char c = upper(picture[n]);
      out[n] = (c == 'D' || c == 'M' || c == 'Y') ? ' ' : picture[n];
    }
    out[length] = '\0';
    return out;
  }
  const int limit = static_cast<int>(length);
  bool dayDone = false, monthDone = false, yearDone = false;
  int i = 0;
  size_t p = 0;
  while (i < limit) {
    char ch = upper(picture[p++]);
    int n = 1;
    // The run is stepped over whole; n grows only while the output stays within limit.
    while (picture[p] && upper(picture[p]) == ch) {
      if (i + n < limit) ++n;
      ++p;
    }
    // put also counts n down, so a run of four falls through the tests below: two zeros bring n to
    // 2 and the two digits follow. "DDDD" for day 5 gives "0005".
    auto put = [&](char c) {
      if (i < limit) {
        out[i++] = c;
        --n;
      }
    };
    if (ch == 'D' && !dayDone) {
      if (n == 4) put('0');
      if (n >= 3 && n <= 4) put('0');
      if (n == 2) {
        put(digits[6]);
        put(digits[7]);
      } else if (n == 1 || n > 4) {
        put(digits[7]);
      }
      dayDone = true;
    } else if (ch == 'M' && !monthDone) {
      if (n == 4) put('0');
      if (n >= 3 && n <= 4) put('0');
      if (n == 2) {
        put(digits[4]);
        put(digits[5]);
      } else if (n == 1 || n > 4) {
        put(digits[5]);
      }
      monthDone = true;
    } else if (ch == 'Y' && !yearDone) {
      if (n == 4) {
        put(digits[0]);
        put(digits[1]);
        put(digits[2]);
        put(digits[3]);
      } else if (n == 3) {
        put(digits[1]);
        put(digits[2]);
        put(digits[3]);
      } else if (n == 2) {
        put(digits[2]);
        put(digits[3]);
      } else {
        put(digits[3]);
      }
      yearDone = true;
    }
    // Writes whatever the run still owes: separators, or the letters of a repeated part, as in
    // "DD/DD" giving "05/DD". Each run thus fills its n places, which keeps i in step with p.
    while (n > 0 && i < limit) {
      out[i++] = ch;
      --n;
    }
  }
  out[i] = '\0';
  return out;
}

// ---- the short forms the item layer calls ----

int32_t cv_dateEncode(int year, int month, int day) { return cv_dateFromParts(year, month, day); }

void cv_dateDecode(int32_t julian, int* year, int* month, int* day) {
  cv_dateToParts(julian, year, month, day);
}

char* cv_dateDecStr(char* buffer, int32_t julian) { return cv_dateDigits(buffer, julian); }

int32_t cv_dateEncStr(const char* yyyymmdd) { return cv_dateFromDigits(yyyymmdd); }

int cv_dateDOW(int32_t julian) {
  if (julian < 1) return 0;
  int y, m, d;
  cv_dateToParts(julian, &y, &m, &d);
  // A year of 0 here means that the number lies above cv_dateToParts's upper limit.
  if (y == 0) return 0;
  // Works for any positive day number, not only those of years 1..2999.
  return static_cast<int>((static_cast<int64_t>(julian) + 1) % 7) + 1;
}
