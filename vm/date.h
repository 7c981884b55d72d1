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

// The calendar routines under their full names; the short forms above are thin wrappers.
int32_t cv_dateFromParts(int year, int month, int day);     // 0 when not a valid date
void cv_dateToParts(int32_t julian, int* year, int* month, int* day);  // 0,0,0 below 1
void cv_dateDigitsFromParts(char* buffer8, int year, int month, int day);  // no terminator
void cv_dateDigitsToParts(const char* text, int* year, int* month, int* day);
char* cv_dateDigits(char* buffer9, int32_t julian);
int32_t cv_dateFromDigits(const char* text);
// Writes the digits shown under the picture into out (at least 11 bytes); returns out.
char* cv_dateApplyPicture(const char* digits, char* out, const char* picture);
int cv_dateWeekday(int year, int month, int day);            // 1 = Sunday .. 7
