// The GUI library's native functions.
#pragma once

#include "vm/item.h"

// Registers the GUI library's native tables (boxes, dialogs, library calls).
void cv_guiRegister();

// The text a message box shows for a value (text unchanged, numbers as integers, ...).
// Returns a cv_xgrab'd copy.
char* cv_guiValToChar(const CvItem* value);
