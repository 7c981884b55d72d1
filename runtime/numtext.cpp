// Number and text conversion: the STR steps shared by STR, STRZERO, TRANSFORM and the
// item layer's display text; VAL; VALTYPE; the binary packers BIN2I, BIN2L, I2BIN,
// L2BIN and WORD.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/numround.h"
#include "runtime/textlib.h"
#include "vm/array.h"
#include "vm/date.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/vmerror.h"

namespace {

// Largest field the STR steps build; a wider request is cut to this many columns
// (a text that wide is not a number display any more, and the bound keeps the
// arithmetic below in range).
constexpr int64_t kMaxField = 1 << 20;

char* filled(char c, int64_t count, uint32_t* length) {
  char* text = static_cast<char*>(cv_xgrab(static_cast<size_t>(count) + 1));
  std::memset(text, c, static_cast<size_t>(count));
  text[count] = '\0';
  *length = static_cast<uint32_t>(count);
  return text;
}

// Digits of a magnitude written backwards, two at a time, so that they end just before
// end; returns where they start.
inline char* digitsBefore(uint64_t magnitude, char* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (magnitude > UINT32_MAX) {
    const uint64_t pair = magnitude % 100;
    magnitude /= 100;
    end -= 2;
    std::memcpy(end, kPairs + 2 * pair, 2);
  }
  auto small = static_cast<uint32_t>(magnitude);  // 32-bit division is cheaper
  while (small >= 100) {
    const uint32_t pair = small % 100;
    small /= 100;
    end -= 2;
    std::memcpy(end, kPairs + 2 * pair, 2);
  }
  if (small >= 10) {
    end -= 2;
    std::memcpy(end, kPairs + 2 * small, 2);
  } else {
    *--end = static_cast<char>('0' + small);
  }
  return end;
}

// The text of a whole value of at most 64 bits, ending just before end.
inline char* signedDigitsBefore(int64_t whole, char* end) {
  char* start = digitsBefore(whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole), end);
  if (whole < 0) *--start = '-';
  return start;
}

// The text of a whole value written with integer code, which costs a fraction of the
// C library's floating-point printf. A double whose magnitude is below 2^63 converts
// to int64 exactly, so the text is the same as "%.0f" of it. The text ends just before
// end (at least 21 bytes are available in front of it); returns where it starts, or
// none when the value is not whole or too large, where printf must do it.
char* wholeDigits(double value, char* end) {
  if (value >= -2147483648.0 && value <= 2147483647.0) {  // the commonest: a 32-bit value
    const auto whole = static_cast<int32_t>(value);
    if (static_cast<double>(whole) == value) return signedDigitsBefore(whole, end);
  }
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0) || value != std::trunc(value)) return nullptr;
  return signedDigitsBefore(static_cast<int64_t>(value), end);
}

// The text of "%.*f" with 1 to 9 decimals for a value that is a whole number of those
// decimal units, written with integer code as above; none for any other value. When
// value * 10^dec computes to a whole number N below 2^50, the product's rounding error
// is at most 1/16, so the exact decimal expansion of value rounds to N units at that
// many decimals, which is what printf writes. The text ends just before end (at least
// 22 bytes are available in front of it).
char* unitDigits(double value, int dec, char* end) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double units = value * kScale[dec];
  if (!(units > -1125899906842624.0 && units < 1125899906842624.0) || units != std::trunc(units)) return nullptr;
  const auto whole = static_cast<int64_t>(units);
  uint64_t magnitude = whole < 0 ? 0 - static_cast<uint64_t>(whole) : static_cast<uint64_t>(whole);
  char* start = end;
  for (int i = 0; i < dec; ++i) {  // the decimals, zeros included
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  *--start = '.';
  start = digitsBefore(magnitude, start);  // "0" when there is no integer part
  if (value < 0) *--start = '-';
  return start;
}

}  // namespace

