// Start-up order of the objects layer's compiled modules.

#include "objects/modules.h"

void cv_objectsRegisterModules() {}
