// String functions over counted byte strings (embedded NULs are ordinary bytes), and the
// value tests LEN and EMPTY.
#include <cstdio>
#include <cstring>

#include "runtime/textlib.h"
#include "vm/array.h"
#include "vm/date.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/strat.h"
#include "vm/vmerror.h"

namespace {

// Fixed ASCII ranges, independent of the C locale. A byte above 127 is in none of them, so
// changeCase leaves it as it is and ISALPHA answers false for it.
constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A borrowed view of an item's text. It owns nothing and is usable only while the item keeps that
// text. The length is what bounds the text, since a NUL byte may occur inside it.
struct Str {
  const char* text;
  uint32_t length;
};

Str strOf(const CvItem* p) { return {cv_itemGetCPtr(p), cv_itemGetCLen(p)}; }

// Counts and positions: the integer value truncated toward zero, saturated.
int64_t countOf(int n) { return cv_dblToInt64(cv_parnd(n)); }

// The caller must have brought offset and count inside the text already: nothing is checked here,
// and a negative count would turn into a huge length in the cast.
void retSub(const char* text, int64_t offset, int64_t count) {
  cv_retclen(text + offset, static_cast<uint32_t>(count));
}

}  // namespace

// An empty text counts as blank, because the loop finds no byte to object to. EMPTY relies on this
// for "".
bool cv_strIsBlank(const char* text, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i)
    if (!cv_strIsSpace(text[i])) return false;
  return true;
}

// The answer points either at the item's own text or into buffer, so both must stay alive while it
// is used. On nullptr, *length is left unwritten.
const char* cv_strPadText(const CvItem* item, char* buffer, uint32_t* length) {
  // A parameter passed by reference is followed to its value first; otherwise the switch would see
  // the reference's kind and answer nullptr.
  item = cv_itemUnRef(const_cast<CvItem*>(item));
  int n;
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_STRING:
    case ITEM_MEMO:
      *length = cv_itemGetCLen(item);
      return cv_itemGetCPtr(item);
    case ITEM_DATE: {
      char digits[9];
      cv_dateDigits(digits, item->item.asDate.value);
      const char* picture = cv_setDatePicture();
      cv_dateApplyPicture(digits, buffer, picture ? picture : "mm/dd/yy");
      *length = static_cast<uint32_t>(std::strlen(buffer));
      return buffer;
    }
    case ITEM_INTEGER:
      n = std::snprintf(buffer, CV_PADTEXT_BUFFER, "%d", item->item.asInteger.value);
      break;
    case ITEM_LONG:
      n = std::snprintf(buffer, CV_PADTEXT_BUFFER, "%d", item->item.asLong.value);
      break;
    case ITEM_DOUBLE: {
      // The largest double needs 309 digits before the point; 512 bytes leave room for
      // up to 190 decimals, more than any display width allows.
      int dec = item->item.asDouble.decimal;
      if (dec > 190) dec = 190;
      n = std::snprintf(buffer, CV_PADTEXT_BUFFER, "%.*f", dec, item->item.asDouble.value);
      break;
    }
    default:
      return nullptr;
  }
  // snprintf answers a negative number on failure, and the length it wanted when the text was cut.
  // Both are brought back to what buffer can hold, at most 511 bytes and the NUL.
  if (n < 0) n = 0;
  if (n >= static_cast<int>(CV_PADTEXT_BUFFER)) n = CV_PADTEXT_BUFFER - 1;
  *length = static_cast<uint32_t>(n);
  return buffer;
}

CV_FUNC(LEN) {
  CvItem* p = cv_param(1, ITEM_ANY);
  if (p && CV_IS_STRING(p)) {
    cv_retnl(p->item.asString.length);
  } else if (p && CV_IS_ARRAY(p)) {
    cv_retnl(cv_arrayLen(p));
  } else {
    cv_rtArgError(CV_EG_ARG, 1111, "LEN", 1);
  }
}

