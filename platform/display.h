// The display: the backend the window system shows its windows on
// (platform/display/backend.h), and the reset the display tests use.
#pragma once

#include "platform/display/backend.h"
#include "platform/win32.h"

// Forgets the script position; the script is read again on the next use (tests use it).
void cv_displayReset();
