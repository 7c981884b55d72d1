// Numeric functions: ABS, INT, ROUND, EXP, LOG, SQRT, MAX, MIN.
//
// Math errors are found by checking arguments and results explicitly (domain, pole,
// overflow, underflow), never by reading floating-point status flags, whose state other
// code can leave behind.
#include <cfloat>
#include <cmath>

#include "runtime/numround.h"
#include "runtime/syslib.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/operators.h"
#include "vm/set.h"
#include "vm/vmerror.h"

namespace {

int s_pending = 0;  // generic code of the pending math error, 0 when none

enum : int { kDomain = CV_EG_ARG, kRange = CV_EG_NUMOVERFLOW };

// Raises a substitutable BASE error with the call's arguments; the substitute (or NIL)
// becomes the result.
void raise(uint16_t genCode, uint16_t subCode, const char* operation, int argCount) {
  const CvItem* args[2] = {cv_paramError(1), cv_paramError(2)};
  CvItem* substitute = cv_vmErrorBaseSubst(genCode, subCode, nullptr, operation, argCount, args);
  if (substitute) {
    cv_itemReturn(substitute);
    cv_itemRelease(substitute);
  } else {
    cv_ret();
  }
}

// Answers the floating result, or raises the pending math error of the computation.
void finish(double value, uint16_t subCode, const char* operation) {
  if (s_pending) {
    const int code = s_pending;
    s_pending = 0;
    raise(static_cast<uint16_t>(code), subCode, operation, 1);
    return;
  }
  cv_retnd(value);
}

// Integer or long item (not floating) as a 64-bit number.
int64_t wholeOf(const CvItem* n) {
  return CV_IS_INTEGER(n) ? n->item.asInteger.value : n->item.asLong.value;
}

uint16_t decimalsOf(const CvItem* n) { return CV_IS_DOUBLE(n) ? n->item.asDouble.decimal : 0; }

void maxMin(bool wantMax, uint16_t subCode, const char* operation) {
  const CvItem* a = cv_param(1, ITEM_ANY);
  const CvItem* b = cv_param(2, ITEM_ANY);
  if (a && b && CV_IS_NUMERIC(a) && CV_IS_NUMERIC(b)) {
    if (CV_IS_DOUBLE(a) || CV_IS_DOUBLE(b)) {
      const double x = cv_itemGetND(a), y = cv_itemGetND(b);
      const bool first = wantMax ? x >= y : x <= y;  // a tie chooses the first
      cv_retndlen(first ? x : y, 0, first ? decimalsOf(a) : decimalsOf(b));
    } else {
      const int64_t x = wholeOf(a), y = wholeOf(b);
      const bool first = wantMax ? x >= y : x <= y;
      if (CV_IS_LONG(a) || CV_IS_LONG(b))
        cv_retnl(static_cast<long>(first ? x : y));
      else
        cv_retni(static_cast<int>(first ? x : y));
    }
    return;
  }
  if (a && b && CV_IS_DATE(a) && CV_IS_DATE(b)) {
    const int32_t x = a->item.asDate.value, y = b->item.asDate.value;
    cv_retdl((wantMax ? x >= y : x <= y) ? x : y);
    return;
  }
  raise(CV_EG_ARG, subCode, operation, 2);
}

}  // namespace

int cv_mathErrorPending() { return s_pending; }

CV_FUNC(ABS) {
  const CvItem* n = cv_param(1, ITEM_NUMERIC);
  if (!n) return raise(CV_EG_ARG, 1089, "ABS", 1);
  if (CV_IS_DOUBLE(n)) {
    cv_retndlen(std::fabs(n->item.asDouble.value), 0, n->item.asDouble.decimal);
    return;
  }
  const int64_t v = wholeOf(n);
  if (v >= 0) {
    cv_itemReturn(n);  // keeps its kind and width
  } else if (-v > INT32_MAX) {
    cv_retnd(static_cast<double>(-v));  // -2147483648 has no 32-bit negation
  } else if (CV_IS_INTEGER(n)) {
    cv_retni(static_cast<int>(-v));
  } else {
    cv_retnl(static_cast<long>(-v));
  }
}

CV_FUNC(INT) {
  const CvItem* n = cv_param(1, ITEM_NUMERIC);
  if (!n) return raise(CV_EG_ARG, 1090, "INT", 1);
  if (!CV_IS_DOUBLE(n)) {
    cv_itemReturn(n);
    return;
  }
  cv_retnlen(std::trunc(n->item.asDouble.value), n->item.asDouble.length, 0);
}