CV_FUNC(EMPTY) {
  CvItem* p = cv_param(1, ITEM_ANY);
  // The starting value is also the answer for a missing argument, for NIL and for the kinds that
  // reach the default case.
  bool empty = true;
  if (p) {
    switch (p->type & ITEM_MASK_KIND) {
      case ITEM_LOGICAL: empty = !p->item.asLogical.value; break;
      case ITEM_INTEGER: empty = p->item.asInteger.value == 0; break;
      case ITEM_LONG: empty = p->item.asLong.value == 0; break;
      case ITEM_DOUBLE: empty = p->item.asDouble.value == 0.0; break;
      case ITEM_DATE: empty = p->item.asDate.value == 0; break;
      case ITEM_STRING:
      case ITEM_MEMO: empty = cv_strIsBlank(cv_itemGetCPtr(p), cv_itemGetCLen(p)); break;
      case ITEM_ARRAY: empty = cv_arrayLen(p) == 0; break;
      case ITEM_BLOCK: empty = false; break;
      default: break;
    }
  }
  cv_retl(empty);
}

CV_FUNC(LEFT) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p || !cv_param(2, ITEM_NUMERIC)) {
    cv_rtArgError(CV_EG_ARG, 1124, "LEFT", 2);
    return;
  }
  Str s = strOf(p);
  // The count is clamped to 0..length before it is used, so LEFT("abc", 10) gives all three bytes
  // and LEFT("abc", -1) gives "".
  int64_t n = countOf(2);
  if (n <= 0) n = 0;
  if (n > s.length) n = s.length;
  retSub(s.text, 0, n);
}

CV_FUNC(RIGHT) {
  CvItem* p = cv_param(1, ITEM_STRING);
  // Unlike LEFT, wrong arguments give an empty string here and raise no error.
  if (!p || !cv_param(2, ITEM_NUMERIC)) {
    cv_retc("");
    return;
  }
  Str s = strOf(p);
  int64_t n = countOf(2);
  if (n <= 0) n = 0;
  if (n > s.length) n = s.length;
  // The clamped count keeps the offset from going negative: RIGHT("abcde", 2) starts at 5 - 2 = 3
  // and gives "de".
  retSub(s.text, s.length - n, n);
}

CV_FUNC(SUBSTR) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p || !cv_param(2, ITEM_NUMERIC) || (cv_pcount() >= 3 && !cv_param(3, ITEM_NUMERIC))) {
    cv_rtArgError(CV_EG_ARG, 1110, "SUBSTR", 3);
    return;
  }
  Str s = strOf(p);
  const int64_t len = s.length;
  // Positions are turned into a zero-based offset. A positive one loses 1, and 0 acts like 1. A
  // negative one counts from the end: for "abcde", -2 becomes 3 and gives "de", while -9 becomes
  // -4 and is raised to 0.
  int64_t start = countOf(2);
  if (start < 0) {
    start += len;
    if (start < 0) start = 0;
  } else if (start > 0) {
    --start;
  }
  if (start >= len) {
    cv_retc("");
    return;
  }
  // k is what remains from start to the end; a count may only lower it. A zero or negative count
  // therefore ends in the empty answer below, and an oversized one cannot read past the text.
  int64_t k = len - start;
  if (cv_pcount() >= 3) {
    int64_t count = countOf(3);
    if (count < k) k = count;
  }
  if (k <= 0) {
    cv_retc("");
    return;
  }
  retSub(s.text, start, k);
}

CV_FUNC(AT) {
  CvItem* sub = cv_param(1, ITEM_STRING);
  CvItem* text = cv_param(2, ITEM_STRING);
  if (!sub || !text) {
    cv_rtArgError(CV_EG_ARG, 1108, "AT", 2);
    return;
  }
  Str s = strOf(sub), t = strOf(text);
  cv_retnl(cv_strAt(s.text, s.length, t.text, t.length));
}

