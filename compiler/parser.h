// The parser: modules, functions, declarations, statements, classes and expressions
// (the macro grammar, with the precedence its re-association step gives).
#pragma once

#include <string>

#include "compiler/ast.h"
#include "compiler/diagnostics.h"
#include "compiler/token.h"

namespace cvc {

// Parses the token stream of one module into mod. Errors go to diag; the parser goes on
// after an error with the next statement.
void cv_parseModule(const TokenList& tokens, Module& mod, Diagnostics& diag);

}  // namespace cvc
