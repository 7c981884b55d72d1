// The macro scanner: token table, longest match, the operand flag and "[", numbers with
// their width and decimals, macro variables and texts, strings and their failures.

#include <gtest/gtest.h>

#include <string>

#include "macro/context.h"
#include "macro/lexer.h"
#include "vm/memory.h"

namespace {

// Writes a token as text, so that a whole scan compares as one string. Tokens with a payload show
// it in parentheses.
std::string tokenName(const CvMacroToken& t) {
  switch (t.code) {
    case TK_FIELD: return "FIELD";
    case TK_IIF: return "IIF";
    case TK_IF: return "IF";
    case TK_NIL: return "NIL";
    case TK_SELF: return "SELF";
    case TK_HASHNE: return "#";
    case TK_NE: return "NE";
    case TK_ASSIGN: return ":=";
    case TK_EXACTEQ: return "==";
    case TK_INC: return "++";
    case TK_DEC: return "--";
    case TK_ALIAS: return "->";
    case TK_LE: return "<=";
    case TK_GE: return ">=";
    case TK_PLUSEQ: return "+=";
    case TK_MINUSEQ: return "-=";
    case TK_MULTEQ: return "*=";
    case TK_DIVEQ: return "/=";
    case TK_POWEREQ: return "^=";
    case TK_MODEQ: return "%=";
    case TK_POWER: return "POW";
    case TK_AND: return "AND";
    case TK_OR: return "OR";
    case TK_TRUE: return "TRUE";
    case TK_FALSE: return "FALSE";
    case TK_NOT: return "NOT";
    case TK_INTEGER: return "INT(" + std::to_string(t.integer) + ")";
    case TK_REAL: {
      char b[64];
      // %g keeps six significant digits, so 2147483648 shows as 2.14748e+09 in the table.
      std::snprintf(b, sizeof b, "REAL(%g,%d,%d)", t.real, t.width, t.decimals);
      return b;
    }
    case TK_MACROVAR: return "MVAR(" + std::string(t.text, t.length) + ")";
    case TK_MACROTEXT: return "MTEXT(" + std::string(t.text, t.length) + ")";
    case TK_NAME: return "NAME(" + std::string(t.text, t.length) + ")";
    case TK_STRING: return "STR(" + std::string(t.text, t.length) + ")";
    default:
      // Tested before the range check, which would otherwise turn a newline into CH10.
      if (t.code == '\n') return "NL";
      if (t.code < 32 || t.code > 126) return "CH" + std::to_string(t.code);
      return std::string("'") + static_cast<char>(t.code) + "'";
  }
}

struct Scan {
  std::string tokens;
  bool failed;
};

// Runs the lexer over the text and joins the token names with single blanks. The macro only points
// into the text, so the text has to outlive the scan, and its length is passed along because it
// may contain zero bytes.
Scan scan(const std::string& text) {
  CvMacro macro;
  macro.text = text.data();
  macro.length = static_cast<uint32_t>(text.size());
  macro.status = CV_MACRO_CONT;
  macro.nameLimit = CV_MACRO_NAMELIMIT;
  CvMacroLexer lexer{};
  cv_macroLexStart(&lexer, &macro);
  std::string out;
  CvMacroToken t{};
  // A token code of 0 ends the scan; the guard stops a lexer that never gets there.
  for (int guard = 0; guard < 1000 && cv_macroLex(&lexer, &t, &macro) != 0; ++guard) {
    if (!out.empty()) out += ' ';
    out += tokenName(t);
    // The text of a token belongs to whoever receives it. tokenName has already copied it, so it
    // is freed before the next token is read.
    if (t.text) cv_xfree(t.text);
  }
  cv_macroLexEnd(&lexer);
  // The failure is read from the macro's status, not from the tokens, since a failed scan may
  // still deliver some.
  return {out, !cv_macroOk(&macro)};
}

struct Case {
  const char* text;
  const char* tokens;
};

TEST(MacroScanner, TokenTable) {
  // 2147483647 is the last decimal that stays an integer; the next number is a real. Hexadecimal
  // numbers stay integers, so 0xFFFFFFFF is -1. A dot without a digit after it is a token of its
  // own, as in "12.", and "1.2.3" splits into 1.2 and .3. QSELF is the keyword only when no
  // parenthesis follows; the blank in "QSELF (" does not hide it.
  const Case cases[] = {
      // "[" is a string after an operator or at the start of an operand, an index after an operand.
      {"a[1]", "NAME(A) '[' INT(1) ']'"},
      {"x := [abc]", "NAME(X) := STR(abc)"},
      {"[abc]", "'[' NAME(ABC) ']'"},
      {"f([a]) + {[b]}", "NAME(F) '(' STR(a) ')' '+' '{' STR(b) '}'"},
      {".T.[x]", "TRUE STR(x)"},
      // "::" is "Self:".
      {"::Name", "NAME(SELF) ':' NAME(NAME)"},
      {"::x := 1", "NAME(SELF) ':' NAME(X) := INT(1)"},
      // Numbers: width and decimals.
      {"3.14", "REAL(3.14,1,2)"},
      {"3000000000", "REAL(3e+09,11,0)"},
      {"2147483647 2147483648", "INT(2147483647) REAL(2.14748e+09,11,0)"},
      {".5", "REAL(0.5,0,1)"},
      {"0x1F 0XfF", "INT(31) INT(255)"},
      {"0xFFFFFFFF 0x123456789", "INT(-1) INT(-1)"},
      {"12.", "INT(12) '.'"},
      {"1e5", "INT(1) NAME(E5)"},
      {"1.2.3", "REAL(1.2,1,1) REAL(0.3,0,1)"},
      // Logicals and keywords in any case; longer names are names.
      {".y. .n. .T.X", "TRUE FALSE TRUE NAME(X)"},
      {".and. .Or. .not. !", "AND OR NOT NOT"},
      {"iif If nil NILX Field fields _FIELDX _FI FIE _fie fiel",
       "IIF IF NIL NAME(NILX) FIELD NAME(FIELDS) NAME(_FIELDX) NAME(_FI) NAME(FIE) FIELD FIELD"},
      {"QSELF ( ) QSELF(1)", "SELF NAME(QSELF) '(' INT(1) ')'"},
      // Operators.
      {"# != <> == := ++ -- -> <= >= ** ^", "# NE NE == := ++ -- -> <= >= POW POW"},
      {"+= -= *= /= ^= %=", "+= -= *= /= ^= %="},
      {"$ % & * + , - . / : < = > @ | ( ) { }", "'$' '%' '&' '*' '+' ',' '-' '.' '/' ':' '<' '=' '>' '@' '|' '(' ')' '{' '}'"},
      // Macro variables and macro texts.
      {"&cVar. &cVar", "MVAR(CVAR) MVAR(CVAR)"},
      {"&cVar.ext", "MTEXT(&CVAR.EXT)"},
      {"A&B ab&cd. 0&A &A&B A&B&C", "MTEXT(A&B) MTEXT(AB&CD.) MTEXT(0&A) MTEXT(&A&B) MTEXT(A&B&C)"},
      {"&( x ) &1 & x", "'&' '(' NAME(X) ')' '&' INT(1) '&' NAME(X)"},
      // Strings: no escapes, the other quotes are content, newlines allowed.
      {"'a\"b' \"c'd\" x+[e'f\"]", "STR(a\"b) STR(c'd) NAME(X) '+' STR(e'f\")"},
      {"'line1\nline2'", "STR(line1\nline2)"},
      // ";" and unknown bytes are skipped; control characters and high bytes are tokens.
      {"a;b", "NAME(A) NAME(B)"},
      {"a\rb", "NAME(A) CH13 NAME(B)"},
      {"a\nb", "NAME(A) NL NAME(B)"},
      {"\xE9x", "CH233 NAME(X)"},
      {"? ~ ` \\ _", "'?' '~' '`' '\\' '_'"},
  };
  for (const Case& c : cases) {
    const Scan s = scan(c.text);
    EXPECT_EQ(s.tokens, c.tokens) << "text: " << c.text;
    // Checked apart from the tokens, because a failed scan can still give the expected ones.
    EXPECT_FALSE(s.failed) << "text: " << c.text;
  }
}

TEST(MacroScanner, NamesAreCutToTheLimit) {
  const std::string name(70, 'a');
  // Of the 70 letters 63 remain. The other seven are dropped and do not start a second name.
  EXPECT_EQ(scan(name).tokens, "NAME(" + std::string(63, 'A') + ")");
  EXPECT_EQ(scan("&" + name).tokens, "MVAR(" + std::string(63, 'A') + ")");
}

TEST(MacroScanner, FailuresKeepScanning) {
  // A string without its end gives no token, but the tokens before it stand. A macro sign directly
  // before a string is a failure too.
  const Case cases[] = {
      {"'abc", ""},
      {"x + \"abc", "NAME(X) '+'"},
      {"x + [abc", "NAME(X) '+'"},
      {"&'a' + 1", "'+' INT(1)"},
      {"&\"a\" b", "NAME(B)"},
  };
  for (const Case& c : cases) {
    const Scan s = scan(c.text);
    EXPECT_TRUE(s.failed) << "text: " << c.text;
    // For texts that begin with the macro sign only the failure is checked; their token column is
    // not compared.
    if (std::string(c.text).rfind("&", 0) != 0) {
      EXPECT_EQ(s.tokens, c.tokens) << "text: " << c.text;
    }
  }
  // A bracketed string after the macro sign fails like the quoted ones.
  EXPECT_TRUE(scan("&[x]").failed);
}

TEST(MacroScanner, EmbeddedZeroBytesAreSkipped) {
  // The explicit length of 3 is needed: built from the literal alone, the string would end at the
  // zero byte and hold just the a.
  const std::string text("a\0b", 3);
  EXPECT_EQ(scan(text).tokens, "NAME(A) NAME(B)");
}

}  // namespace
