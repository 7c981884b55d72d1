// The in-memory form of a compiled module: symbol records and pcode kept for the life of
// the process, every pcode function entered through a thunk of a fixed pool.
#pragma once

#include "compiler/compiled.h"

namespace cvc {

// Number of pcode functions that can be loaded into one process.
constexpr unsigned kThunkCount = 8192;

// Builds the module's symbol table and registers it (cv_vmProcessSymbols). False when
// the thunk pool is exhausted.
bool cv_loadModule(const CompiledModule& mod);

}  // namespace cvc
