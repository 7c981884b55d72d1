// The objects layer: class table, class-definition modules, error objects and the
// run-time library's start-up module.
#pragma once

// Registers the layer's native functions and its language-written modules and installs
// its services in cv_hooks. Call after the modules of the layers above that must come
// first (the GUI library's), before cv_vmInit.
void cv_objectsRegister();
