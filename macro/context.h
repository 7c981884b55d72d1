// The compilation context of one macro compilation: the text, what the caller asked for
// (mode), what went wrong (status), the language features in force, the scanner's
// operand flag and the code buffers. Shared by the scanner, the parser, the code
// generator and the evaluator.
#pragma once

#include <cstdint>

// Mode bits: what the caller wants compiled.
enum : uint32_t {
  CV_MACRO_PUSH = 1,        // value pushed (else stored: pop mode)
  CV_MACRO_POP = 2,
  CV_MACRO_ALIASED = 4,     // the alias value is already on the stack
  CV_MACRO_TYPECHECK = 8,   // TYPE(): never create symbols, record what is missing
  CV_MACRO_PARELIST = 16,   // a top-level comma list is parenthesised: its value is the last
  CV_MACRO_LISTS = 32,      // top-level comma lists allowed
  CV_MACRO_HEAP = 128,      // the context itself was allocated and is freed with its code
};

// Status bits: the outcome.
enum : uint32_t {
  CV_MACRO_CONT = 1,         // still good; every error clears it
  CV_MACRO_COMPLEX = 2,      // an operand does not fit (jump, string, block, count)
  CV_MACRO_UDF = 4,          // a function outside the reserved list is called
  CV_MACRO_UNKN_SYM = 8,     // type check: a symbol that does not exist
  CV_MACRO_UNKN_VAR = 16,    // type check: a variable that does not exist
  CV_MACRO_SYNTAX = 2 | 4,   // set together with CV_MACRO_CONT cleared
};

// Feature flags (the flag byte of a macro opcode, or the process-wide setting).
enum : uint32_t {
  CV_MACRO_FEAT_EXT = 1,      // compound assignments, ++/--; operands of discarded operators
  CV_MACRO_FEAT_LISTS = 2,    // list expansion of macros in arrays, arguments, indexes
  CV_MACRO_FEAT_SHORTCUT = 8, // short-circuit .AND./.OR. and their constant folding
  CV_MACRO_FEAT_PROCESS = 64, // in an opcode's flag byte: use the process-wide setting
};

constexpr uint32_t CV_MACRO_NAMELIMIT = 63;

// A growable code buffer. A codeblock literal is generated into its own buffer, pushed on
// the context's chain (prev) with the block's parameter names, and copied into the
// enclosing buffer when the block is complete.
struct CvMacroNode;
struct CvMacroCode {
  uint8_t* data;
  uint32_t length;
  uint32_t capacity;
  CvMacroCode* prev;
  const CvMacroNode* params;  // the block's parameter names (variable nodes), or none
};

struct CvMacro {
  const char* text;
  uint32_t length;
  uint32_t mode;
  uint32_t status;
  uint32_t features;
  int32_t operandFlag;    // scanner: 0 the last token ended an operand, -1 it did not
  CvMacroCode* code;      // innermost code buffer; the outermost holds the result
  uint32_t nameLimit;
  int32_t topKind;        // kind of the top expression after the parse, -1 none
  uint32_t listCount;     // extra values of a top-level comma list (values - 1)
  CvMacroNode* nodes;     // every node of this compilation, released with it
  const char* failure;    // last parser diagnostic ("parse error", "parser stack overflow")
  const char* limit;      // the limit the text reached, when that made it fail: one of
                          // the CV_MACRO_LIMIT_* texts, else none
};

// The limits a macro text can reach, named in its "Syntax error" (Description).
inline constexpr const char* CV_MACRO_LIMIT_COMPLEX = "too complex";  // an operand does not fit
inline constexpr const char* CV_MACRO_LIMIT_LONG = "too long";        // a string or the text
inline constexpr const char* CV_MACRO_LIMIT_DEEP = "nested too deep"; // parse or macro nesting

// Sets up a context for a compilation of text in the given mode with the given features.
void cv_macroContextInit(CvMacro* macro, const char* text, uint32_t length, uint32_t mode, uint32_t features);
// Frees the code buffers (and the context itself in heap mode).
void cv_macroContextFree(CvMacro* macro);

inline bool cv_macroOk(const CvMacro* macro) { return (macro->status & CV_MACRO_CONT) != 0; }
inline void cv_macroSyntaxError(CvMacro* macro) {
  macro->status = (macro->status & ~CV_MACRO_CONT) | CV_MACRO_SYNTAX;
}
inline void cv_macroTooComplex(CvMacro* macro) {
  macro->status = (macro->status & ~CV_MACRO_CONT) | CV_MACRO_COMPLEX;
}
inline void cv_macroStop(CvMacro* macro) { macro->status &= ~CV_MACRO_CONT; }
// A limit reached: the compilation fails as too complex, and says which limit.
inline void cv_macroLimit(CvMacro* macro, const char* limit) {
  cv_macroTooComplex(macro);
  if (!macro->limit) macro->limit = limit;
}
