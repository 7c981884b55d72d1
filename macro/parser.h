// The macro parser: builds the expression tree of a macro text and has the code
// generator emit its pcode in the mode the context asks for.
#pragma once

#include "macro/context.h"

// Nesting limit of the parse, in levels of the recursive descent (an operator of a chain,
// a parenthesis, an argument list, a unary operator each take one or more). Deeper texts
// fail with "parser stack overflow" instead of exhausting the native stack; the limit
// keeps the deepest parse, reduction and generation under about 2 MB of native stack
// even in a sanitizer build, and far above anything written by hand.
constexpr int CV_MACRO_MAXDEPTH = 2500;

// 0 on success; non-zero on failure (the context's status tells why).
int cv_macroParse(CvMacro* macro);
