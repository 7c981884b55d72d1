// Reading the arguments of the library's wrapper functions and setting their results,
// by the rules every wrapper follows:
//   - handles, colours, flags and counts are numbers taken modulo 2^32 (a logical reads
//     as 0 or 1, anything else as 0, so a missing number is 0);
//   - a missing or non-text text argument reads as "";
//   - rectangles are arrays {top, left, bottom, right}, points arrays {row, column}, that
//     is {y, x}, unless a function says {x, y};
//   - BOOL results become logicals, handles and numbers numbers, nothing set is NIL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/types.h"
#include "vm/extend.h"
#include "vm/item.h"

// The argument as a 32-bit value (numbers modulo 2^32, logicals 0/1, others 0).
uint32_t cv_guiU32(int n);
inline int32_t cv_guiI32(int n) { return static_cast<int32_t>(cv_guiU32(n)); }
// The same for any item (array elements).
uint32_t cv_guiItemU32(const CvItem* item);
// Whether argument n was passed as a number (or a logical, which reads as 0/1).
bool cv_guiIsNum(int n);
// The text of argument n ("" when it is no text); the length is the text's own.
std::string_view cv_guiText(int n);
// A copy of the text that is safe to hand to C (NUL-terminated, an embedded NUL ends it
// as it would for the system).
std::string cv_guiString(int n);

// Rectangles and points in the language's orders.
bool cv_guiRect(int n, RECT* rect);   // {top, left, bottom, right}
bool cv_guiPoint(int n, POINT* p);    // {row, col}
bool cv_guiItemRect(const CvItem* array, RECT* rect);
void cv_guiRetRect(const RECT& rect);  // {top, left, bottom, right}
void cv_guiRetPoint(POINT p);          // {row, col}
void cv_guiRetXY(POINT p);             // {x, y}
// A new array item {a, b, ...} of numbers into item.
void cv_guiPutNumbers(CvItem* item, const long* values, uint32_t count);

// Results: a number 0 .. 2^32 - 1 (whole, no decimals); a logical from a BOOL.
inline void cv_guiRetU32(uint32_t v) { cv_retnlen(static_cast<double>(v), 0, 0); }
inline void cv_guiRetI32(int32_t v) { cv_retnl(v); }
inline void cv_guiRetBool(BOOL v) { cv_retl(v != 0); }

// Writes a number into a by-reference argument (nothing when it is not by reference).
void cv_guiStorNum(double value, int n);
