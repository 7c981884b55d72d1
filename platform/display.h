// The display backend that serves message boxes and the colour dialog.
//
// Headless (the default): answers come from the script named by CV_UI_SCRIPT (one answer
// a line: OK, CANCEL, YES or NO for a message box; a decimal colour or "cancel" for the
// colour dialog), every box is recorded in the transcript named by CV_UI_TRANSCRIPT, one
// line each, fields separated by a tab:
//     kind  caption  text  style/flags as 0x<hex>  start colour (colour dialog only)  answer
// With no script but a terminal on standard input and output the user answers on the
// terminal. With neither (or once the script has run out), each box takes its default
// answer (OK, NO for a yes/no box, cancel for the colour dialog) and writes its transcript
// line to the error output, so nothing ever waits.
#pragma once

#include "platform/win32.h"

int cv_displayMessageBox(const char* text, const char* caption, UINT style);
// True when the user chose a colour (in *result); false for cancel.
bool cv_displayChooseColor(COLORREF start, DWORD flags, COLORREF* result);
// Forgets the script position and reopens the files on the next box (tests use it).
void cv_displayReset();
