// The number rules of the machine: which kind, width and decimals the result of an
// operator gets, and the numbers' part of the arithmetic operators. The operator
// functions (vm/arith.cpp, vm/compare.cpp, vm/operators.cpp), the interpreter's in-line
// paths (vm/xfast.h), the FOR test and the run-time library's number results
// (cv_opPutNumber) all use these and no copy of their own.
//
//   whole result of whole operands: an integer for -32768..32767, a long (width 10) for
//     the 32-bit range, else a double of the default width with the DECIMALS setting;
//   any other result: with 0 decimals and no double operand the same narrowing, else a
//     double of the default width (10, or 20 from 10^10 up or from -10^9 down) with the
//     given decimals.
// Decimals of the arithmetic: + and - the larger of the operands', * their sum, / % ^
// the DECIMALS setting.
#pragma once

#include <cmath>
#include <cstdint>

#include "vm/item.h"
#include "vm/pcode.h"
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
    // Casts truncate toward zero; they run only for values inside the 32-bit range (the
    // kind is chosen on the value itself: 32767.5 is a long).
    if (value >= -32768.0 && value <= 32767.0) {
      dest->type = ITEM_INTEGER;
      dest->item.asInteger.length = 10;
      dest->item.asInteger.value = static_cast<int32_t>(value);
      return;
    }
    if (value >= -2147483648.0 && value <= 2147483647.0) {
      dest->type = ITEM_LONG;
      dest->item.asLong.length = 10;
      dest->item.asLong.value = static_cast<int32_t>(value);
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

// The numbers' part of + - * / %: the result of two plain numbers l and r (their type
// words lt and rt, which a caller may know without reading them) into dest (which may be
// one of them and owns nothing). False, nothing written, when either is no plain number
// or for a zero divisor.
template <uint8_t OP>
inline __attribute__((always_inline)) bool cv_numArith(const CvItem* l, uint16_t lt, const CvItem* r, uint16_t rt,
                                                       CvItem* dest) {
  static_assert(OP == OP_PLUS || OP == OP_MINUS || OP == OP_MULT || OP == OP_DIVIDE || OP == OP_MODULUS);
  if (__builtin_expect(cv_numBothWhole(lt, rt), 1)) {
    const int64_t a = l->item.asInteger.value, b = r->item.asInteger.value;
    if constexpr (OP == OP_PLUS) {
      cv_numPutWhole(dest, a + b);
    } else if constexpr (OP == OP_MINUS) {
      cv_numPutWhole(dest, a - b);
    } else if constexpr (OP == OP_MULT) {
      cv_numPutWhole(dest, a * b);
    } else if constexpr (OP == OP_DIVIDE) {
      if (b == 0) return false;
      cv_numPutDouble(dest, static_cast<double>(a) / static_cast<double>(b), cv_setDecimals());
    } else {
      if (b == 0) return false;
      cv_numPut(dest, cv_numModWhole(a, b), cv_setDecimals(), false);
    }
    return true;
  }
  if (!cv_numBothPlain(lt, rt)) return false;
  // One at least is a double: so is the result.
  int ld = 0, rd = 0;
  const double a = (lt & ITEM_DOUBLE) ? (ld = l->item.asDouble.decimal, l->item.asDouble.value)
                                      : static_cast<double>(l->item.asInteger.value);
  const double b = (rt & ITEM_DOUBLE) ? (rd = r->item.asDouble.decimal, r->item.asDouble.value)
                                      : static_cast<double>(r->item.asInteger.value);
  if constexpr (OP == OP_PLUS) {
    cv_numPutDouble(dest, a + b, ld > rd ? ld : rd);
  } else if constexpr (OP == OP_MINUS) {
    cv_numPutDouble(dest, a - b, ld > rd ? ld : rd);
  } else if constexpr (OP == OP_MULT) {
    cv_numPutDouble(dest, a * b, ld + rd);
  } else if constexpr (OP == OP_DIVIDE) {
    if (b == 0.0) return false;
    cv_numPutDouble(dest, a / b, cv_setDecimals());
  } else {
    if (b == 0.0) return false;
    cv_numPutDouble(dest, std::fmod(a, b), cv_setDecimals());
  }
  return true;
}
