// A readable listing of a compiled module (cvc --list): the symbol table, then every
// function's instructions with their offsets and operands.
#pragma once

#include <string>

#include "compiler/compiled.h"

namespace cvc {

std::string cv_listModule(const CompiledModule& mod);

}  // namespace cvc
