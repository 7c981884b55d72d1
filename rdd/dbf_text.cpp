// Field texts of DBF records and their values: numbers formatted and parsed here
// directly (no allocation, no locale), dates, logicals and character texts. Shared by
// the DBF driver and the text drivers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rdd/dbf.h"
#include "runtime/numround.h"
#include "vm/date.h"

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits of a non-negative whole number, right to left ending at end; answers the
// first character written.
char* digitsBackward(char* end, uint64_t n) {
  do {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  return end;
}

// The text of a number with decimals places (exactly, as %.*f would), into buffer
// (at least 400 bytes); answers its length. The sign of a zero is not written.
size_t numberText(char* buffer, double value, int decimals) {
  const double scaled = value * kPow10[decimals];
  if (std::fabs(scaled) < 9.0e15) {
    const int64_t whole = std::llround(scaled);
    const uint64_t magnitude = whole < 0 ? 0ull - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
    char digits[32];
    char* end = digits + sizeof digits;
    char* p = digitsBackward(end, magnitude);
    // at least one digit before the point
    while (end - p <= decimals) *--p = '0';
    size_t n = 0;
    if (whole < 0) buffer[n++] = '-';
    const size_t integerDigits = static_cast<size_t>(end - p) - static_cast<size_t>(decimals);
    std::memcpy(buffer + n, p, integerDigits);
    n += integerDigits;
    if (decimals > 0) {
      buffer[n++] = '.';
      std::memcpy(buffer + n, p + integerDigits, static_cast<size_t>(decimals));
      n += static_cast<size_t>(decimals);
    }
    return n;
  }
  const int n = std::snprintf(buffer, 400, "%.*f", decimals, value);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

// Formats a numeric item into the field (right-aligned, blank-filled); false when it
// does not fit (the field is then filled with "*").
bool putNumber(char* field, int length, int decimals, const CvItem* value) {
  char text[400];
  size_t n;
  if (CV_IS_DOUBLE(value)) {
    double v = cv_itemGetND(value);
    if (!std::isfinite(v)) {
      std::memset(field, '*', static_cast<size_t>(length));
      return false;
    }
    v = cv_numRound(v, decimals);
    n = numberText(text, v, decimals);
  } else {
    // Whole numbers are printed as they are, with the field's decimals as zeros.
    n = numberText(text, static_cast<double>(cv_itemGetNL(value)), decimals);
  }
  if (n > static_cast<size_t>(length)) {
    std::memset(field, '*', static_cast<size_t>(length));
    return false;
  }
  std::memset(field, ' ', static_cast<size_t>(length) - n);
  std::memcpy(field + (length - static_cast<int>(n)), text, n);
  return true;
}

// The number a numeric field's text holds (blanks and anything unreadable: 0).
double parseNumber(const char* text, int length) {
  int i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0, fraction = 0;
  bool point = false, exact = true;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (digits < 18) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        if (mantissa) ++digits;
        if (point) ++fraction;
      } else {
        exact = false;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!exact) {
    char copy[32];
    const int n = length < 31 ? length : 31;
    std::memcpy(copy, text, static_cast<size_t>(n));
    copy[n] = '\0';
    return std::strtod(copy, nullptr);
  }
  // Both operands are exact, so the quotient is the correctly rounded value of the text.
  const double v = static_cast<double>(mantissa) / kPow10[fraction];
  return negative ? -v : v;
}

}  // namespace

void cv_dbfTextToItem(const CvField* field, const char* text, CvItem* out) {
  switch (field->type) {
    case ITEM_STRING:
      cv_itemPutCL(out, text, field->length);
      return;
    case ITEM_DOUBLE: {
      const int length = field->length;
      const int decimals = field->decimals;
      const double v = parseNumber(text, length);
      if (decimals > 0)
        cv_itemPutNDLen(out, v, length - decimals - 1, decimals);
      else if (length < 10)
        cv_itemPutNILen(out, static_cast<int>(v), length);
      else
        cv_itemPutNDLen(out, v, length, 0);
      return;
    }
    case ITEM_DATE: {
      int y = 0, m = 0, d = 0;
      bool digits = true;
      for (int i = 0; i < 8; ++i) digits = digits && text[i] >= '0' && text[i] <= '9';
      if (digits) {
        y = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
        m = (text[4] - '0') * 10 + (text[5] - '0');
        d = (text[6] - '0') * 10 + (text[7] - '0');
      }
      cv_itemPutDL(out, digits ? cv_dateFromParts(y, m, d) : 0);
      return;
    }
    case ITEM_LOGICAL:
      cv_itemPutL(out, text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
      return;
    default:
      cv_itemClear(out);
      return;
  }
}

int cv_dbfItemToText(const CvField* field, char* text, const CvItem* value) {
  const int length = field->length;
  switch (field->type) {
    case ITEM_STRING:
      if (CV_IS_STRING(value)) {
        uint32_t size = cv_itemGetCLen(value);
        if (size > static_cast<uint32_t>(length)) size = static_cast<uint32_t>(length);
        std::memcpy(text, cv_itemGetCPtr(value), size);
        std::memset(text + size, ' ', static_cast<size_t>(length) - size);
        return 0;
      }
      return 33;
    case ITEM_DOUBLE:
      if (CV_IS_NUMERIC(value)) return putNumber(text, length, field->decimals, value) ? 0 : 34;
      return 33;
    case ITEM_DATE:
      if (CV_IS_DATE(value)) {
        char digits[9];
        cv_dateDigits(digits, cv_itemGetDL(value));
        std::memcpy(text, digits, 8);
        return 0;
      }
      return 33;
    case ITEM_LOGICAL:
      if (CV_IS_LOGICAL(value)) {
        text[0] = cv_itemGetL(value) ? 'T' : 'F';
        return 0;
      }
      return 33;
    default:
      return 33;
  }
}

uint32_t cv_dbfMemoBlock(const char* text) {
  uint64_t block = 0;
  for (int i = 0; i < 10; ++i) {
    if (text[i] >= '0' && text[i] <= '9') block = block * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return block > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(block);
}

