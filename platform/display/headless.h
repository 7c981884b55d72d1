// The headless display: nothing is shown; input comes from the script (or, without one,
// from action lines typed on a terminal), boxes are answered from the script and every
// box, dialog and window is recorded in the transcript. Its clock is virtual.
//
// With CV_UI_REALDIALOGS=1 boxes and common dialogs are real dialogs (driven by the
// script's actions like any window), not answered.
//
// Unattended (the script spent, no terminal): a waiting modal dialog gets Escape, a
// waiting message loop gets SC_CLOSE on the application window, each logged on the error
// output; when a loop is still waiting after three such rounds the program stops with a
// message and exit code 3.
#pragma once

#include "platform/display/backend.h"

CvBackend* cv_headlessNew();
#include <string>

// Runs one action line as the script would (tests use it): true when it gave input,
// posted a message or moved the clock.
bool cv_headlessAction(const std::string& line);
