// Date and time functions: CTOD's scanner, DTOC, DTOS, the names, the parts, and the
// local clock (DATE, TIME, SECONDS).
#include <sys/time.h>

#include <cstring>
#include <ctime>

#include "runtime/textlib.h"
#include "vm/date.h"
#include "vm/extend.h"
#include "vm/lang.h"
#include "vm/set.h"
#include "vm/vmerror.h"

namespace {

const char* picture() {
  const char* p = cv_setDatePicture();
  return p ? p : "mm/dd/yy";
}

// Local broken-down time with milliseconds.
void localNow(std::tm* parts, int* milliseconds) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, parts);
  if (milliseconds) *milliseconds = static_cast<int>(now.tv_usec / 1000);
}

// Parameter 1 as a date, or the argument error (substitute as the result).
bool dateArg(int32_t* julian, uint16_t subCode, const char* operation) {
  CvItem* p = cv_param(1, ITEM_DATE);
  if (!p) {
    cv_rtArgError(CV_EG_ARG, subCode, operation, 1);
    return false;
  }
  *julian = cv_itemGetDL(p);
  return true;
}

}  // namespace

const char* cv_dateMonthName(int month) {
  if (month < 1 || month > 12) return "";
  const char* name = cv_langItem(CV_LANG_MONTH - 1 + month);
  return name ? name : "";
}

const char* cv_dateDayName(int weekday) {
  if (weekday < 1 || weekday > 7) return "";
  const char* name = cv_langItem(CV_LANG_DAY - 1 + weekday);
  return name ? name : "";
}

void cv_dateLocalToday(int* year, int* month, int* day) {
  std::tm parts;
  localNow(&parts, nullptr);
  *year = parts.tm_year + 1900;
  *month = parts.tm_mon + 1;
  *day = parts.tm_mday;
}

char* cv_timeText(char* buffer) {
  std::tm parts;
  localNow(&parts, nullptr);
  const int fields[3] = {parts.tm_hour, parts.tm_min, parts.tm_sec};
  for (int n = 0; n < 3; ++n) {
    const int v = fields[n] < 0 ? 0 : fields[n] % 100;  // always two digits
    buffer[3 * n] = static_cast<char>('0' + v / 10);
    buffer[3 * n + 1] = static_cast<char>('0' + v % 10);
    buffer[3 * n + 2] = n < 2 ? ':' : '\0';
  }
  return buffer;
}

double cv_secondsToday() {
  std::tm parts;
  int ms;
  localNow(&parts, &ms);
  return parts.tm_hour * 3600.0 + parts.tm_min * 60.0 + parts.tm_sec + ms * 0.001;
}

int32_t cv_dateFromText(const char* text, uint32_t length, const char* pic, int pivot) {
  // Field positions 1, 2, 3 in the order the letters first appear in the picture.
  int dayPos = 0, monthPos = 0, yearPos = 0, given = 0;
  for (const char* p = pic; *p; ++p) {
    char c = *p;
    if ((c == 'D' || c == 'd') && !dayPos) dayPos = ++given;
    else if ((c == 'M' || c == 'm') && !monthPos) monthPos = ++given;
    else if ((c == 'Y' || c == 'y') && !yearPos) yearPos = ++given;
  }
  // Fields accumulate in 64 bits and stop growing past any valid value, so a field of
  // many digits stays out of range (the empty date) instead of wrapping into range.
  constexpr int64_t kCap = 100000;
  int64_t day = 0, month = 0, year = 0;
  int field = 1;
  bool separator = true;
  for (uint32_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      int64_t* target = dayPos == field ? &day : monthPos == field ? &month : yearPos == field ? &year : nullptr;
      if (target && *target < kCap) *target = *target * 10 + (c - '0');
      separator = false;
    } else if (c == ' ') {
      continue;
    } else {
      if (!separator) ++field;
      separator = true;
    }
  }
  if (year >= 0 && year <= 99) {
    int century = (pivot / 100) * 100;
    year += (year < pivot % 100) ? century + 100 : century;
  }
  // The eight-digit text of the three values: any value too wide for its place makes
  // it longer than eight characters, which is no date.
  if (year > 9999 || month > 99 || day > 99) return 0;
  return cv_dateFromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

CV_FUNC(CTOD) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) {
    cv_rtArgError(CV_EG_ARG, 1119, "CTOD", 1);
    return;
  }
  cv_retdl(cv_dateFromText(cv_itemGetCPtr(p), cv_itemGetCLen(p), picture(),
                           cv_set.value[SETV_CENTURYPIVOT].number));
}

CV_FUNC(DTOC) {
  if (!cv_param(1, ITEM_DATE)) {
    cv_rtArgError(CV_EG_ARG, 1118, "DTOC", 1);
    return;
  }
  char digits[9];
  char out[12];
  cv_pardsbuff(digits, 1);
  cv_dateApplyPicture(digits, out, picture());
  cv_retc(out);
}

CV_FUNC(DTOS) {
  int32_t julian;
  if (!dateArg(&julian, 1120, "DTOS")) return;
  char digits[9];
  cv_retclen(cv_dateDigits(digits, julian), 8);
}

// The inverse of DTOS: eight digits year, month, day to a date. Text of any other form,
// and any other kind of argument, gives the empty date.
CV_FUNC(STOD) {
  CvItem* p = cv_param(1, ITEM_STRING);
  int32_t julian = 0;
  if (p && cv_itemGetCLen(p) == 8) {
    char digits[9];
    std::memcpy(digits, cv_itemGetCPtr(p), 8);
    digits[8] = '\0';
    julian = cv_dateFromDigits(digits);
  }
  cv_retdl(julian);
}

CV_FUNC(CMONTH) {
  int32_t julian;
  if (!dateArg(&julian, 1116, "CMONTH")) return;
  int y, m, d;
  cv_dateToParts(julian, &y, &m, &d);
  cv_retc(cv_dateMonthName(m));
}

CV_FUNC(CDOW) {
  int32_t julian;
  if (!dateArg(&julian, 1117, "CDOW")) return;
  // A negative day number (date arithmetic) has no weekday: the empty name, like 0.
  cv_retc(cv_dateDayName(cv_dateDOW(julian)));
}

CV_FUNC(DOW) {
  int32_t julian;
  if (!dateArg(&julian, 1115, "DOW")) return;
  cv_retnllen(cv_dateDOW(julian), 3);
}

CV_FUNC(YEAR) {
  int32_t julian;
  if (!dateArg(&julian, 1112, "YEAR")) return;
  int y, m, d;
  cv_dateToParts(julian, &y, &m, &d);
  cv_retnllen(y, 5);
}

CV_FUNC(MONTH) {
  int32_t julian;
  if (!dateArg(&julian, 1113, "MONTH")) return;
  int y, m, d;
  cv_dateToParts(julian, &y, &m, &d);
  cv_retnllen(m, 3);
}

CV_FUNC(DAY) {
  int32_t julian;
  if (!dateArg(&julian, 1114, "DAY")) return;
  int y, m, d;
  cv_dateToParts(julian, &y, &m, &d);
  cv_retnllen(d, 3);
}

CV_FUNC(DATE) {
  int y, m, d;
  cv_dateLocalToday(&y, &m, &d);
  cv_retd(y, m, d);
}

CV_FUNC(TIME) {
  char buffer[9];
  cv_retclen(cv_timeText(buffer), 8);
}

CV_FUNC(SECONDS) { cv_retnd(cv_secondsToday()); }
