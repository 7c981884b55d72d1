// Run-time library, text side: number and text conversion, picture formatting, string
// functions, dates and times, array functions. Shared routines and the registration.
#pragma once

#include <cstdint>

#include "vm/item.h"

// Registers STR ... ASORT with the machine and installs the number and date display
// texts as cv_hooks.numberText / cv_hooks.dateText.
void cv_runtimeTextRegister();

// ---- number to text (the STR steps) ----
// Optional arguments of the STR steps: a length and a number of decimals, each either
// given or not.
struct CvStrArgs {
  bool hasLength = false;
  int64_t length = 0;
  bool hasDecimals = false;
  int64_t decimals = 0;
};
// Text of a number item under the STR steps; a cv_xgrab'd buffer (NUL-terminated).
char* cv_numStr(const CvItem* number, const CvStrArgs& args, uint32_t* length);
// The same for a bare value with the given display attributes (integer: decimals 0 and
// isInteger true). forceRound makes a double always round half away from zero to the
// printed decimals, not only when its own decimals exceed them.
char* cv_numStrValue(double value, bool isInteger, int width, int decimals, const CvStrArgs& args,
                     uint32_t* length, bool forceRound = false);
// STRZERO's rewrite of a STR text in place: leading blanks to "0", the sign in front.
void cv_numZeroFill(char* text, uint32_t length);
// cv_hooks entries: display texts for cv_itemString (cv_xgrab'd).
char* cv_numberText(const CvItem* number, uint32_t* length);
char* cv_dateText(const CvItem* date, uint32_t* length);

// ---- picture formatting ----
// TRANSFORM of value under picture (none: no picture). False when the value's kind is
// not supported; otherwise *out is a cv_xgrab'd text of *length bytes.
bool cv_transform(const CvItem* value, const char* picture, uint32_t pictureLength, char** out,
                  uint32_t* length);

// ---- strings ----
// White space of the trimming functions and the blank test: blank, tab, LF, CR.
constexpr bool cv_strIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool cv_strIsBlank(const char* text, uint32_t length);
// The text the padding functions pad: a string's own text, or a number or date written
// into buffer (at least CV_PADTEXT_BUFFER bytes). None for other kinds.
constexpr uint32_t CV_PADTEXT_BUFFER = 512;
const char* cv_strPadText(const CvItem* item, char* buffer, uint32_t* length);

// ---- dates and times ----
const char* cv_dateMonthName(int month);   // "" outside 1..12
const char* cv_dateDayName(int weekday);   // "" outside 1..7
void cv_dateLocalToday(int* year, int* month, int* day);
char* cv_timeText(char* buffer);           // "hh:mm:ss", buffer of at least 9
double cv_secondsToday();
// CTOD's scanner: the day number that text denotes under picture and pivot, 0 for none.
int32_t cv_dateFromText(const char* text, uint32_t length, const char* picture, int pivot);

// ---- argument errors of the library functions ----
// Substitutable BASE error with the first argCount parameters as passed; the value the
// error block returns becomes the function's result.
void cv_rtArgError(uint16_t genCode, uint16_t subCode, const char* operation, int argCount);
// BASE error without substitution; the function leaves no result.
void cv_rtError(uint16_t genCode, uint16_t subCode, const char* operation, int argCount);
