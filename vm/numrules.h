// The number rules of the machine: which kind, width and decimals the result of an
// operator gets. The operator functions (vm/arith.cpp, vm/compare.cpp), the
// interpreter's in-line paths (vm/xfast.h) and the loop steps all use these and no
// copy of their own.
//
//   whole result of whole operands: an integer for -32768..32767, a long (width 10) for
//     the 32-bit range, else a double of the default width with the DECIMALS setting;
//   any other result: with 0 decimals and no double operand the same narrowing, else a
//     double of the default width (10, or 20 from 10^10 up or from -10^9 down) with the
//     given decimals.
// Decimals of the arithmetic: + and - the larger of the operands', * their sum, / % ^
// the DECIMALS setting.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/set.h"

// Integer or long: the kinds whose payload is one 32-bit value (no reference bit).
inline bool cv_numIsWhole(uint16_t type) { return type == ITEM_INTEGER || type == ITEM_LONG; }
// Integer, long or double, nothing else (no reference bit).
inline bool cv_numIsPlain(uint16_t type) { return type != ITEM_NIL && (type & ~ITEM_NUMERIC) == 0; }
// Both plain numbers and both whole.
inline bool cv_numBothWhole(uint16_t a, uint16_t b) {
  constexpr uint16_t whole = ITEM_INTEGER | ITEM_LONG;
  return a != ITEM_NIL && b != ITEM_NIL && ((a | b) & ~whole) == 0;
}
inline bool cv_numBothPlain(uint16_t a, uint16_t b) { return cv_numIsPlain(a) && cv_numIsPlain(b); }

// A plain number's value as a double and its decimals (0 for the whole kinds).
inline double cv_numValue(const CvItem* p, int* decimals) {
  if (p->type & ITEM_DOUBLE) {
    *decimals = p->item.asDouble.decimal;
    return p->item.asDouble.value;
  }
  *decimals = 0;
  return static_cast<double>(p->item.asInteger.value);
}
inline double cv_numValue(const CvItem* p) {
  return (p->type & ITEM_DOUBLE) ? p->item.asDouble.value : static_cast<double>(p->item.asInteger.value);
}

// A double into dest (which owns nothing), with the default width.
inline void cv_numPutDouble(CvItem* dest, double value, int decimals) {
  dest->type = ITEM_DOUBLE;
  dest->item.asDouble.length = cv_doubleWidth(value);
  dest->item.asDouble.decimal = static_cast<uint16_t>(decimals < 0 ? 0 : decimals);
  dest->item.asDouble.value = value;
}

// A whole value inside the 32-bit range into dest (which owns nothing), with no branch
// on its width.
inline void cv_numPutWhole32(CvItem* dest, int64_t value) {
  const bool narrow = static_cast<uint64_t>(value + 32768) <= 65535;
  dest->type = narrow ? ITEM_INTEGER : ITEM_LONG;
  dest->item.asInteger.length = 10;
  dest->item.asInteger.value = static_cast<int32_t>(value);
}

inline bool cv_numFits32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The rule for any result, into dest (which owns nothing).
inline void cv_numPut(CvItem* dest, double value, int decimals, bool anyDouble) {
  if (decimals == 0 && !anyDouble) {
    // Casts truncate toward zero; they run only for values inside the 32-bit range.
    if (value >= -2147483648.0 && value <= 2147483647.0) {
      cv_numPutWhole32(dest, static_cast<int64_t>(value));
      return;
    }
    decimals = cv_setDecimals();
  }
  cv_numPutDouble(dest, value, decimals);
}

// The rule for an exact whole result of whole operands, into dest (which owns nothing).
inline void cv_numPutWhole(CvItem* dest, int64_t value) {
  if (__builtin_expect(cv_numFits32(value), 1)) {
    cv_numPutWhole32(dest, value);
  } else {
    cv_numPutDouble(dest, static_cast<double>(value), cv_setDecimals());
  }
}

// The remainder of % for whole numbers, exact in 64 bits: it equals fmod's, whose result
// takes the sign of the dividend (-0.0 for a negative multiple). The divisor is not 0.
inline double cv_numModWhole(int64_t left, int64_t right) {
  return __builtin_copysign(static_cast<double>(left % right), static_cast<double>(left));
}