CV_FUNC(RAT) {
  CvItem* sub = cv_param(1, ITEM_STRING);
  CvItem* text = cv_param(2, ITEM_STRING);
  uint32_t result = 0;
  if (sub && text) {
    Str s = strOf(sub), t = strOf(text);
    // This test keeps the unsigned subtraction in the loop from wrapping, and an empty search text
    // answers 0.
    if (s.length > 0 && t.length >= s.length) {
      // p is a one-based candidate position, tried from the last place where the search text still
      // fits down to 1. For "an" in "banana" it starts at 5, fails there and answers 4. When p
      // reaches 0 the unsigned comparison ends the loop.
      for (uint32_t p = t.length - s.length + 1; p >= 1; --p) {
        if (std::memcmp(t.text + p - 1, s.text, s.length) == 0) {
          result = p;
          break;
        }
      }
    }
  }
  cv_retnl(result);
}

CV_FUNC(STRTRAN) {
  CvItem* textItem = cv_param(1, ITEM_STRING);
  CvItem* subItem = cv_param(2, ITEM_STRING);
  if (!textItem || !subItem) {
    cv_rtArgError(CV_EG_ARG, 1126, "STRTRAN", 3);
    return;
  }
  Str t = strOf(textItem), s = strOf(subItem);
  // An empty search text would match at each position without moving the scan forward, so it must
  // leave here, before the scan.
  if (s.length == 0 || s.length > t.length) {
    cv_retclen(t.text, t.length);
    return;
  }
  int64_t start = cv_param(4, ITEM_NUMERIC) ? countOf(4) : 1;
  if (start == 0) {
    cv_retc("");
    return;
  }
  // Without a replacement string r stays empty, so the matches are deleted.
  Str r{"", 0};
  if (CvItem* rep = cv_param(3, ITEM_STRING)) r = strOf(rep);
  bool limited = cv_param(5, ITEM_NUMERIC) != nullptr;
  int64_t limit = limited ? countOf(5) : 0;
  // A negative start or limit can never be reached: nothing is replaced.
  if ((limited && limit <= 0) || start < 0) {
    cv_retclen(t.text, t.length);
    return;
  }
  // First pass: the result length, so that the text is built in one block.
  auto scan = [&](char* out) -> uint64_t {
    // The same walk runs twice: with a null out it only measures, then it writes. Both runs must
    // take the same decisions, since the block is sized by the first.
    uint64_t size = 0;
    int64_t found = 0, replaced = 0;
    uint32_t i = 0;
    while (i < t.length) {
      if ((!limited || replaced < limit) && t.length - i >= s.length &&
          std::memcmp(t.text + i, s.text, s.length) == 0) {
        ++found;
        // A match before the start-th is counted but not skipped whole: one byte is copied and the
        // scan moves on by one, so overlapping matches count too. STRTRAN("aaa", "aa", "b", 2)
        // finds matches at offsets 0 and 1 and gives "ab".
        if (found >= start) {
          if (out) std::memcpy(out + size, r.text, r.length);
          size += r.length;
          ++replaced;
          i += s.length;
          continue;
        }
      }
      if (out) out[size] = t.text[i];
      ++size;
      ++i;
    }
    return size;
  };
  uint64_t size = scan(nullptr);
  // String lengths are 32-bit; the largest result let through is 0xFFFFFFFE bytes, which leaves
  // room for the closing NUL.
  if (size >= 0xFFFFFFFFull) {
    cv_rtArgError(CV_EG_STROVERFLOW, 1234, "STRTRAN", 3);
    return;
  }
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(size) + 1));
  scan(out);
  out[size] = '\0';
  cv_retcAdopt(out, static_cast<uint32_t>(size));
}

