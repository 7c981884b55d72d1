// Calendar arithmetic: Julian day numbers and the 8-digit year-month-day form.
// A date is a signed 32-bit Julian Day Number; 0 is the empty date.
#pragma once

#include <cstdint>

int32_t cv_dateEncode(int year, int month, int day);  // 0 for an invalid date
void cv_dateDecode(int32_t julian, int* year, int* month, int* day);  // 0,0,0 for 0
// "YYYYMMDD" (8 chars + NUL) for a day number; eight blanks for 0.
char* cv_dateDecStr(char* buffer, int32_t julian);
int32_t cv_dateEncStr(const char* yyyymmdd);
int cv_dateDOW(int32_t julian);  // 1 = Sunday .. 7 = Saturday; 0 for day numbers < 0
