// Start-up order of the objects layer's compiled modules: the class-definition class
// first, then the root class, the object functions, the class ERROR and the run-time
// library's start-up module (whose init procedure installs the error handler).

#include "objects/modules.h"

void cv_module_CVCLASS();
void cv_module_CVOBJECT();
void cv_module_OBJFUNC();
void cv_module_ERROR();
void cv_module_SYSINIT();

void cv_objectsRegisterModules() {
  cv_module_CVCLASS();
  cv_module_CVOBJECT();
  cv_module_OBJFUNC();
  cv_module_ERROR();
  cv_module_SYSINIT();
}
