// Registers the run-time's modules in a fixed order (never the order of static
// initialisers): the GUI library's modules, the start-up module, the drivers, then the
// native tables of the layers (the terminal's last). The application's module registers before this.

#include "host/registry.h"

#include "gui/gui.h"
#include "macro/macro.h"
#include "objects/objects.h"
#include "rdd/rdd.h"
#include "runtime/syslib.h"
#include "runtime/textlib.h"
#include "terminal/terminal.h"

void cv_hostRegisterRuntime() {
  cv_guiRegister();
  cv_macroRegister();
  cv_objectsRegister();
  cv_runtimeSysRegister();
  cv_runtimeTextRegister();
  cv_rddRegisterModule();
  cv_terminalRegister();
}
