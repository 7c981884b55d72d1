// The caret: one for the process, owned by one window, drawn by inverting its
// rectangle. It does not blink, so what a snapshot shows never depends on the time.
#pragma once

#include "platform/win/types.h"

// BeginPaint hides the caret of the window it paints, EndPaint shows it again.
void cv_caretHideForPaint(HWND hwnd);
void cv_caretShowAfterPaint(HWND hwnd);
// The owner is gone.
void cv_caretWindowGone(HWND hwnd);
