// The console terminal's seam for questions asked on the terminal.

#include "platform/terminal_seam.h"

CvTerminalSeam cv_terminalSeam{};
