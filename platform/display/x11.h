// The X11 display: one undecorated X window per top-level window (transient for its
// owner; owned popups without a caption are override-redirect), drawn from the window's
// surface (through MIT-SHM when the server has it), with the X input mapped to virtual
// keys and screen coordinates, and the window manager's close as SC_CLOSE.
#pragma once

#include "platform/display/backend.h"

// A backend on the display named by DISPLAY; nullptr when it cannot be opened.
CvBackend* cv_x11New();
// The X window of a top-level window (tests and tools), 0 when none.
unsigned long cv_x11Window(HWND hwnd);
