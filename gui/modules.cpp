// Start-up order of the GUI library's modules written in the language: the utilities
// first, then the classes in the order in which they build on each other.

#include "gui/gui.h"

#define CV_GUI_MODULES(X) X(UTILS) X(FILES) X(RECT) X(STRUCT) X(TIMER) X(FONT) X(BRUSH) X(PEN) X(CURSOR)

#define CV_GUI_MODULE_DECLARE(name) void cv_module_##name();
CV_GUI_MODULES(CV_GUI_MODULE_DECLARE)

void cv_guiRegisterModules() {
#define CV_GUI_MODULE_CALL(name) cv_module_##name();
  CV_GUI_MODULES(CV_GUI_MODULE_CALL)
}