char* cv_numStrValue(double value, bool isInteger, int ownWidth, int ownDecimals, const CvStrArgs& args,
                     uint32_t* length, bool forceRound) {
  // Steps 1-2: the number's own attributes, capped.
  int64_t width = ownWidth > 90 ? 90 : ownWidth;
  bool overflow = !isInteger && ownWidth == 99;  // width 99 marks a double that never fits
  int64_t dec = isInteger ? 0 : ownDecimals;
  if (cv_set.value[SETV_FIXEDDECIMALS].logical)
    dec = cv_setDecimals();
  else if (dec > 9)
    dec = 9;
  // Beyond the largest field the arguments change nothing more; bounding them keeps
  // the sums below in range.
  auto bounded = [](int64_t v) { return v > 4 * kMaxField ? 4 * kMaxField : (v < -4 * kMaxField ? -4 * kMaxField : v); };
  // Step 3: an explicit length.
  if (args.hasLength) {
    width = args.length > 0 ? bounded(args.length) : 10;
    dec = 0;
  }
  // Step 4: explicit decimals.
  if (args.hasDecimals) {
    if (args.decimals < 0) {
      dec = 0;
    } else if (args.decimals > 0) {
      dec = bounded(args.decimals);
      width -= dec + 1;
    }
  }
  if (width > kMaxField) width = kMaxField;
  if (dec > kMaxField) dec = kMaxField;
  // Step 5. The field holds the digits, the point and the decimals; a width that leaves
  // no room for the integer part still has a field (then filled with asterisks), so only
  // a field of no columns at all gives the empty text.
  int64_t field = width + (dec > 0 ? dec + 1 : 0);
  if (field <= 0) return filled(' ', 0, length);
  if (field > kMaxField) field = kMaxField;
  if (overflow || !std::isfinite(value)) return filled('*', field, length);

  // Step 6. The digit text is measured first, then written into the result.
  // Blanks first: a text made by the integer code ends at smallEnd, so the field it is
  // right-aligned in can be copied from there as it is.
  char small[64];
  std::memset(small, ' ', sizeof small);
  char* const smallEnd = small + sizeof small;
  const char* digits = nullptr;  // the text, needed bytes long
  char* printed = nullptr;       // a text too long for small, freed at the end
  int needed = 0;
  if (isInteger && dec == 0) {
    digits = wholeDigits(value, smallEnd);
  } else {
    if (forceRound || (!isInteger && ownDecimals > dec)) value = cv_numRound(value, static_cast<int>(dec));
    if (value == 0.0) value = 0.0;  // no "-0"
    // A whole number of units of the last decimal is written with integer code; anything
    // else (a finer fraction, which printf rounds to even, or a magnitude beyond the
    // integer code's range) goes to printf.
    if (dec == 0) digits = wholeDigits(value, smallEnd);
    else if (dec <= 9) digits = unitDigits(value, static_cast<int>(dec), smallEnd);
  }
  if (digits) {
    needed = static_cast<int>(smallEnd - digits);
    if (needed <= field && field <= static_cast<int64_t>(sizeof small)) {
      char* text = static_cast<char*>(cv_xgrab(static_cast<size_t>(field) + 1));
      cv_xcopy(text, smallEnd - field, static_cast<size_t>(field));
      text[field] = '\0';
      *length = static_cast<uint32_t>(field);
      return text;
    }
  } else {
    needed = std::snprintf(small, sizeof small, "%.*f", static_cast<int>(dec), value);
    digits = small;
    if (needed >= static_cast<int>(sizeof small)) {
      if (needed > field) return filled('*', field, length);  // step 7 without printing
      printed = static_cast<char*>(cv_xgrab(static_cast<size_t>(needed) + 1));
      std::snprintf(printed, static_cast<size_t>(needed) + 1, "%.*f", static_cast<int>(dec), value);
      digits = printed;
    }
  }
  if (needed < 0) needed = 0;
  char* text;
  if (needed > field) {
    text = filled('*', field, length);  // step 7: overflow
  } else {
    text = filled(' ', field, length);
    std::memcpy(text + (field - needed), digits, static_cast<size_t>(needed));
  }
  if (printed) cv_xfree(printed);
  return text;
}

namespace {

// The STR steps for a whole item with no length, no decimals and no fixed decimals, in
// a field of its own width of at most 64 columns: its digits right-aligned, or
// asterisks when they do not fit. None for anything else (the general steps do it).
char* wholeItemText(int32_t value, int ownWidth, uint32_t* length) {
  const int field = ownWidth > 90 ? 90 : ownWidth;
  if (field <= 0 || field > 64) return nullptr;
  char small[64];
  std::memset(small, ' ', sizeof small);
  char* const smallEnd = small + sizeof small;
  const char* digits = signedDigitsBefore(value, smallEnd);
  if (smallEnd - digits > field) return filled('*', field, length);
  char* text = static_cast<char*>(cv_xgrab(static_cast<size_t>(field) + 1));
  cv_xcopy(text, smallEnd - field, static_cast<size_t>(field));
  text[field] = '\0';
  *length = static_cast<uint32_t>(field);
  return text;
}

// The same for a double of at most 9 decimals, finite and a whole number of units of
// its last decimal (see unitDigits), whose width is not the never-fits mark 99.
char* doubleItemText(double value, int ownWidth, int decimals, uint32_t* length) {
  if (ownWidth == 99 || decimals > 9) return nullptr;
  const int width = ownWidth > 90 ? 90 : ownWidth;
  const int field = width + (decimals > 0 ? decimals + 1 : 0);
  if (field <= 0 || field > 64) return nullptr;
  if (value == 0.0) value = 0.0;  // no "-0"
  char small[64];
  std::memset(small, ' ', sizeof small);
  char* const smallEnd = small + sizeof small;
  const char* digits = decimals > 0 ? unitDigits(value, decimals, smallEnd) : wholeDigits(value, smallEnd);
  if (!digits) return nullptr;
  if (smallEnd - digits > field) return filled('*', field, length);
  char* text = static_cast<char*>(cv_xgrab(static_cast<size_t>(field) + 1));
  cv_xcopy(text, smallEnd - field, static_cast<size_t>(field));
  text[field] = '\0';
  *length = static_cast<uint32_t>(field);
  return text;
}

}  // namespace

