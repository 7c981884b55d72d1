// Tokens of the source language, as the scanner hands them to the preprocessor and the
// parser. Keywords (IF, NIL, FIELD, ...) stay names: the parser decides by position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cvc {

enum class Tok : uint8_t {
  End,        // end of the token stream
  Eol,        // end of a logical line (continuations already joined)
  Name,       // text: as written; upper: upper case
  Int,        // ival (32-bit range), text
  Real,       // dval, width, decimals, text
  String,     // text: the content without delimiters
  MacroVar,   // &name or &name.  upper: the name
  MacroText,  // a name with embedded &name parts, upper: the whole text
  LParen, RParen, LBrace, RBrace, LBracket, RBracket,
  Comma, Colon, Pipe, At, Amp, Semicolon, Hash, Question, Dot,
  Assign,     // :=
  Eq,         // =
  ExactEq,    // ==
  Ne,         // != <>
  HashNe,     // #  (inside expressions)
  Lt, Gt, Le, Ge, Dollar,
  Plus, Minus, Star, Slash, Percent, Power,
  Inc, Dec, PlusEq, MinusEq, MultEq, DivEq, PowEq, ModEq,
  And, Or, Not, True, False,
  Alias,      // ->
  Other,      // any other character (text holds it)
  Bad,        // text the scanner could not read; text holds the error. Reported only
              // if it is still there after preprocessing (a NOTE or TEXT may take it)
};

struct Token {
  Tok kind = Tok::End;
  bool spaceBefore = false;  // blank or start of line before the token
  uint8_t width = 0, decimals = 0;
  int32_t ival = 0;
  double dval = 0;
  int file = 0;  // index into the compilation's file-name table
  int line = 0;
  int32_t origin = -1;  // preprocessor: the #define expansion the token came from
  std::string text;   // as written (string content for Tok::String)
  std::string upper;  // upper-case form of names and macro texts
};

using TokenList = std::vector<Token>;

// Upper-cases ASCII letters only, as every name lookup of the system does.
inline std::string cv_upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

}  // namespace cvc
