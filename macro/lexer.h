// The macro scanner: tokens of one macro text. Single characters are returned as their
// byte value (1-255), keywords and composite tokens as the codes below, 0 at the end.
#pragma once

#include <cstdint>

#include "macro/context.h"

enum : int {
  TK_FIELD = 256,
  TK_IIF,
  TK_IF,
  TK_NIL,
  TK_SELF,
  TK_HASHNE,
  TK_NE,
  TK_ASSIGN,
  TK_EXACTEQ,
  TK_INC,
  TK_DEC,
  TK_ALIAS,
  TK_LE,
  TK_GE,
  TK_PLUSEQ,
  TK_MINUSEQ,
  TK_MULTEQ,
  TK_DIVEQ,
  TK_POWEREQ,
  TK_MODEQ,
  TK_POWER,
  TK_AND,
  TK_OR,
  TK_TRUE,
  TK_FALSE,
  TK_NOT,
  TK_INTEGER,
  TK_REAL,
  TK_MACROVAR,
  TK_MACROTEXT,
  TK_NAME,
  TK_STRING,
};

// Value of a token. text is owned by whoever takes the token (cv_xfree); names, macro
// variables and macro texts are upper case. Numbers keep their source text (not owned,
// it points into the scanner's buffer and is valid until cv_macroLexEnd).
struct CvMacroToken {
  int code;
  char* text;
  uint32_t length;
  int32_t integer;
  double real;
  uint8_t width;
  uint8_t decimals;
  const char* source;
  uint32_t sourceLength;
};

struct CvMacroLexer {
  char* buffer;       // the text, then two zero bytes
  uint32_t length;    // bytes of text (without the two zero bytes)
  uint32_t capacity;  // allocated bytes
  uint32_t pos;
};

void cv_macroLexStart(CvMacroLexer* lexer, CvMacro* macro);
int cv_macroLex(CvMacroLexer* lexer, CvMacroToken* value, CvMacro* macro);
void cv_macroLexEnd(CvMacroLexer* lexer);

// Character classes shared with text substitution. ASCII only.
inline bool cv_macroIsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool cv_macroIsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool cv_macroIsNameChar(unsigned char c) { return cv_macroIsLetter(c) || cv_macroIsDigit(c) || c == '_'; }
inline char cv_macroUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