char* cv_numStr(const CvItem* number, const CvStrArgs& args, uint32_t* length) {
  if (CV_IS_BYREF(number)) number = cv_itemUnRef(const_cast<CvItem*>(number));
  const bool plain = !args.hasLength && !args.hasDecimals && !cv_set.value[SETV_FIXEDDECIMALS].logical;
  switch (number->type & ITEM_MASK_KIND) {
    case ITEM_INTEGER:
      if (plain) {
        if (char* text = wholeItemText(number->item.asInteger.value, number->item.asInteger.length, length)) return text;
      }
      return cv_numStrValue(number->item.asInteger.value, true, number->item.asInteger.length, 0, args, length);
    case ITEM_LONG:
      if (plain) {
        if (char* text = wholeItemText(number->item.asLong.value, number->item.asLong.length, length)) return text;
      }
      return cv_numStrValue(number->item.asLong.value, true, number->item.asLong.length, 0, args, length);
    case ITEM_DOUBLE:
      if (plain) {
        if (char* text = doubleItemText(number->item.asDouble.value, number->item.asDouble.length,
                                        number->item.asDouble.decimal, length))
          return text;
      }
      return cv_numStrValue(number->item.asDouble.value, false, number->item.asDouble.length,
                            number->item.asDouble.decimal, args, length);
    default:
      return filled(' ', 0, length);
  }
}

void cv_numZeroFill(char* text, uint32_t length) {
  char* minus = static_cast<char*>(std::memchr(text, '-', length));
  if (minus) *minus = ' ';
  for (uint32_t i = 0; i < length && text[i] == ' '; ++i) text[i] = '0';
  if (minus && length > 0) text[0] = '-';
}

char* cv_numberText(const CvItem* number, uint32_t* length) { return cv_numStr(number, CvStrArgs{}, length); }

char* cv_dateText(const CvItem* date, uint32_t* length) {
  char digits[9];
  char out[12];
  cv_dateDigits(digits, cv_itemGetDL(date));
  const char* picture = cv_setDatePicture();
  cv_dateApplyPicture(digits, out, picture ? picture : "mm/dd/yy");
  *length = static_cast<uint32_t>(std::strlen(out));
  return cv_xstrdup(out, *length);
}

namespace {

// Optional numeric argument n of STR/STRZERO: absent or NIL means not given.
bool optionalNumber(int n, bool* given, int64_t* value) {
  CvItem* p = cv_param(n, ITEM_ANY);
  *given = false;
  if (!p || CV_IS_NIL(p)) return true;
  if (!CV_IS_NUMERIC(p)) return false;
  *given = true;
  *value = cv_dblToInt64(cv_itemGetND(p));
  return true;
}

// The length and decimals arguments of STR/STRZERO; false when one is not a number.
bool lengthAndDecimals(CvStrArgs* args) {
  if (cv_pcount() < 2) return true;  // the commonest call: no length, no decimals
  return optionalNumber(2, &args->hasLength, &args->length) &&
         optionalNumber(3, &args->hasDecimals, &args->decimals);
}

bool strArgs(CvStrArgs* args) { return cv_param(1, ITEM_NUMERIC) && lengthAndDecimals(args); }

}  // namespace

CV_FUNC(STR) {
  CvStrArgs args;
  const CvItem* number = cv_param(1, ITEM_NUMERIC);
  if (!number || !lengthAndDecimals(&args)) {
    cv_rtArgError(CV_EG_ARG, 1099, "STR", 3);
    return;
  }
  uint32_t length;
  char* text = cv_numStr(number, args, &length);
  cv_retcAdopt(text, length);
}

