// Writes a compiled module as C++: the symbol table (writable CvSymbol records), the
// pcode of each function, one native entry per function and the registration routine
// cv_module_<NAME>(). In library form the entries and the registration go through the
// two forwarders that find the host's exports on the process image, and a constructor
// registers the module when the shared object is loaded.
#pragma once

#include <string>

#include "compiler/compiled.h"

namespace cvc {

std::string cv_writeCpp(const CompiledModule& mod, const std::string& sourceName, bool library);

// The identifier used in the registration routine's name (cv_module_<id>).
std::string cv_moduleIdentifier(const std::string& moduleName);

}  // namespace cvc
