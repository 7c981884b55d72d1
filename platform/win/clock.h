// Time for the window system, in milliseconds.
//
// On X11 and a terminal it is real time (CLOCK_MONOTONIC). In headless runs it is a
// virtual clock, so double clicks, carets and timers are the same on every run: it
// moves only by a script's `wait`, by 10 ms for every input event delivered, and by
// 1 ms for every reading a program makes (GetTickCount), so a loop that polls the clock
// ends. The window system's own readings (timers, double clicks) do not move it.
#pragma once

#include "platform/win/types.h"

DWORD cv_clockNow();
void cv_clockAdvance(DWORD milliseconds);
bool cv_clockIsVirtual();
// Chosen by the display when it starts; tests may switch.
void cv_clockSetVirtual(bool on);
