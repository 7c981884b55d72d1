// The GUI library's native functions.
#pragma once

#include "vm/item.h"

// Registers the GUI library's modules written in the language, then its native functions.
void cv_guiRegister();
// The compiled modules of gui/classes/, in their start-up order (gui/modules.cpp).
void cv_guiRegisterModules();

// The text a message box shows for a value (text unchanged, numbers as integers, ...).
// Returns a cv_xgrab'd copy.
char* cv_guiValToChar(const CvItem* value);
