// The macro parser: builds the expression tree of a macro text and has the code
// generator emit its pcode in the mode the context asks for.
#pragma once

#include "macro/context.h"

// Nesting limit of the parse: deeper texts fail with "parser stack overflow" long
// before the native stack is at risk.
constexpr int CV_MACRO_MAXDEPTH = 1000;

// 0 on success; non-zero on failure (the context's status tells why).
int cv_macroParse(CvMacro* macro);