namespace {

// Names the side that receives the fill, not the side the text is moved to.
enum class Pad { Right, Left, Centre };

void pad(Pad where) {
  // The text of a number or date lives in this buffer, so it must last until the text has been
  // copied into the result.
  char buffer[CV_PADTEXT_BUFFER];
  uint32_t len = 0;
  CvItem* value = cv_param(1, ITEM_ANY);
  const char* text = value ? cv_strPadText(value, buffer, &len) : nullptr;
  if (!text || !cv_param(2, ITEM_NUMERIC)) {
    cv_retc("");
    return;
  }
  int64_t width = countOf(2);
  if (width < 0) width = 0;
  // A text that fills the width is cut on the right whatever the side: PADL("abcdef", 3) gives
  // "abc".
  if (len >= width) {
    cv_retclen(text, static_cast<uint32_t>(width));
    return;
  }
  if (width >= 0xFFFFFFFFll) width = 0xFFFFFFFEll;
  char fill = ' ';
  // Only the first byte of the fill string counts. An empty fill string pads with NUL bytes, a
  // missing one with blanks.
  if (CvItem* f = cv_param(3, ITEM_STRING)) fill = cv_itemGetCLen(f) ? cv_itemGetCPtr(f)[0] : '\0';
  int64_t extra = width - len;
  // When centring, an odd surplus goes to the right: PADC("ab", 5) has 3 to spare, puts 1 on the
  // left and 2 on the right.
  int64_t left = where == Pad::Left ? extra : where == Pad::Centre ? extra / 2 : 0;
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(width) + 1));
  std::memset(out, fill, static_cast<size_t>(width));
  std::memcpy(out + left, text, len);
  out[width] = '\0';
  cv_retcAdopt(out, static_cast<uint32_t>(width));
}

// Bounds of the trimmed text: leading white space, trailing blanks (or all white space).
void trimmed(Str s, bool leading, bool trailing, bool allSpace, uint32_t* from, uint32_t* to) {
  // The end is moved first and then bounds the leading scan, so a text of nothing but white space
  // gives b == e and never a negative length.
  uint32_t b = 0, e = s.length;
  if (trailing)
    while (e > 0 && (allSpace ? cv_strIsSpace(s.text[e - 1]) : s.text[e - 1] == ' ')) --e;
  if (leading)
    while (b < e && cv_strIsSpace(s.text[b])) ++b;
  *from = b;
  *to = e;
}

bool allFlag() {
  CvItem* p = cv_param(2, ITEM_LOGICAL);
  return p && cv_itemGetL(p);
}

void trim(bool leading, bool trailing, uint16_t subCode, const char* operation) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) {
    cv_rtArgError(CV_EG_ARG, subCode, operation, 1);
    return;
  }
  uint32_t b, e;
  // The second argument is looked at only when the right side is trimmed; LTRIM ignores it. The
  // bounds are offsets into the item's text, so nothing is copied until the return.
  trimmed(strOf(p), leading, trailing, trailing && allFlag(), &b, &e);
  cv_retclen(cv_itemGetCPtr(p) + b, e - b);
}

void changeCase(bool toUpper, uint16_t subCode, const char* operation) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) {
    cv_rtArgError(CV_EG_ARG, subCode, operation, 1);
    return;
  }
  Str s = strOf(p);
  // The conversion works on a private copy, so the argument's own text stays as it was. Upper and
  // lower case letters lie 32 apart in ASCII.
  char* out = cv_xstrdup(s.text, s.length);
  for (uint32_t i = 0; i < s.length; ++i) {
    char c = out[i];
    if (toUpper && isLower(c)) out[i] = static_cast<char>(c - 32);
    else if (!toUpper && isUpper(c)) out[i] = static_cast<char>(c + 32);
  }
  cv_retcAdopt(out, s.length);
}

// First byte of a string argument, or none.
bool firstByte(char* c) {
  // When the answer is false, *c is not written. ASC therefore presets its byte to 0, and ISALPHA
  // and ISDIGIT test the answer before they look at the byte.
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p || cv_itemGetCLen(p) == 0) return false;
  *c = cv_itemGetCPtr(p)[0];
  return true;
}

}  // namespace

CV_FUNC(PADR) { pad(Pad::Right); }
CV_FUNC(PAD) { pad(Pad::Right); }
CV_FUNC(PADL) { pad(Pad::Left); }
CV_FUNC(PADC) { pad(Pad::Centre); }
CV_FUNC(LTRIM) { trim(true, false, 1101, "LTRIM"); }
// Errors from RTRIM carry the operation name TRIM and the same subcode as TRIM.
CV_FUNC(RTRIM) { trim(false, true, 1100, "TRIM"); }
CV_FUNC(TRIM) { trim(false, true, 1100, "TRIM"); }
CV_FUNC(ALLTRIM) { trim(true, true, 2022, "ALLTRIM"); }
CV_FUNC(UPPER) { changeCase(true, 1102, "UPPER"); }
CV_FUNC(LOWER) { changeCase(false, 1103, "LOWER"); }

