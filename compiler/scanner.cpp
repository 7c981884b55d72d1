// Scanner: longest match over one line. The operand flag decides whether "[" opens a
// string (after an operator or opening punctuation) or an index (after an operand).

#include "compiler/scanner.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace cvc {

// Breaks a line into tokens by testing the character at p against a fixed series of cases, from
// open comments and blanks through strings, numbers, dotted words, names and macros to the
// operator table and a one-character fallback. A case either moves p past what it took or returns
// and drops the rest of the line. Tokens leave through the push lambda, which also notes whether
// the token ended an operand; that flag decides how a following "[" is read. The open-comment
// state carries over between calls, so the lines of a file must go to the same Scanner in order.
bool cv_isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool cv_isNameChar(char c) { return cv_isNameStart(c) || (c >= '0' && c <= '9'); }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

namespace {

// Case-insensitive match of a keyword at p (the keyword is upper case).
bool matchCI(std::string_view s, size_t p, const char* kw) {
  size_t n = std::strlen(kw);
  if (p + n > s.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[p + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kw[i]) return false;
  }
  return true;
}

struct Op {
  const char* text;
  Tok tok;
  bool operand;  // the token ends an operand (flag 0) rather than opening one (-1)
};

// Longest operators first.
constexpr Op kOps[] = {
    {":=", Tok::Assign, false}, {"==", Tok::ExactEq, false}, {"!=", Tok::Ne, false},
    {"<>", Tok::Ne, false},     {"++", Tok::Inc, false},     {"--", Tok::Dec, false},
    {"->", Tok::Alias, false},  {"<=", Tok::Le, false},      {">=", Tok::Ge, false},
    {"+=", Tok::PlusEq, false}, {"-=", Tok::MinusEq, false}, {"*=", Tok::MultEq, false},
    {"/=", Tok::DivEq, false},  {"^=", Tok::PowEq, false},   {"%=", Tok::ModEq, false},
    {"**", Tok::Power, false},  {"^", Tok::Power, false},    {"!", Tok::Not, false},
    {"(", Tok::LParen, false},  {"{", Tok::LBrace, false},   {"[", Tok::LBracket, false},   {")", Tok::RParen, true},
    {"}", Tok::RBrace, true},   {"]", Tok::RBracket, true},  {"$", Tok::Dollar, false},
    {"%", Tok::Percent, false}, {"*", Tok::Star, false},     {"+", Tok::Plus, false},
    {",", Tok::Comma, false},   {"-", Tok::Minus, false},    {"/", Tok::Slash, false},
    {":", Tok::Colon, false},   {"<", Tok::Lt, false},       {"=", Tok::Eq, false},
    {">", Tok::Gt, false},      {"@", Tok::At, false},       {"|", Tok::Pipe, false},
    {"#", Tok::Hash, false},    {"?", Tok::Question, false}, {";", Tok::Semicolon, false},
};

}  // namespace

