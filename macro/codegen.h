// Code generation for the macro expression tree: reduction (constant folding), and the
// push, pop and push-and-discard code of every node kind, into the context's code
// buffer. Every name that is not a codeblock parameter is addressed by the 32-bit
// handle of its dynamic symbol.
#pragma once

#include <cstdint>

#include "macro/context.h"
#include "macro/tree.h"

// Top rule: reduce the node, then generate code that pushes its value or stores the
// value on top of the stack into it.
void cv_macroGenPush(CvMacroNode* node, CvMacro* macro);
void cv_macroGenPop(CvMacroNode* node, CvMacro* macro);

// Constant folding and simplification, bottom-up; returns the node that replaces node.
CvMacroNode* cv_macroReduce(CvMacroNode* node, CvMacro* macro);
// Negates a numeric constant in place (64-bit, so the most negative integer negates to
// a double instead of overflowing).
void cv_macroNegateConstant(CvMacroNode* node);
// A call node for name(args), after the rewrite of CHR with a numeric constant.
CvMacroNode* cv_macroCallNew(CvMacro* macro, CvMacroNode* name, CvMacroNode* args);

// The reserved function that name (upper case) abbreviates (four letters or more, or the
// whole name), or none.
const char* cv_macroReservedName(const char* name, uint32_t length);

// Code buffer primitives.
CvMacroCode* cv_macroCodeNew(CvMacroCode* prev);
void cv_macroCodeFree(CvMacroCode* code);
void cv_macroCodeByte(CvMacro* macro, uint8_t byte);
void cv_macroCodeBytes(CvMacro* macro, const void* bytes, uint32_t length);
