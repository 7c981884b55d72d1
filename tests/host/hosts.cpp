// Test hosts: the program entry with and without a start procedure.
//   testhost_empty      no module at all (the run-time's own modules have first
//                       functions too): no starting procedure
//   testhost_errorlevel its start procedure calls ERRORLEVEL(<first argument>) through the
//                       machine, allocates one block it never frees when the second
//                       argument is "leak", and returns

#include <cstdlib>
#include <cstring>

#include "host/registry.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/symbol.h"
#include "vm/vm.h"

#ifdef CV_TESTHOST_ERRORLEVEL
static void appMain() {
  CvDynSymbol* errorlevel = cv_dynsymFind("ERRORLEVEL");
  cv_stackPushSymbol(errorlevel->symbol);
  cv_stackPushNil();
  cv_itemPutNL(cv_stackTop(), std::atol(cv_parc(1)));
  cv_stackPush();
  cv_vmDo(1);
  if (std::strcmp(cv_parc(2), "leak") == 0) cv_xgrab(10);
}

static CvSymbol s_app[] = {{"APPMAIN", CV_FS_PUBLIC | CV_FS_FIRST, {appMain}, nullptr}};
#endif

int main(int argc, char** argv) {
  cv_cmdargFromMain(argc, argv);
#ifdef CV_TESTHOST_ERRORLEVEL
  cv_vmProcessSymbols(s_app, 1);
  cv_hostRegisterRuntime();
#endif
  cv_vmInit(true);
  cv_vmQuit();
}
