// cvc: compiles a source module (.prg) to a C++ file holding its symbol table, pcode,
// native entries and registration routine.
//
//   cvc [-w] [-u] [-I dir]... [-D NAME[=value]]... [--library] [--list | -p] FILE.prg [-o OUT]
//
// -u leaves out the standard command header; -p writes the preprocessed text instead of
// compiling (to standard output, or to OUT); --list prints the symbol table and the pcode
// of every function and writes no file unless -o names one; --depfile FILE writes the
// files the module was read from as a make rule for the output (the build's dependency
// on included files). Include folders: the source's own, -I, then CORVINA_INCLUDE.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "compiler/compile.h"
#include "compiler/cppwriter.h"
#include "compiler/listing.h"
#include "compiler/preprocessor.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: cvc [-w] [-u] [-I dir] [-D NAME[=value]] [--library] [--list | -p] [--depfile FILE] FILE.prg "
               "[-o OUT]\n");
  return 2;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  if (!out || !(out << text)) {
    std::fprintf(stderr, "cvc: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  cvc::CompileOptions options;
  cvc::Diagnostics diag;
  std::string input, output, depfile;
  bool library = false, list = false, preprocess = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (a == "-w") {
      diag.warnings = true;
    } else if (a == "-u") {
      options.standardHeader = false;
    } else if (a == "-p") {
      preprocess = true;
    } else if (a == "--library") {
      library = true;
    } else if (a == "--list") {
      list = true;
    } else if (a == "--depfile" && i + 1 < argc) {
      depfile = argv[++i];
    } else if (a == "-I" && i + 1 < argc) {
      options.includePaths.push_back(argv[++i]);
    } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
      options.includePaths.push_back(a.substr(2));
    } else if ((a == "-D" && i + 1 < argc) || (a.rfind("-D", 0) == 0 && a.size() > 2)) {
      std::string d = a == "-D" ? argv[++i] : a.substr(2);
      size_t eq = d.find('=');
      options.defines.emplace_back(d.substr(0, eq), eq == std::string::npos ? std::string() : d.substr(eq + 1));
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (input.empty()) {
      input = a;
    } else {
      return usage();
    }
  }
  if (input.empty() || (list && preprocess)) return usage();
  cvc::cv_addIncludeEnvironment(options);

  if (preprocess) {
    cvc::TokenList tokens;
    bool read = cvc::cv_preprocess(input, nullptr, options, tokens, diag);
    for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
    if (!read || diag.errors) return 1;
    std::string text = cvc::cv_ppText(tokens, diag.fileIndex(input));
    if (output.empty()) return std::fputs(text.c_str(), stdout) < 0 ? 1 : 0;
    return writeFile(output, text) ? 0 : 1;
  }

  if (output.empty() && !list) {
    size_t dot = input.rfind('.');
    size_t slash = input.rfind('/');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? input.substr(0, dot) : input) + ".cpp";
  }
  cvc::CompiledModule mod;
  bool ok = cvc::cv_compile(input, nullptr, options, mod, diag);
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!ok) return 1;
  if (list) std::fputs(cvc::cv_listModule(mod).c_str(), stdout);
  if (!output.empty() && !writeFile(output, cvc::cv_writeCpp(mod, input, library))) return 1;
  if (!depfile.empty()) {
    std::string rule = output + ":";
    for (size_t f = 0; f < diag.files.size(); ++f) {
      if (diag.builtin[f]) continue;  // built into cvc: the rule depends on cvc itself
      rule += " ";
      for (char c : diag.files[f]) {
        if (c == ' ') rule += '\\';
        rule += c;
      }
    }
    if (!writeFile(depfile, rule + "\n")) return 1;
  }
  return 0;
}
