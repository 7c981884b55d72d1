// Program entry of pilothost: the argument table, the application's module first, the
// run-time's modules, then the machine.

#include "host/registry.h"
#include "terminal/terminal.h"
#include "vm/cstack.h"
#include "vm/startup.h"

void cv_module_MAIN();  // host/main.prg, compiled by cvc

namespace {

int run(int argc, char** argv) {
  cv_cmdargFromMain(argc, argv);
  cv_module_MAIN();
  cv_hostRegisterRuntime();
  cv_gtPreferMode(CvGtMode::Inert);  // a GUI host has no console
  cv_vmInit(true);
  cv_vmQuit();
}

}  // namespace

// The machine runs on a stack of its own size (vm/cstack.h), whatever the shell's limit.
int main(int argc, char** argv) { return cv_cstackRun(run, argc, argv); }
