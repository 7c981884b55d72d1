// cvrun [-u] [-I dir]... [-D NAME[=value]]... [--xlist] FILE.prg [ARGS]: compiles a
// program in memory and runs it on the full run-time. The program's module registers
// first, then the run-time's modules; each of ARGS becomes one string parameter of the
// start procedure, exactly as the shell passed it. With --xlist it prints the translated
// form of the program's functions instead (CORVINA_NOFUSE=1: the plain form, =stack:
// one instruction for each pcode instruction) and runs nothing.

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/loader.h"
#include "compiler/rc/rc.h"
#include "host/registry.h"
#include "vm/cstack.h"
#include "vm/startup.h"
#include "vm/symbol.h"

namespace {

int run(int argc, char** argv) {
  cvc::CompileOptions options;
  int first = 1;
  bool xlist = false;
  for (; first < argc; ++first) {
    std::string a = argv[first];
    if (a == "--xlist") {
      xlist = true;
    } else if (a == "-u") {
      options.standardHeader = false;
    } else if (a == "-I" && first + 1 < argc) {
      options.includePaths.push_back(argv[++first]);
    } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
      options.includePaths.push_back(a.substr(2));
    } else if ((a == "-D" && first + 1 < argc) || (a.rfind("-D", 0) == 0 && a.size() > 2)) {
      std::string d = a == "-D" ? argv[++first] : a.substr(2);
      size_t eq = d.find('=');
      options.defines.emplace_back(d.substr(0, eq), eq == std::string::npos ? std::string() : d.substr(eq + 1));
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: cvrun [-u] [-I dir] [-D NAME[=value]] [--xlist] FILE.prg [ARGS]\n");
    return 2;
  }
  cvc::cv_addIncludeEnvironment(options);
  cvc::Diagnostics diag;
  cvc::CompiledModule mod;
  bool ok = cvc::cv_compile(argv[first], nullptr, options, mod, diag);
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!ok) return 1;
  // FILE.rc or FILE.res beside the program: the application's resources.
  cvc::Diagnostics resDiag;
  bool resOk = cvrc::bindBeside(argv[first], resDiag);
  for (const std::string& m : resDiag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!resOk) return 1;
  // The argument table: this program's path, then the program's own arguments.
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (int i = first + 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  cv_cmdargFromArgv(static_cast<int>(args.size() - 1), args.data());
  if (!cvc::cv_loadModule(mod)) {
    std::fprintf(stderr, "cvrun: the program has too many functions (%u at most)\n", cvc::kThunkCount);
    return 1;
  }
  cv_hostRegisterRuntime();
  cv_vmLinkSymbols();
  if (xlist) {
    // The translations as they run: the program's symbols linked to its functions and to
    // the run-time library's.
    std::fputs(cvc::cv_listTranslated(mod).c_str(), stdout);
    return 0;
  }
  cv_vmInit(true);
  cv_vmQuit();
}

}  // namespace

// The program runs on a stack of the machine's own size (vm/cstack.h), whatever the
// shell's stack limit.
int main(int argc, char** argv) { return cv_cstackRun(run, argc, argv); }