void Scanner::scanLine(std::string_view s, int line, TokenList& out, bool statementStart) {
  size_t p = 0;
  const size_t n = s.size();
  // Starts false on each call, so a "[" that opens a continuation line begins a string even when
  // the line before ended in an operand.
  bool afterOperand = false;  // the macro scanner's operand flag 0
  // Cleared by push and not by blanks or comments, so a "*" after indentation or after a closed
  // block comment still makes a comment line.
  bool first = statementStart;  // no token yet on this line, which starts a statement
  bool space = true;
  auto push = [&](Token t, bool operandEnd) {
    t.file = file_;
    t.line = line;
    t.spaceBefore = space;
    space = false;
    afterOperand = operandEnd;
    first = false;
    out.push_back(std::move(t));
  };
  while (p < n) {
    if (inComment_) {
      size_t e = s.find("*/", p);
      if (e == std::string_view::npos) return;
      p = e + 2;
      inComment_ = false;
      space = true;
      continue;
    }
    char c = s[p];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
      ++p;
      space = true;
      continue;
    }
    if (first && c == '*') return;  // a comment line
    if (c == '/' && p + 1 < n && s[p + 1] == '/') return;
    if (c == '&' && p + 1 < n && s[p + 1] == '&') return;
    if (c == '/' && p + 1 < n && s[p + 1] == '*') {
      inComment_ = true;
      p += 2;
      continue;
    }
    // strings
    if (c == '"' || c == '\'' || (c == '[' && !afterOperand)) {
      // The first matching delimiter ends the string; there are no escapes. In "x[1]" the name has
      // set the operand flag, so "[" falls through to the operator table, while in "x := [a]" it
      // yields the string "a".
      char close = c == '[' ? ']' : c;
      size_t e = s.find(close, p + 1);
      if (e == std::string_view::npos) {
        Token t;
        t.kind = Tok::Bad;
        t.text = "Unterminated string";
        push(std::move(t), true);
        return;
      }
      Token t;
      t.kind = Tok::String;
      t.text = std::string(s.substr(p + 1, e - p - 1));
      push(std::move(t), true);
      p = e + 1;
      continue;
    }
    // numbers
    if (isDigit(c) || (c == '.' && p + 1 < n && isDigit(s[p + 1]))) {
      Token t;
      size_t b = p;
      // A hex digit must follow the "x"; otherwise "0xg" scans as the integer 0 and the name "xg".
      if (c == '0' && p + 1 < n && (s[p + 1] == 'x' || s[p + 1] == 'X') && p + 2 < n && std::isxdigit(static_cast<unsigned char>(s[p + 2]))) {
        p += 2;
        while (p < n && std::isxdigit(static_cast<unsigned char>(s[p]))) ++p;
        t.kind = Tok::Int;
        t.text = std::string(s.substr(b, p - b));
        // Saturated at 0xFFFFFFFF when the digits do not fit, then taken as signed, as
        // the macro scanner reads it.
        unsigned long long v = std::strtoull(t.text.c_str() + 2, nullptr, 16);
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
        // The cast keeps the 32 bits: 0xFFFFFFFF becomes -1 and 0x80000000 becomes -2147483648.
        t.ival = static_cast<int32_t>(static_cast<uint32_t>(v));
        push(std::move(t), true);
        continue;
      }
      while (p < n && isDigit(s[p])) ++p;
      bool point = false;
      // The point belongs to the number only when a digit follows, so "1.AND.2" gives 1, And, 2.
      // For ".5" the digit loop above takes nothing and this test picks up the point.
      if (p + 1 < n && s[p] == '.' && isDigit(s[p + 1])) {
        point = true;
        ++p;
        while (p < n && isDigit(s[p])) ++p;
      }
      t.text = std::string(s.substr(b, p - b));
      double v = std::strtod(t.text.c_str(), nullptr);
      if (point) {
        size_t dot = t.text.find('.');
        // "12.50" has size 5 and its dot at 2, so dec is 2 and width is 5 - 2 - 1 = 2, the digits
        // before the point. ".5" gets width 0.
        int dec = static_cast<int>(t.text.size() - dot - 1);
        t.kind = Tok::Real;
        t.dval = v;
        // 255 marks a size computed at run time; a literal never gets it
        size_t width = t.text.size() - dec - 1;
        t.decimals = static_cast<uint8_t>(dec > 254 ? 254 : dec);
        t.width = static_cast<uint8_t>(width > 254 ? 254 : width);
      } else if (v >= -2147483648.0 && v <= 2147483647.0) {
        t.kind = Tok::Int;
        t.ival = static_cast<int32_t>(v);
      } else {
        // Whole numbers beyond 32 bits become reals: 2147483648 has ten digits and gets width 11.
        // The sign is a token of its own, so the digits of -2147483648 also end up here.
        t.kind = Tok::Real;
        t.dval = v;
        t.width = static_cast<uint8_t>(t.text.size() + 1 > 254 ? 254 : t.text.size() + 1);
        t.decimals = 0;
      }
      push(std::move(t), true);
      continue;
    }
    // logical constants and operators written with dots
    if (c == '.') {
      // Reached after the number case, so ".5" is never tried here. The closing dot is part of the
      // match: ".T" without it becomes a Dot and a name.
      static constexpr struct { const char* kw; Tok tok; bool operand; } kDots[] = {
          {".AND.", Tok::And, false}, {".OR.", Tok::Or, false}, {".NOT.", Tok::Not, false},
          {".T.", Tok::True, true},   {".Y.", Tok::True, true}, {".F.", Tok::False, true},
          {".N.", Tok::False, true}};
      bool done = false;
      for (const auto& d : kDots) {
        if (matchCI(s, p, d.kw)) {
          Token t;
          t.kind = d.tok;
          t.text = d.kw;
          p += std::strlen(d.kw);
          push(std::move(t), d.operand);
          done = true;
          break;
        }
      }
      if (done) continue;
      Token t;
      t.kind = Tok::Dot;
      t.text = ".";
      ++p;
      push(std::move(t), false);
      continue;
    }
    // "::" is "Self:"
    if (c == ':' && p + 1 < n && s[p + 1] == ':') {
      Token t;
      t.kind = Tok::Name;
      t.text = "Self";
      // Set by hand because this token skips the name case, which otherwise fills upper.
      t.upper = "SELF";
      push(std::move(t), true);
      Token t2;
      t2.kind = Tok::Colon;
      t2.text = ":";
      push(std::move(t2), false);
      p += 2;
      continue;
    }
    // names, macro variables and macro texts
    if (cv_isNameStart(c) || (c == '&' && p + 1 < n && cv_isNameStart(s[p + 1]))) {
      size_t b = p;
      bool macro = false;
      bool startsWithAmp = c == '&';
      // One part: [&]name[.] ; parts chain while an "&" + name follows directly.
      auto namePart = [&]() {
        while (p < n && cv_isNameChar(s[p])) ++p;
      };
      if (startsWithAmp) {
        ++p;
        macro = true;
      }
      namePart();
      size_t firstEnd = p;
      bool dotAfterFirst = false;
      bool chained = false;
      // "&a" and "&a." leave chained false and become MacroVar; "&a.b", "&a&b" and "a&b" set it or
      // start without "&", and become one MacroText. A plain name never takes a dot, since macro
      // is still false.
      for (;;) {
        if (macro && p < n && s[p] == '.') {
          // &name. ends the macro name; further name characters continue the text
          if (p == firstEnd) dotAfterFirst = true;
          ++p;
          if (p < n && cv_isNameChar(s[p])) {
            chained = true;
            namePart();
            continue;
          }
          // For "&a.&b" the dot is already consumed, and the next pass takes "&b" through the
          // branch below.
          if (p + 1 < n && s[p] == '&' && cv_isNameStart(s[p + 1])) continue;
          break;
        }
        if (p + 1 < n && s[p] == '&' && cv_isNameStart(s[p + 1])) {
          chained = true;
          macro = true;
          ++p;
          namePart();
          continue;
        }
        break;
      }
      Token t;
      t.text = std::string(s.substr(b, p - b));
      // Must be settled before push, which clears first. "RETURN [abc]" at the start of a
      // statement yields a string; elsewhere the same word counts as an operand and "[" is an
      // index.
      bool commandWord = false;
      if (!macro) {
        t.kind = Tok::Name;
        t.upper = cv_upper(t.text);
        // After a command word that takes an expression, "[" opens a string.
        commandWord = first && (t.upper == "RETURN" || t.upper == "BREAK");
      } else if (startsWithAmp && !chained) {
        t.kind = Tok::MacroVar;
        // Leaves out the "&" and any closing dot: "&abc." at b = 0 has firstEnd 4, giving "ABC".
        t.upper = cv_upper(s.substr(b + 1, firstEnd - b - 1));
        (void)dotAfterFirst;
      } else {
        t.kind = Tok::MacroText;
        t.upper = cv_upper(t.text);
      }
      push(std::move(t), !commandWord);
      continue;
    }
    if (c == '&') {
      if (p + 1 < n && (s[p + 1] == '\'' || s[p + 1] == '"' || s[p + 1] == '[')) {
        Token t;
        t.kind = Tok::Bad;
        t.text = "Syntax error: '&' before a string";
        push(std::move(t), false);
        p += 2;
        continue;
      }
      // An "&" with no name after it, as in "&(x)", stays a token of its own.
      Token t;
      t.kind = Tok::Amp;
      t.text = "&";
      ++p;
      push(std::move(t), false);
      continue;
    }
    bool matched = false;
    // The first match wins, so a two-character operator must precede its own prefix: with "*"
    // ahead of "**", a power would scan as two stars.
    for (const Op& op : kOps) {
      size_t len = std::strlen(op.text);
      if (s.compare(p, len, op.text) == 0) {
        Token t;
        t.kind = op.tok;
        t.text = op.text;
        p += len;
        // after "?" a bracketed text is a string, as after any command word
        push(std::move(t), op.operand);
        matched = true;
        break;
      }
    }
    if (matched) continue;
    Token t;
    t.kind = Tok::Other;
    t.text = std::string(1, c);
    // Taking one character whatever it is guarantees that the loop ends. The operand flag passes
    // through unchanged, so an unknown character does not alter how "[" is read.
    ++p;
    push(std::move(t), afterOperand);
  }
}

}  // namespace cvc
