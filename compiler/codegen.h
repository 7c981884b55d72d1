// Code generation: from the syntax tree of a module to its symbol table and pcode.
#pragma once

#include "compiler/ast.h"
#include "compiler/compiled.h"
#include "compiler/diagnostics.h"

namespace cvc {

// The feature flags cvc compiles with and passes in the flag byte of its macro opcodes:
// 1 compound assignments and statement-style operands, 2 list expansion of macros,
// 8 short-circuit .AND./.OR.
constexpr uint8_t kFeatureFlags = 11;

void cv_generate(Module& mod, CompiledModule& out, Diagnostics& diag);

// Constant folding and simplification of an expression tree (the reductions of the
// macro compiler); returns the replacement node.
Node* cv_reduce(Node* n, Module& mod, Diagnostics& diag);

}  // namespace cvc