CV_FUNC(ROUND) {
  const CvItem* n = cv_param(1, ITEM_NUMERIC);
  const CvItem* d = cv_param(2, ITEM_NUMERIC);
  if (!n || !d) return raise(CV_EG_ARG, 1094, "ROUND", 2);
  const long decimals = cv_itemGetNL(d);
  const int places = decimals < -400 ? -400 : decimals > 400 ? 400 : static_cast<int>(decimals);
  // Shown decimals stay within what a number can display.
  const int shown = places < 0 ? 0 : places > 99 ? 99 : places;
  cv_retnlen(cv_numRound(cv_itemGetND(n), places), 0, shown);
}

CV_FUNC(EXP) {
  const CvItem* n = cv_param(1, ITEM_NUMERIC);
  if (!n) return raise(CV_EG_ARG, 1096, "EXP", 1);
  const double x = cv_itemGetND(n);
  const double r = std::exp(x);
  if (std::isnan(x))
    s_pending = kDomain;
  else if (std::isinf(r) && std::isfinite(x))
    s_pending = kRange;  // overflow
  else if (r < DBL_MIN && std::isfinite(x))
    s_pending = kRange;  // underflow: the result lost its precision or became 0
  finish(r, 1096, "EXP");
}

CV_FUNC(LOG) {
  const CvItem* n = cv_param(1, ITEM_NUMERIC);
  if (!n) return raise(CV_EG_ARG, 1095, "LOG", 1);
  const double x = cv_itemGetND(n);
  if (!(x > 0.0)) s_pending = kDomain;  // 0 is the pole, below it (and NaN) the domain
  finish(s_pending ? 0.0 : std::log(x), 1095, "LOG");
}

CV_FUNC(SQRT) {
  const CvItem* n = cv_param(1, ITEM_NUMERIC);
  if (!n) return raise(CV_EG_ARG, 1097, "SQRT", 1);
  const double x = cv_itemGetND(n);
  if (!(x >= 0.0)) s_pending = kDomain;
  finish(s_pending ? 0.0 : std::sqrt(x), 1097, "SQRT");
}

CV_FUNC(MAX) { maxMin(true, 1093, "MAX"); }
CV_FUNC(MIN) { maxMin(false, 1092, "MIN"); }

// MOD( nDividend, nDivisor ): the remainder with the sign of the divisor (MOD( -1, 3 )
// is 2, where -1 % 3 is -1). A zero divisor raises the zero-divide error of "%", whose
// substitute is the result; arguments that are not numbers raise 1/1085.
CV_FUNC(MOD) {
  const CvItem* a = cv_param(1, ITEM_NUMERIC);
  const CvItem* b = cv_param(2, ITEM_NUMERIC);
  if (!a || !b) {
    raise(CV_EG_ARG, 1085, "MOD", 2);
    return;
  }
  const double l = cv_itemGetND(a), r = cv_itemGetND(b);
  if (r == 0.0) {
    raise(CV_EG_ZERODIV, 1341, "%", 2);
    return;
  }
  double m = std::fmod(l, r);
  if (m != 0.0 && ((m < 0) != (r < 0))) m += r;
  CvItem result{};
  cv_opPutNumber(&result, m, cv_setDecimals(), CV_IS_DOUBLE(a) || CV_IS_DOUBLE(b));
  cv_itemReturn(&result);
}

// DESCEND( x ): a value that sorts in the opposite order of x, for descending index
// keys: a text with every byte b turned into 256 - b (a zero byte stays), a number
// negated, a date as the negated day number, a logical negated; NIL otherwise.
CV_FUNC(DESCEND) {
  const CvItem* p = cv_param(1, ITEM_ANY);
  if (!p) return;
  if (CV_IS_STRING(p)) {
    const uint32_t n = cv_itemGetCLen(p);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(cv_itemGetCPtr(p));
    char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(n) + 1));
    for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<char>((256 - s[i]) & 0xFF);
    out[n] = '\0';
    cv_retcAdopt(out, n);
  } else if (CV_IS_NUMERIC(p)) {
    CvItem result{};
    cv_itemCopy(&result, p);
    if (CV_IS_DOUBLE(&result)) result.item.asDouble.value = -result.item.asDouble.value;
    else cv_itemPutNLen(&result, -cv_itemGetND(p), 0, 0);
    cv_itemReturn(&result);
    cv_itemClear(&result);
  } else if (CV_IS_DATE(p)) {
    cv_retnl(-static_cast<long>(p->item.asDate.value));
  } else if (CV_IS_LOGICAL(p)) {
    cv_retl(!p->item.asLogical.value);
  }
}
