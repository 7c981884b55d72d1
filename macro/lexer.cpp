// The macro scanner. A hand-written longest-match scanner: at every position the length
// each rule would match is computed and the longest wins, the earlier rule on a tie.
// The operand flag of the context tells whether the last token ended an operand; it
// decides whether "[" opens a bracketed string or an index.

#include "macro/lexer.h"

#include <cstdlib>
#include <cstring>

#include "vm/memory.h"

namespace {

// Length of an identifier at p: a letter then name characters, or "_" followed by at
// least one name character. 0 when there is none (a lone "_" is no identifier).
uint32_t identLength(const char* p) {
  const auto c = static_cast<unsigned char>(p[0]);
  uint32_t n = 0;
  if (cv_macroIsLetter(c)) {
    n = 1;
  } else if (c == '_' && cv_macroIsNameChar(static_cast<unsigned char>(p[1]))) {
    n = 2;
  } else {
    return 0;
  }
  while (cv_macroIsNameChar(static_cast<unsigned char>(p[n]))) ++n;
  return n;
}

// Macro text: a run of name characters and "&" identifiers (each optionally followed by
// one "."), holding at least one "&" identifier. Returns the run's length and whether it
// is a single "&" identifier with its optional dot (a macro variable).
uint32_t macroRunLength(const char* p, bool* hasMacro, bool* singleVar) {
  uint32_t q = 0;
  int segments = 0, macros = 0;
  bool leadingVar = false;
  for (;;) {
    const auto c = static_cast<unsigned char>(p[q]);
    if (cv_macroIsNameChar(c)) {
      while (cv_macroIsNameChar(static_cast<unsigned char>(p[q]))) ++q;
      ++segments;
    } else if (c == '&') {
      const uint32_t n = identLength(p + q + 1);
      if (n == 0) break;
      if (segments == 0) leadingVar = true;
      q += 1 + n;
      if (p[q] == '.') ++q;
      ++segments;
      ++macros;
    } else {
      break;
    }
  }
  *hasMacro = macros > 0;
  *singleVar = leadingVar && segments == 1;
  return q;
}

bool equalsNoCase(const char* p, uint32_t n, const char* word) {
  if (std::strlen(word) != n) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (cv_macroUpper(p[i]) != word[i]) return false;
  return true;
}

char* upperCopy(const char* p, uint32_t n) {
  char* out = static_cast<char*>(cv_xgrab(n + 1));
  for (uint32_t i = 0; i < n; ++i) out[i] = cv_macroUpper(p[i]);
  out[n] = '\0';
  return out;
}

// "QSELF", blanks/tabs, "(", blanks/tabs, ")": length of the whole, or 0.
uint32_t qselfLength(const char* p) {
  if (!equalsNoCase(p, 5, "QSELF") || cv_macroIsNameChar(static_cast<unsigned char>(p[5]))) return 0;
  uint32_t q = 5;
  while (p[q] == ' ' || p[q] == '\t') ++q;
  if (p[q] != '(') return 0;
  ++q;
  while (p[q] == ' ' || p[q] == '\t') ++q;
  if (p[q] != ')') return 0;
  return q + 1;
}

// Decimal number: digits ["." digits], or "." digits. Length, or 0.
uint32_t numberLength(const char* p, bool* hasPoint) {
  uint32_t q = 0;
  *hasPoint = false;
  while (cv_macroIsDigit(static_cast<unsigned char>(p[q]))) ++q;
  if (p[q] == '.' && cv_macroIsDigit(static_cast<unsigned char>(p[q + 1]))) {
    *hasPoint = true;
    ++q;
    while (cv_macroIsDigit(static_cast<unsigned char>(p[q]))) ++q;
  }
  return q;
}

bool isHexDigit(unsigned char c) {
  return cv_macroIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t hexLength(const char* p) {
  if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X') || !isHexDigit(static_cast<unsigned char>(p[2]))) return 0;
  uint32_t q = 2;
  while (isHexDigit(static_cast<unsigned char>(p[q]))) ++q;
  return q;
}

// The hexadecimal value as an unsigned 32-bit scan gives it: saturated at 0xFFFFFFFF
// when the digits do not fit, then taken as signed.
int32_t hexValue(const char* p, uint32_t n) {
  uint64_t v = 0;
  for (uint32_t i = 2; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const unsigned d = cv_macroIsDigit(c) ? c - '0' : (cv_macroUpper(static_cast<char>(c)) - 'A' + 10);
    v = v * 16 + d;
    if (v > 0xFFFFFFFFull) {
      v = 0xFFFFFFFFull;
      break;
    }
  }
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

struct Keyword {
  const char* text;
  int token;
};
constexpr Keyword s_nameKeywords[] = {
    {"_FIE", TK_FIELD}, {"_FIEL", TK_FIELD}, {"_FIELD", TK_FIELD}, {"FIEL", TK_FIELD},
    {"FIELD", TK_FIELD}, {"IIF", TK_IIF},    {"IF", TK_IF},         {"NIL", TK_NIL},
};

struct DotWord {
  const char* text;
  int token;
};
constexpr DotWord s_dotWords[] = {
    {".AND.", TK_AND}, {".OR.", TK_OR}, {".T.", TK_TRUE}, {".Y.", TK_TRUE},
    {".F.", TK_FALSE}, {".N.", TK_FALSE}, {".NOT.", TK_NOT},
};

struct TwoChar {
  char a, b;
  int token;
};
constexpr TwoChar s_twoChars[] = {
    {'!', '=', TK_NE},      {'<', '>', TK_NE},      {':', '=', TK_ASSIGN},  {'=', '=', TK_EXACTEQ},
    {'+', '+', TK_INC},     {'-', '-', TK_DEC},     {'-', '>', TK_ALIAS},   {'<', '=', TK_LE},
    {'>', '=', TK_GE},      {'+', '=', TK_PLUSEQ},  {'-', '=', TK_MINUSEQ}, {'*', '=', TK_MULTEQ},
    {'/', '=', TK_DIVEQ},   {'^', '=', TK_POWEREQ}, {'%', '=', TK_MODEQ},   {'*', '*', TK_POWER},
};

void clearValue(CvMacroToken* value) {
  value->text = nullptr;
  value->length = 0;
  value->integer = 0;
  value->real = 0.0;
  value->width = 0;
  value->decimals = 0;
  value->source = nullptr;
  value->sourceLength = 0;
}

// Replaces the n bytes at pos by text (the "::" rewrite), growing the buffer.
void replaceAt(CvMacroLexer* lexer, uint32_t pos, uint32_t n, const char* text) {
  const auto add = static_cast<uint32_t>(std::strlen(text));
  const uint32_t newLength = lexer->length - n + add;
  if (newLength + 2 > lexer->capacity) {
    lexer->capacity = newLength + 2 + 64;
    lexer->buffer = static_cast<char*>(cv_xrealloc(lexer->buffer, lexer->capacity));
  }
  std::memmove(lexer->buffer + pos + add, lexer->buffer + pos + n, lexer->length - pos - n + 2);
  std::memcpy(lexer->buffer + pos, text, add);
  lexer->length = newLength;
}

}  // namespace

void cv_macroLexStart(CvMacroLexer* lexer, CvMacro* macro) {
  lexer->length = macro->length;
  lexer->capacity = macro->length + 2;
  lexer->buffer = static_cast<char*>(cv_xgrab(lexer->capacity));
  if (macro->length) std::memcpy(lexer->buffer, macro->text, macro->length);
  lexer->buffer[macro->length] = '\0';
  lexer->buffer[macro->length + 1] = '\0';
  lexer->pos = 0;
  macro->operandFlag = 0;
}

void cv_macroLexEnd(CvMacroLexer* lexer) {
  if (lexer->buffer) cv_xfree(lexer->buffer);
  lexer->buffer = nullptr;
  lexer->length = lexer->capacity = lexer->pos = 0;
}

int cv_macroLex(CvMacroLexer* lexer, CvMacroToken* value, CvMacro* macro) {
  clearValue(value);
  for (;;) {
    if (lexer->pos >= lexer->length) return value->code = 0;
    const char* p = lexer->buffer + lexer->pos;
    const auto c = static_cast<unsigned char>(p[0]);

    if (c == ' ' || c == '\t') {
      ++lexer->pos;
      continue;
    }

    // Strings: up to the first closing delimiter, no escapes, newlines allowed.
    if (c == '\'' || c == '"' || (c == '[' && macro->operandFlag == -1)) {
      const char close = c == '[' ? ']' : static_cast<char>(c);
      const char* start = p + 1;
      const char* end = lexer->buffer + lexer->length;
      const auto* found = static_cast<const char*>(std::memchr(start, close, static_cast<size_t>(end - start)));
      if (!found) {
        // Unterminated: the compilation fails, the scan reports the end of the text.
        cv_macroSyntaxError(macro);
        lexer->pos = lexer->length;
        return value->code = 0;
      }
      const auto n = static_cast<uint32_t>(found - start);
      value->text = static_cast<char*>(cv_xgrab(n + 1));
      std::memcpy(value->text, start, n);
      value->text[n] = '\0';
      value->length = n;
      lexer->pos += n + 2;
      macro->operandFlag = 0;
      return value->code = TK_STRING;
    }

    if (c == '\n') {
      ++lexer->pos;
      macro->operandFlag = 0;
      return value->code = '\n';
    }

    // Names, keywords, macro variables, macro texts and numbers: longest match.
    if (cv_macroIsNameChar(c) || c == '&' || c == '.') {
      bool hasMacro = false, singleVar = false;
      const uint32_t runLen = (c == '.') ? 0 : macroRunLength(p, &hasMacro, &singleVar);
      const uint32_t macroLen = hasMacro ? runLen : 0;
      const uint32_t nameLen = identLength(p);
      bool hasPoint = false;
      const uint32_t numLen = (cv_macroIsDigit(c) || c == '.') ? numberLength(p, &hasPoint) : 0;
      const uint32_t hexLen = hexLength(p);
      const uint32_t selfLen = (c == 'Q' || c == 'q') ? qselfLength(p) : 0;

      // Keywords match exactly the length of the name rule; on a tie they come first.
      int keyword = 0;
      for (const Keyword& k : s_nameKeywords)
        if (nameLen && equalsNoCase(p, nameLen, k.text)) keyword = k.token;

      int dotToken = 0;
      uint32_t dotLen = 0;
      if (c == '.') {
        for (const DotWord& w : s_dotWords) {
          const auto n = static_cast<uint32_t>(std::strlen(w.text));
          if (n > dotLen && lexer->length - lexer->pos >= n && equalsNoCase(p, n, w.text)) {
            dotLen = n;
            dotToken = w.token;
          }
        }
      }

      // Rule order: keywords and dot words, self, (operators), number, hex, macro
      // variable, macro text, name.
      uint32_t best = 0;
      enum class Rule { None, Keyword, Dot, Self, Number, Hex, Macro, Name } rule = Rule::None;
      auto consider = [&](uint32_t len, Rule r) {
        if (len > best) {
          best = len;
          rule = r;
        }
      };
      if (keyword) consider(nameLen, Rule::Keyword);
      consider(dotLen, Rule::Dot);
      consider(selfLen, Rule::Self);
      consider(numLen, Rule::Number);
      consider(hexLen, Rule::Hex);
      consider(macroLen, Rule::Macro);
      consider(nameLen, Rule::Name);

      switch (rule) {
        case Rule::Keyword:
          lexer->pos += best;
          macro->operandFlag = 0;
          return value->code = keyword;
        case Rule::Dot:
          lexer->pos += best;
          macro->operandFlag = -1;
          return value->code = dotToken;
        case Rule::Self:
          lexer->pos += best;
          macro->operandFlag = 0;
          return value->code = TK_SELF;
        case Rule::Number: {
          value->source = p;
          value->sourceLength = best;
          char digits[512];
          const char* text = p;
          char* owned = nullptr;
          if (best < sizeof digits) {
            std::memcpy(digits, p, best);
            digits[best] = '\0';
            text = digits;
          } else {
            owned = cv_xstrdup(p, best);
            text = owned;
          }
          const double v = std::strtod(text, nullptr);
          if (owned) cv_xfree(owned);
          lexer->pos += best;
          macro->operandFlag = 0;
          if (hasPoint) {
            uint32_t decimals = 0;
            while (p[best - 1 - decimals] != '.') ++decimals;
            value->real = v;
            // 255 marks a width or decimals computed at run time; a literal never gets it.
            value->decimals = static_cast<uint8_t>(decimals > 254 ? 254 : decimals);
            const uint32_t width = best - decimals - 1;
            value->width = static_cast<uint8_t>(width > 254 ? 254 : width);
            return value->code = TK_REAL;
          }
          if (v >= -2147483648.0 && v <= 2147483647.0) {
            value->integer = static_cast<int32_t>(v);
            return value->code = TK_INTEGER;
          }
          value->real = v;
          value->decimals = 0;
          value->width = static_cast<uint8_t>(best + 1 > 254 ? 254 : best + 1);
          return value->code = TK_REAL;
        }
        case Rule::Hex:
          value->source = p;
          value->sourceLength = best;
          value->integer = hexValue(p, best);
          lexer->pos += best;
          macro->operandFlag = 0;
          return value->code = TK_INTEGER;
        case Rule::Macro:
          lexer->pos += best;
          macro->operandFlag = 0;
          if (singleVar) {
            // "&" name ["."]: the name alone, cut to the name limit.
            uint32_t n = best - 1;
            if (p[best - 1] == '.') --n;
            if (n > macro->nameLimit) n = macro->nameLimit;
            value->text = upperCopy(p + 1, n);
            value->length = n;
            return value->code = TK_MACROVAR;
          }
          value->text = upperCopy(p, best);
          value->length = best;
          return value->code = TK_MACROTEXT;
        case Rule::Name: {
          lexer->pos += best;
          macro->operandFlag = 0;
          const uint32_t n = best > macro->nameLimit ? macro->nameLimit : best;
          value->text = upperCopy(p, n);
          value->length = n;
          return value->code = TK_NAME;
        }
        case Rule::None:
          break;
      }
      // Nothing longer: a single "&", "." or "_".
      if (c == '&') {
        const char next = p[1];
        if (next == '\'' || next == '"' || next == '[') {
          // "&" directly before a quote or "[": the compilation fails, the scan goes on.
          cv_macroSyntaxError(macro);
          lexer->pos += 2;
          continue;
        }
        ++lexer->pos;
        macro->operandFlag = -1;
        return value->code = '&';
      }
      if (c == '.') {
        ++lexer->pos;
        macro->operandFlag = -1;
        return value->code = '.';
      }
      ++lexer->pos;  // a lone "_": the character, flag unchanged
      return value->code = '_';
    }

    // Two-character operators.
    for (const TwoChar& t : s_twoChars) {
      if (p[0] == t.a && p[1] == t.b && lexer->pos + 1 < lexer->length) {
        lexer->pos += 2;
        macro->operandFlag = -1;
        return value->code = t.token;
      }
    }
    if (c == ':' && p[1] == ':' && lexer->pos + 1 < lexer->length) {
      // "::" is shorthand for "Self:", scanned again from here.
      replaceAt(lexer, lexer->pos, 2, "Self:");
      macro->operandFlag = -1;
      continue;
    }

    switch (c) {
      case '#':
        ++lexer->pos;
        macro->operandFlag = -1;
        return value->code = TK_HASHNE;
      case '^':
        ++lexer->pos;
        macro->operandFlag = -1;
        return value->code = TK_POWER;
      case '!':
        ++lexer->pos;
        macro->operandFlag = -1;
        return value->code = TK_NOT;
      case '(': case '{': case '$': case '%': case '*': case '+': case ',': case '-':
      case '/': case ':': case '<': case '=': case '>': case '@': case '|':
        ++lexer->pos;
        macro->operandFlag = -1;
        return value->code = c;
      case ')': case ']': case '}': case '[':
        ++lexer->pos;
        if (c != '[') macro->operandFlag = 0;
        return value->code = c;
      case '?': case '\\': case '`': case '~':
        ++lexer->pos;
        return value->code = c;
      default:
        break;
    }
    if ((c >= 0x01 && c <= 0x1F) || c >= 0x7F) {
      ++lexer->pos;  // control characters and bytes 0x7F-0xFF: the character, flag unchanged
      return value->code = c;
    }
    // ";" and any byte no rule takes (NUL included) are skipped. They are not echoed:
    // the scanner must never write into the program's output.
    ++lexer->pos;
  }
}
