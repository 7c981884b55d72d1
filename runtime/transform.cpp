// TRANSFORM: a value shown under a picture of function flags ("@" letters) and a
// template.
#include <cstring>
#include <string>

#include "runtime/textlib.h"
#include "vm/date.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/vmerror.h"

namespace {

using Text = std::basic_string<char, std::char_traits<char>, CvXAllocator<char>>;

// The fields follow the picture's function letters. All start off, so a picture without "@"
// formats by its template alone. B, Z and S act in cv_transform on the finished text; the others
// steer the format functions.
struct Flags {
  bool B = false, C = false, D = false, E = false, L = false, R = false, X = false, Z = false;
  bool upper = false;   // "!"
  bool paren = false;   // "("
  bool S = false;
  uint32_t width = 0;   // of S
};

constexpr char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits the picture into flags and template. The function part runs from "@" to the
// first blank or tab; that separator belongs to neither part.
void parsePicture(const char* p, uint32_t len, Flags* f, const char** tpl, uint32_t* tplLen) {
  // "@R! 999" sets R and upper and leaves "999" as the template. Without a leading "@", i stays 0
  // and the whole picture is the template.
  uint32_t i = 0;
  if (len > 0 && p[0] == '@') {
    for (i = 1; i < len && p[i] != ' ' && p[i] != '\t'; ++i) {
      switch (up(p[i])) {
        case 'B': f->B = true; break;
        case 'C': f->C = true; break;
        case 'D': f->D = true; break;
        case 'E': f->E = true; break;
        case 'L': f->L = true; break;
        case 'R': f->R = true; break;
        case 'X': f->X = true; break;
        case 'Z': f->Z = true; break;
        case '!': f->upper = true; break;
        case '(': f->paren = true; break;
        case 'S': {
          f->S = true;
          uint64_t n = 0;
          // The digits are consumed here, leaving i on the last one for the outer loop to step
          // past. The value stops growing once it reaches the 32-bit limit, so a long run of
          // digits cannot wrap it.
          while (i + 1 < len && isDigit(p[i + 1])) {
            if (n < 0xFFFFFFFFull) n = n * 10 + static_cast<uint64_t>(p[i + 1] - '0');
            ++i;
          }
          f->width = n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
          break;
        }
        default: break;  // other letters are ignored
      }
    }
    // A picture that ends inside its function part has no separator, and the template is then
    // empty.
    if (i < len) ++i;  // the separator
  }
  *tpl = p + i;
  *tplLen = len - i;
}

// The date format of the D and E flags and of dates.
const char* dateFormat(const Flags& f) {
  // E is tested first, so it overrides the date format in force, also when D is given.
  if (f.E) return cv_set.century ? "DD/MM/YYYY" : "DD/MM/YY";
  const char* picture = cv_setDatePicture();
  return picture ? picture : "mm/dd/yy";
}

Text formatString(const char* in, uint32_t inLen, const Flags& f, const char* tpl, uint32_t tplLen) {
  char dateTemplate[12];
  // D replaces whatever template was given by the date format with X in the digit places. X is a
  // placeholder in the walk below, so the string is laid out like a date.
  if (f.D) {
    cv_dateApplyPicture("XXXXXXXX", dateTemplate, dateFormat(f));
    tpl = dateTemplate;
    tplLen = static_cast<uint32_t>(std::strlen(dateTemplate));
  }
  Text out;
  if (tplLen == 0) {
    out.assign(in, inLen);
    if (f.upper)
      for (char& c : out) c = up(c);
    return out;
  }
  // k walks the input and t the template; the walk stops when either runs out. Input beyond the
  // template is dropped.
  uint32_t k = 0, t = 0;
  bool placeholderTook = false;
  for (; t < tplLen && k < inLen; ++t) {
    char tc = tpl[t];
    switch (tc) {
      case '!':
        out += up(in[k++]);
        placeholderTook = true;
        break;
      case '#': case '9': case 'A': case 'a': case 'L': case 'l': case 'N': case 'n': case 'X': case 'x':
        out += f.upper ? up(in[k]) : in[k];
        ++k;
        placeholderTook = true;
        break;
      case 'Y': case 'y': {
        char c = in[k++];
        out += (c == 't' || c == 'T' || c == 'y' || c == 'Y') ? 'Y' : 'N';
        placeholderTook = true;
        break;
      }
      default:
        // Without R a literal takes the place of an input character; with R it is inserted.
        // "12345" under "99-99" gives "12-45", and under "@R 99-99" it gives "12-34".
        out += tc;
        if (!f.R) ++k;
        break;
    }
  }
  // With R, a template of literals alone has consumed no input, so the whole input follows it. An
  // input that ends early is filled up with blanks to the template's length: "12" under "@R 99-99"
  // gives "12" and three blanks.
  if (f.R) {
    if (!placeholderTook) {
      for (; k < inLen; ++k) out += f.upper ? up(in[k]) : in[k];
    }
    if (t < tplLen) out.append(tplLen - t, ' ');
  }
  return out;
}

Text formatNumber(const CvItem* number, const Flags& fIn, const char* tpl, uint32_t tplLen, bool* zero) {
  Flags f = fIn;
  double value = cv_itemGetND(number);
  // The sign is remembered before the value is made positive, as the parentheses and the DB mark
  // at the end depend on it.
  const bool negative = value < 0;
  // a. Digit places of the template.
  uint32_t before = 0, after = 0;
  bool point = false;
  for (uint32_t i = 0; i < tplLen; ++i) {
    char c = tpl[i];
    if (c == '9' || c == '#' || c == '$' || c == '*') {
      (point ? after : before)++;
    } else if (c == '.' && !point) {
      point = true;
    }
  }
  // b.
  if ((f.paren || f.X) && negative) value = -value;
  *zero = f.Z && value == 0.0;
  // c. Printed as STR: with the template's places, or the number's own attributes.
  uint32_t length;
  // Each branch below stores a newly allocated text here, which is freed once the template walk
  // has copied it.
  char* printed;
  if (before + after > 0) {
    CvStrArgs args;
    args.hasLength = true;
    // The decimal point needs a column of its own: "999.99" asks for 6 columns with 2 decimals,
    // "999" for 3 with none.
    args.length = point ? before + 1 + after : before;
    args.hasDecimals = true;
    args.decimals = point ? after : 0;
    // The value as a double with default attributes, rounded half away from zero to the
    // printed decimals.
    printed = cv_numStrValue(value, false, cv_doubleWidth(value), cv_setDecimals(), args, &length, true);
  } else if ((f.paren || f.X) && negative) {
    // The absolute value keeps the number's own attributes.
    CvItem copy = *number;
    // Only the value changes in the copy, so its type and display attributes still decide how it
    // is printed.
    if (CV_IS_DOUBLE(&copy)) copy.item.asDouble.value = value;
    else if (CV_IS_LONG(&copy)) copy.item.asLong.value = cv_dblToInt32(value);
    else copy.item.asInteger.value = cv_dblToInt32(value);
    printed = cv_numStr(&copy, CvStrArgs{}, &length);
  } else {
    printed = cv_numStr(number, CvStrArgs{}, &length);
  }
  // d. Leading zeros under STRZERO's sign rule.
  if (f.L) cv_numZeroFill(printed, length);
  // e. The template walk. Template places beyond the printed text give blanks.
  Text out;
  if (tplLen == 0) {
    out.assign(printed, length);
  } else {
    uint32_t k = 0;
    bool took = false;
    char last = ' ';
    // Hands out the printed characters one by one, with '\0' once they are used up. It also keeps
    // the last one, which the comma case needs.
    auto take = [&]() -> char {
      if (k >= length) return '\0';
      took = true;
      last = printed[k];
      return printed[k++];
    };
    for (uint32_t i = 0; i < tplLen; ++i) {
      char tc = tpl[i];
      switch (tc) {
        case '9':
        case '#': {
          char c = take();
          out += c ? c : ' ';
          break;
        }
        case '$':
        case '*': {
          // Leading blanks and missing characters are filled with the template's own sign: 42
          // under "****" prints as two blanks and "42" and gives "**42".
          char c = take();
          out += (c == ' ' || c == '\0') ? tc : c;
          break;
        }
        case ',':
          // A comma consumes nothing and appears only after a digit: 1234 under "9,999" gives
          // "1,234", while 42 gets a blank there. E swaps the roles of comma and point, so 1234.5
          // under "@E 9,999.99" gives "1.234,50".
          out += (took && isDigit(last)) ? (f.E ? '.' : ',') : ' ';
          break;
        case '.': {
          // The point consumes the printed text's own point, which keeps the decimals in step with
          // their places.
          char c = take();
          out += f.E ? ',' : (c ? c : ' ');
          break;
        }
        default:
          out += tc;
          break;
      }
    }
  }
  cv_xfree(printed);
  // f. Parentheses around a negative value.
  if (f.paren && negative && !out.empty()) {
    // The opening parenthesis overwrites the first column. If that held a digit, the number would
    // look smaller than it is, so the other digits become stars: -12 under "@( 999" gives "(12)",
    // but -123 gives "(**)".
    if (isDigit(out[0]))
      for (size_t i = 1; i < out.size(); ++i)
        if (isDigit(out[i])) out[i] = '*';
    out[0] = '(';
    out += ')';
  }
  // g.
  if (f.C && !negative) out += " CR";
  if (f.X && negative) out += " DB";
  return out;
}

Text formatDate(const CvItem* date, const Flags& f) {
  char digits[9];
  char out[12];
  // The template has no say for dates: of the flags, only E changes the layout chosen by
  // dateFormat.
  cv_dateDigits(digits, cv_itemGetDL(date));
  cv_dateApplyPicture(digits, out, dateFormat(f));
  return Text(out);
}

Text formatLogical(bool value, const Flags& f, const char* tpl, uint32_t tplLen) {
  const char tf = value ? 'T' : 'F';
  if (tplLen == 0) return Text(1, tf);
  Text out;
  // Only the first template character is interpreted. Without R the result is that single
  // character; with R the rest of the template follows unchanged, and if the first was a literal
  // the T or F comes at the very end: "@R Is" gives "IsT" for true.
  bool placeholder = true;
  switch (tpl[0]) {
    case '#': case 'L': case 'l': out += tf; break;
    case 'Y': case 'y': out += value ? 'Y' : 'N'; break;
    default: out += tpl[0]; placeholder = false; break;
  }
  if (f.R) {
    out.append(tpl + 1, tplLen - 1);
    if (!placeholder) out += tf;
  }
  return out;
}

}  // namespace

