// cvrun FILE.prg [ARGS]: compiles a program in memory and runs it on the full run-time.
// The program's module registers first (its first function is the start procedure),
// then the run-time's modules; ARGS become the start procedure's parameters.
// cvrun --xlist FILE.prg prints the translated form of the program's functions instead
// (CORVINA_NOFUSE=1: the plain form), and runs nothing.

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/loader.h"
#include "host/registry.h"
#include "vm/startup.h"
#include "vm/symbol.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cvrun [-I dir] [--xlist] FILE.prg [ARGS]\n");
    return 2;
  }
  cvc::CompileOptions options;
  int first = 1;
  bool xlist = false;
  while (first + 1 < argc) {
    const std::string a = argv[first];
    if (a == "-I") {
      options.includePaths.push_back(argv[first + 1]);
      first += 2;
    } else if (a == "--xlist") {
      xlist = true;
      ++first;
    } else {
      break;
    }
  }
  cvc::Diagnostics diag;
  cvc::CompiledModule mod;
  bool ok = cvc::cv_compile(argv[first], nullptr, options, mod, diag);
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!ok) return 1;
  if (xlist) {
    std::fputs(cvc::cv_listTranslated(mod).c_str(), stdout);
    return 0;
  }
  // The argument table: this program's path, then the program's own arguments.
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (int i = first + 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  cv_cmdargFromMain(static_cast<int>(args.size() - 1), args.data());
  if (!cvc::cv_loadModule(mod)) {
    std::fprintf(stderr, "cvrun: the program has too many functions\n");
    return 1;
  }
  cv_hostRegisterRuntime();
  cv_vmLinkSymbols();
  cv_vmInit(true);
  cv_vmQuit();
}
