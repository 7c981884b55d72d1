// Program entry of pilothost: the argument table, the application's module first, the
// run-time's modules, then the machine.

#include "host/registry.h"
#include "terminal/terminal.h"
#include "vm/startup.h"

void cv_module_MAIN();  // host/main.prg, compiled by cvc

int main(int argc, char** argv) {
  cv_cmdargFromMain(argc, argv);
  cv_module_MAIN();
  cv_hostRegisterRuntime();
  cv_gtPreferMode(CvGtMode::Inert);  // a GUI host has no console
  cv_vmInit(true);
  cv_vmQuit();
}