CV_FUNC(STRZERO) {
  int count = cv_pcount();
  if (count < 1 || count > 3) {
    cv_ret();
    return;
  }
  CvStrArgs args;
  if (!strArgs(&args)) {
    cv_rtArgError(CV_EG_ARG, 9999, "STRZERO", 3);
    return;
  }
  uint32_t length;
  char* text = cv_numStr(cv_param(1, ITEM_NUMERIC), args, &length);
  cv_numZeroFill(text, length);
  cv_retcAdopt(text, length);
}

namespace {

// The scan of VAL: sign, digits, point, digits. The digits are converted as one decimal
// text, correctly rounded, rather than summed digit by digit (which drifts: 0.29 would
// come out as 0.29000000000000004).
double scanNumber(const char* s, uint32_t len) {
  uint32_t i = 0;
  while (i < len && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  bool negative = false;
  if (i < len && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint32_t start = i;
  bool point = false;
  bool significant = false;  // a non-zero digit before the point
  for (; i < len; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      if (!point && c != '0') significant = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  uint32_t end = i;
  if (end == start || (end == start + 1 && s[start] == '.')) return 0.0;
  double value = 0.0;
  auto result = std::from_chars(s + start, s + end, value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) value = significant ? HUGE_VAL : 0.0;
  else if (result.ec != std::errc()) value = 0.0;
  if (negative && value != 0.0) value = -value;
  return value;
}

}  // namespace

CV_FUNC(VAL) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) {
    cv_rtArgError(CV_EG_ARG, 1098, "VAL", 1);
    return;
  }
  const char* s = cv_itemGetCPtr(p);
  uint32_t len = cv_itemGetCLen(p);
  double value = scanNumber(s, len);
  // Display attributes from the position of the first point in the whole text.
  const char* dot = static_cast<const char*>(std::memchr(s, '.', len));
  uint32_t i = dot ? static_cast<uint32_t>(dot - s) : len;
  int64_t width, decimals;
  if (dot && i + 1 < len) {
    decimals = len - i - 1;
    width = i;
    if (i == 0 || (i == 1 && s[0] == '-' && value != 0.0)) ++width;
  } else {
    width = len;
    decimals = 0;
  }
  if (width >= 100) width = 0;  // the default width
  if (decimals > 0xFFFF) decimals = 0xFFFF;
  CvItem result;
  result.type = ITEM_NIL;
  cv_itemPutNLen(&result, value, static_cast<int>(width), static_cast<int>(decimals));
  cv_itemReturn(&result);
}

CV_FUNC(VALTYPE) {
  CvItem* p = cv_param(1, ITEM_ANY);
  const char* letter = "U";
  if (p) {
    p = cv_itemUnRef(p);
    switch (p->type & ITEM_MASK_KIND) {
      case ITEM_INTEGER:
      case ITEM_LONG:
      case ITEM_DOUBLE: letter = "N"; break;
      case ITEM_DATE: letter = "D"; break;
      case ITEM_LOGICAL: letter = "L"; break;
      case ITEM_STRING: letter = "C"; break;
      case ITEM_MEMO: letter = "M"; break;
      case ITEM_BLOCK: letter = "B"; break;
      case ITEM_ARRAY: letter = cv_arrayIsObject(p) ? "O" : "A"; break;
      default: break;
    }
  }
  cv_retc(letter);
}

namespace {

// Little-endian value of the first count bytes of parameter 1; bytes beyond its end
// count as 0. 0 for a non-string.
uint32_t littleEndian(int count) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) return 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(cv_itemGetCPtr(p));
  uint32_t len = cv_itemGetCLen(p);
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | (static_cast<uint32_t>(i) < len ? s[i] : 0u);
  return value;
}

void packLittleEndian(int count) {
  CvItem* p = cv_param(1, ITEM_NUMERIC);
  uint32_t value = p ? static_cast<uint32_t>(cv_dblToInt64(cv_itemGetND(p))) : 0;
  char bytes[4];
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  cv_retclen(bytes, static_cast<uint32_t>(count));
}

}  // namespace

CV_FUNC(BIN2I) { cv_retni(static_cast<int16_t>(littleEndian(2))); }
CV_FUNC(BIN2L) { cv_retnl(static_cast<int32_t>(littleEndian(4))); }
CV_FUNC(BIN2W) { cv_retnl(static_cast<long>(littleEndian(2))); }  // unsigned 16 bits
CV_FUNC(I2BIN) { packLittleEndian(2); }
CV_FUNC(W2BIN) { packLittleEndian(2); }
CV_FUNC(L2BIN) { packLittleEndian(4); }

CV_FUNC(WORD) {
  if (!cv_param(1, ITEM_NUMERIC)) {
    cv_rtArgError(CV_EG_ARG, 1091, "WORD", 1);
    return;
  }
  cv_retni(cv_parni(1));
}