CV_FUNC(REPLICATE) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p || !cv_param(2, ITEM_NUMERIC)) {
    cv_rtArgError(CV_EG_ARG, 1106, "REPLICATE", 2);
    return;
  }
  Str s = strOf(p);
  int64_t count = countOf(2);
  if (count < 1) {
    cv_retc("");
    return;
  }
  // The product is tested as a double because the 64-bit product could wrap for a huge count. Two
  // bytes repeated 3000000000 times would be 6000000000 and is refused.
  if (static_cast<double>(s.length) * static_cast<double>(count) >= 4294967295.0) {
    cv_rtArgError(CV_EG_STROVERFLOW, 1234, "REPLICATE", 2);
    return;
  }
  uint64_t size = static_cast<uint64_t>(s.length) * static_cast<uint64_t>(count);
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(size) + 1));
  // An empty string makes size 0, so the loop, whose step would be 0, is not entered.
  for (uint64_t at = 0; at < size; at += s.length) std::memcpy(out + at, s.text, s.length);
  out[size] = '\0';
  cv_retcAdopt(out, static_cast<uint32_t>(size));
}

CV_FUNC(SPACE) {
  if (!cv_param(1, ITEM_NUMERIC)) {
    cv_rtArgError(CV_EG_ARG, 1105, "SPACE", 1);
    return;
  }
  int64_t count = countOf(1);
  if (count < 1) {
    cv_retc("");
    return;
  }
  if (count >= 0xFFFFFFFFll) {
    cv_rtArgError(CV_EG_STROVERFLOW, 1234, "SPACE", 1);
    return;
  }
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(count) + 1));
  std::memset(out, ' ', static_cast<size_t>(count));
  out[count] = '\0';
  cv_retcAdopt(out, static_cast<uint32_t>(count));
}

CV_FUNC(CHR) {
  if (!cv_param(1, ITEM_NUMERIC)) {
    cv_rtArgError(CV_EG_ARG, 1104, "CHR", 1);
    return;
  }
  // Only the low 8 bits count: CHR(321) gives byte 65 and CHR(-1) byte 255. CHR(0) is a string of
  // one NUL byte, which is why the length is passed along.
  char c = static_cast<char>(static_cast<uint64_t>(countOf(1)) & 0xFF);
  cv_retclen(&c, 1);
}

CV_FUNC(ASC) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) {
    cv_rtArgError(CV_EG_ARG, 1107, "ASC", 1);
    return;
  }
  char c = 0;
  firstByte(&c);
  // Without the unsigned cast, bytes above 127 would come out negative where char is signed.
  cv_retnl(static_cast<unsigned char>(c));
}

CV_FUNC(ISALPHA) {
  char c;
  cv_retl(firstByte(&c) && (isUpper(c) || isLower(c)));
}

CV_FUNC(ISDIGIT) {
  char c;
  cv_retl(firstByte(&c) && isDigit(c));
}

CV_FUNC(ISUPPER) {
  char c;
  cv_retl(firstByte(&c) && isUpper(c));
}

CV_FUNC(ISLOWER) {
  char c;
  cv_retl(firstByte(&c) && isLower(c));
}