// On true the caller owns *result and must free it or hand it on; on false neither output is
// written.
bool cv_transform(const CvItem* value, const char* picture, uint32_t pictureLength, char** result,
                  uint32_t* resultLength) {
  value = cv_itemUnRef(const_cast<CvItem*>(value));
  Flags f;
  const char* tpl = "";
  uint32_t tplLen = 0;
  Text out;
  bool zero = false;
  if (!picture || pictureLength == 0) {
    // Step 1: no picture.
    if (CV_IS_STRING(value)) out.assign(cv_itemGetCPtr(value), cv_itemGetCLen(value));
    else if (CV_IS_NUMERIC(value)) {
      uint32_t n;
      char* text = cv_numStr(value, CvStrArgs{}, &n);
      out.assign(text, n);
      cv_xfree(text);
    } else if (CV_IS_DATE(value)) out = formatDate(value, f);
    else if (CV_IS_LOGICAL(value)) out = cv_itemGetL(value) ? "T" : "F";
    else return false;
  } else {
    parsePicture(picture, pictureLength, &f, &tpl, &tplLen);
    if (CV_IS_STRING(value)) out = formatString(cv_itemGetCPtr(value), cv_itemGetCLen(value), f, tpl, tplLen);
    else if (CV_IS_NUMERIC(value)) {
      out = formatNumber(value, f, tpl, tplLen, &zero);
    } else if (CV_IS_DATE(value)) out = formatDate(value, f);
    else if (CV_IS_LOGICAL(value)) out = formatLogical(cv_itemGetL(value), f, tpl, tplLen);
    else return false;
    // Step 7, for every kind.
    if (f.B) {
      // The leading blanks move to the end, so the width stays the same: two blanks and "42"
      // become "42" and two blanks. A text of blanks alone is left as it is.
      size_t blanks = 0;
      while (blanks < out.size() && out[blanks] == ' ') ++blanks;
      if (blanks > 0 && blanks < out.size()) {
        out.erase(0, blanks);
        out.append(blanks, ' ');
      }
    }
    // Z stays set only for a zero number; for other kinds the flag blanks the output.
    if (f.Z && (!CV_IS_NUMERIC(value) || zero)) out.assign(out.size(), ' ');
    // The cut comes last, after B has moved the text to the left, so with both flags the kept part
    // begins with the value and not with its leading blanks.
    if (f.S && f.width < out.size()) out.resize(f.width);
  }
  *resultLength = static_cast<uint32_t>(out.size());
  *result = cv_xstrdup(out.data(), out.size());
  return true;
}

CV_FUNC(TRANSFORM) {
  CvItem* value = cv_param(1, ITEM_ANY);
  CvItem* picture = cv_param(2, ITEM_ANY);
  const char* p = nullptr;
  uint32_t pLen = 0;
  // A missing value, a picture that is neither a string nor NIL, and a value kind that
  // cv_transform refuses all end in the same argument error. A missing or NIL picture is accepted
  // and means no picture.
  bool ok = value != nullptr;
  if (ok && picture && !CV_IS_NIL(picture)) {
    if (CV_IS_STRING(picture)) {
      p = cv_itemGetCPtr(picture);
      pLen = cv_itemGetCLen(picture);
    } else {
      ok = false;
    }
  }
  char* text = nullptr;
  uint32_t length = 0;
  if (ok) ok = cv_transform(value, p, pLen, &text, &length);
  if (!ok) {
    cv_rtArgError(CV_EG_ARG, 1122, "TRANSFORM", 2);
    return;
  }
  cv_retcAdopt(text, length);
}
