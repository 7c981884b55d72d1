// One compilation from source text to a compiled module: preprocess, parse, generate.
#pragma once

#include <string>
#include <vector>

#include "compiler/compiled.h"
#include "compiler/diagnostics.h"

namespace cvc {

struct CompileOptions {
  std::vector<std::string> includePaths;                   // -I
  std::vector<std::pair<std::string, std::string>> defines;  // -D NAME[=value]
};

// Upper-case module name from a file path: the base name without its extension.
std::string cv_moduleName(const std::string& path);

// Compiles the file at path (or, when text is given, that text under the name path).
// False when there were errors; diag holds the messages either way.
bool cv_compile(const std::string& path, const std::string* text, const CompileOptions& options,
                CompiledModule& out, Diagnostics& diag);

}  // namespace cvc
