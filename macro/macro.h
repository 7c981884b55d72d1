// The macro compiler's public face: compiling expression text at run time, running it,
// text substitution of "&name" inside strings, and the registration of the layer.
#pragma once

#include <cstdint>

#include "macro/context.h"
#include "vm/item.h"

// Registers TYPE and the other natives of the layer and installs its machine hooks
// (cv_hooks.macroOpcode, cv_hooks.macroTextSubst).
void cv_macroRegister();

// Compile-and-keep (database keys and filters): the text compiled in push mode with the
// process-wide features into a heap context, or none when it does not compile.
CvMacro* cv_macroCompile(const char* text, uint32_t length);
CvMacro* cv_macroCompile(const char* text);
// Runs the compiled code with the macro error handler; leaves the value on the stack.
void cv_macroRun(CvMacro* macro);
// Frees the code and, for a heap context, the context.
void cv_macroFree(CvMacro* macro);

// Text substitution: every "&name" (and one following ".") whose name is a memory
// variable holding a string is replaced by the string, and the search goes on at the start
// of the inserted text. Returns text itself when nothing changed, else a new cv_xgrab'd,
// zero-terminated buffer; *length is updated. Nested substitution (inside inserted text)
// is bounded, so a variable that refers to itself ends.
char* cv_macroTextSubst(char* text, uint32_t* length);
// A letter or "_" followed by letters, digits and "_", and not the lone "_".
bool cv_macroIsValidName(const char* text, uint32_t length);

// The process-wide macro feature setting (initially 8: short-circuit logic), used by
// internal compilations and by opcodes whose flag byte has bit 64.
uint32_t cv_macroFeatures();
void cv_macroSetFeatures(uint32_t features);

// Runs a macro opcode (38-47) on the operands on top of the stack; the number of values
// left (1 or more), 0 when it failed and left nothing. The machine's hook.
uint32_t cv_macroOpcode(uint8_t opcode, uint8_t flags);

// The machine's hook for alias texts: the substitution made in place on a string item.
void cv_macroHookTextSubst(CvItem* item);

// TYPE(cExpression): the type letter(s) of the expression's value without raising
// errors for a bad expression.
void CV_FUNC_TYPE();
