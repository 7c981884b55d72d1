// The in-memory form of a compiled module: symbol records and pcode kept for the life of
// the process, every pcode function entered through a thunk of a fixed pool.
#pragma once

#include <string>

#include "compiler/compiled.h"

namespace cvc {

// Number of pcode functions that can be loaded into one process.
constexpr unsigned kThunkCount = 8192;

// Builds the module's symbol table and registers it (cv_vmProcessSymbols). False when
// the thunk pool is exhausted.
bool cv_loadModule(const CompiledModule& mod);

// The translated form the machine runs for each function of a module (cvrun --xlist):
// the function's name, then one instruction a line (vm/xlist.cpp). Called once the module
// is loaded and its symbols linked, it shows what runs, built-in calls included.
std::string cv_listTranslated(const CompiledModule& mod);

}  // namespace cvc
