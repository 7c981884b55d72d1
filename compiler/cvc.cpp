// cvc: compiles a source module (.prg) to a C++ file holding its symbol table, pcode,
// native entries and registration routine.
//
//   cvc [-w] [-I dir]... [-D NAME[=value]]... [--library] [--list] FILE.prg [-o OUT.cpp]
//
// --list also prints the symbol table and the pcode of every function; --depfile FILE
// writes the files the module was read from as a make rule for the output (the build's
// dependency on included files).

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "compiler/compile.h"
#include "compiler/cppwriter.h"
#include "compiler/listing.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: cvc [-w] [-I dir] [-D NAME[=value]] [--library] [--list] [--depfile FILE] FILE.prg [-o OUT.cpp]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  cvc::CompileOptions options;
  cvc::Diagnostics diag;
  std::string input, output, depfile;
  bool library = false, list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (a == "-w") {
      diag.warnings = true;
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
  if (input.empty()) return usage();
  if (output.empty()) {
    size_t dot = input.rfind('.');
    size_t slash = input.rfind('/');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? input.substr(0, dot) : input) + ".cpp";
  }
  cvc::CompiledModule mod;
  bool ok = cvc::cv_compile(input, nullptr, options, mod, diag);
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!ok) return 1;
  if (list) std::fputs(cvc::cv_listModule(mod).c_str(), stdout);
  std::string text = cvc::cv_writeCpp(mod, input, library);
  std::ofstream out(output, std::ios::binary);
  if (!out || !(out << text)) {
    std::fprintf(stderr, "cvc: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::ofstream dep(depfile, std::ios::binary);
    std::string rule = output + ":";
    for (const std::string& f : diag.files) {
      rule += " ";
      for (char c : f) {
        if (c == ' ') rule += '\\';
        rule += c;
      }
    }
    if (!(dep << rule << "\n")) {
      std::fprintf(stderr, "cvc: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
