// One compilation from source text to a compiled module: preprocess, parse, generate.
#pragma once

#include <string>
#include <vector>

#include "compiler/compiled.h"
#include "compiler/diagnostics.h"
#include "compiler/token.h"

namespace cvc {

struct CompileOptions {
  std::vector<std::string> includePaths;                   // -I, then CORVINA_INCLUDE
  std::vector<std::pair<std::string, std::string>> defines;  // -D NAME[=value]
  bool standardHeader = true;                              // -u: false
};

// The include folders named by the environment variable CORVINA_INCLUDE (separated by
// ":" or ";"), appended to the options' folders.
void cv_addIncludeEnvironment(CompileOptions& options);

// Preprocesses the file at path (or, when text is given, that text under the name path)
// into tokens. False when the file cannot be read; diag holds any errors.
bool cv_preprocess(const std::string& path, const std::string* text, const CompileOptions& options,
                   TokenList& out, Diagnostics& diag);

// Upper-case module name from a file path: the base name without its extension.
std::string cv_moduleName(const std::string& path);

// Compiles the file at path (or, when text is given, that text under the name path).
// False when there were errors; diag holds the messages either way.
bool cv_compile(const std::string& path, const std::string* text, const CompileOptions& options,
                CompiledModule& out, Diagnostics& diag);

}  // namespace cvc
