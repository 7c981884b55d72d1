// The objects layer's modules written in the language (compiled at build time): the
// class-definition class, the root class, the object functions, the class ERROR and the
// run-time library's start-up module.
#pragma once

// Registers the compiled modules in their start-up order.
void cv_objectsRegisterModules();
