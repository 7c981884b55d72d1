// The compilation pipeline.

#include "compiler/compile.h"

#include <cstdlib>

#include "compiler/ast.h"
#include "compiler/codegen.h"
#include "compiler/parser.h"
#include "compiler/preprocessor.h"

namespace cvc {

std::string cv_moduleName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  // Only the last extension goes, so "src/my.app.prg" gives "MY.APP"; a dot in first place is
  // kept, so ".prg" gives ".PRG" and not an empty name.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return cv_upper(base);
}

void cv_addIncludeEnvironment(CompileOptions& options) {
  const char* env = std::getenv("CORVINA_INCLUDE");
  if (!env) return;
  std::string_view s(env);
  size_t p = 0;
  while (p <= s.size()) {
    size_t e = s.find_first_of(":;", p);
    if (e == std::string_view::npos) e = s.size();
    // Empty pieces are skipped, so "a::b;" adds just a and b.
    if (e > p) options.includePaths.emplace_back(s.substr(p, e - p));
    p = e + 1;
  }
}

bool cv_preprocess(const std::string& path, const std::string* text, const CompileOptions& options,
                   TokenList& tokens, Diagnostics& diag) {
  Preprocessor pp(diag, options.includePaths);
  pp.useStandardHeader(options.standardHeader);
  for (const auto& d : options.defines) pp.define(d.first, d.second);
  if (text) {
    pp.processText(path, *text, tokens);
  } else if (!pp.processFile(path, tokens)) {
    diag.error(diag.fileIndex(path), 0, "Cannot open source file");
    return false;
  }
  return true;
}

bool cv_compile(const std::string& path, const std::string* text, const CompileOptions& options,
                CompiledModule& out, Diagnostics& diag) {
  TokenList tokens;
  // Stops here only when the file can't be read; other preprocessing errors just count in diag, so
  // the parser still runs and can add its own messages.
  if (!cv_preprocess(path, text, options, tokens, diag)) return false;
  Module mod;
  mod.name = cv_moduleName(path);
  cv_parseModule(tokens, mod, diag);
  // The count covers everything already in diag, so a diag that arrives with errors fails here
  // before generation.
  if (diag.errors) return false;
  cv_generate(mod, out, diag);
  // cv_generate returns nothing, so the error count is its only sign of failure.
  return diag.errors == 0;
}

}  // namespace cvc