// STUFF( cText, nStart, nDelete, cInsert ): cText with nDelete characters from nStart
// replaced by cInsert. A start before 1 counts as 1 and one past the end appends; a
// negative count deletes nothing and one past the end deletes to the end. A missing or
// non-character insert inserts nothing; without a character text the result is "".
CV_FUNC(STUFF) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) return cv_retc("");
  const Str s = strOf(p);
  const CvItem* ins = cv_param(4, ITEM_STRING);
  const Str in = ins ? strOf(ins) : Str{"", 0};
  int64_t start = cv_param(2, ITEM_NUMERIC) ? countOf(2) - 1 : 0;
  if (start < 0) start = 0;
  if (start > s.length) start = s.length;
  int64_t del = cv_param(3, ITEM_NUMERIC) ? countOf(3) : 0;
  if (del < 0) del = 0;
  if (del > s.length - start) del = s.length - start;
  const uint64_t size = static_cast<uint64_t>(s.length - del) + in.length;
  if (size >= 0xFFFFFFFFull) {
    cv_rtArgError(CV_EG_STROVERFLOW, 1234, "STUFF", 4);
    return;
  }
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(size) + 1));
  std::memcpy(out, s.text, static_cast<size_t>(start));
  std::memcpy(out + start, in.text, in.length);
  std::memcpy(out + start + in.length, s.text + start + del, static_cast<size_t>(s.length - start - del));
  out[size] = '\0';
  cv_retcAdopt(out, static_cast<uint32_t>(size));
}

// SOUNDEX( cText ): the text's sound code, a letter and three digits. Letters are read
// without case and everything else is skipped; B F P V give 1, C G J K Q S X Z 2, D T 3,
// L 4, M N 5, R 6. A code equal to the one before it is written once, also across H and
// W; the vowels A E I O U Y separate equal codes. Missing digits are zeros: a text
// without letters gives "0000"; a value that is no text gives "".
CV_FUNC(SOUNDEX) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) return cv_retc("");
  static constexpr char kCodes[] = "01230120022455012623010202";  // A..Z
  const Str s = strOf(p);
  char out[5] = "0000";
  int n = 0;
  char last = 0;
  for (uint32_t i = 0; i < s.length && n < 4; ++i) {
    char c = s.text[i];
    if (isLower(c)) c = static_cast<char>(c - 'a' + 'A');
    if (!isUpper(c)) continue;
    const char code = kCodes[c - 'A'];
    if (n == 0) {
      out[n++] = c;
      last = code;
      continue;
    }
    if (c == 'H' || c == 'W') continue;
    if (code == '0') {
      last = 0;
      continue;
    }
    if (code != last) out[n++] = code;
    last = code;
  }
  cv_retclen(out, 4);
}

namespace {

constexpr char kSoftReturn = static_cast<char>(141);

// Replaces each carriage return (hard, 13, or soft, 141) that a line feed follows by
// its replacement (none: the pair is kept), and the feed too when dropFeed is set.
void lineEnds(const Str& s, const char* hard, const char* soft, bool dropFeed) {
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(s.length) + 1));
  uint32_t n = 0;
  for (uint32_t i = 0; i < s.length; ++i) {
    const char c = s.text[i];
    const bool pair = i + 1 < s.length && s.text[i + 1] == '\n';
    const char* repl = pair && c == '\r' ? hard : pair && c == kSoftReturn ? soft : nullptr;
    if (!repl) {
      out[n++] = c;
      continue;
    }
    out[n++] = *repl;
    if (dropFeed) ++i;
  }
  out[n] = '\0';
  cv_retcAdopt(out, n);
}

}  // namespace

// HARDCR( cText ): every soft carriage return (Chr( 141 )) before a line feed becomes a
// hard one (Chr( 13 )). "" for a value that is no text.
CV_FUNC(HARDCR) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) return cv_retc("");
  static const char kHard[] = "\r";
  lineEnds(strOf(p), nullptr, kHard, false);
}

// MEMOTRAN( cText, [cHard], [cSoft] ): every hard line end (Chr( 13 ) + Chr( 10 )) becomes
// the first character of cHard (default ";"), every soft one (Chr( 141 ) + Chr( 10 )) the
// first character of cSoft (default a blank). An empty replacement text counts as its
// default. "" for a value that is no text.
CV_FUNC(MEMOTRAN) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) return cv_retc("");
  const CvItem* h = cv_param(2, ITEM_STRING);
  const CvItem* o = cv_param(3, ITEM_STRING);
  const char hard[2] = {h && cv_itemGetCLen(h) ? cv_itemGetCPtr(h)[0] : ';', 0};
  const char soft[2] = {o && cv_itemGetCLen(o) ? cv_itemGetCPtr(o)[0] : ' ', 0};
  lineEnds(strOf(p), hard, soft, true);
}
