// cvrun FILE.prg [ARGS]: compiles a program in memory and runs it on the full run-time.
// The program's module registers first (its first function is the start procedure),
// then the run-time's modules; ARGS become the start procedure's parameters.

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/loader.h"
#include "host/registry.h"
#include "vm/cstack.h"
#include "vm/startup.h"
#include "vm/symbol.h"

namespace {

int run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cvrun [-I dir] FILE.prg [ARGS]\n");
    return 2;
  }
  cvc::CompileOptions options;
  int first = 1;
  while (first + 1 < argc && std::string(argv[first]) == "-I") {
    options.includePaths.push_back(argv[first + 1]);
    first += 2;
  }
  cvc::Diagnostics diag;
  cvc::CompiledModule mod;
  bool ok = cvc::cv_compile(argv[first], nullptr, options, mod, diag);
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!ok) return 1;
  // The argument table: this program's path, then the program's own arguments.
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (int i = first + 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  cv_cmdargFromMain(static_cast<int>(args.size() - 1), args.data());
  if (!cvc::cv_loadModule(mod)) {
    std::fprintf(stderr, "cvrun: the program has too many functions (%u at most)\n", cvc::kThunkCount);
    return 1;
  }
  cv_hostRegisterRuntime();
  cv_vmLinkSymbols();
  cv_vmInit(true);
  cv_vmQuit();
}

}  // namespace

// The program runs on a stack of the machine's own size (vm/cstack.h), whatever the
// shell's stack limit.
int main(int argc, char** argv) { return cv_cstackRun(run, argc, argv); }
