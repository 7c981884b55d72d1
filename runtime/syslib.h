// Run-time library I: settings (SET, SETKEY, the output files, listeners), files and
// environment, mathematics, memo lines.
#pragma once

#include <cstdint>

#include "vm/item.h"

// Registers the native functions of this part of the run-time and installs its
// settings hooks (cv_hooks.settingsInit / settingsRelease).
void cv_runtimeSysRegister();

// What the settings need from the console terminal, which lives above the run-time.
// The terminal fills the entries when it starts; an empty entry gives the fallback
// noted with it.
struct CvSetTerminal {
  // Copies the current colour string (at most 63 characters and a NUL) into buffer.
  // Empty: the settings block's colour buffer is the current colour string.
  void (*colorGet)(char* buffer);
  void (*colorSet)(const char* text);  // empty: stored in the colour buffer
  int (*cursorGet)();                  // empty: setting 16 is the shape
  void (*cursorSet)(int shape);        // empty: stored in setting 16
  // Empties the type-ahead buffer and gives it size slots (0: none; -1 at shutdown).
  void (*keyBufferReset)(int size);
};
extern CvSetTerminal cv_setTerminal;

// Start-up and shutdown of the run-time side of the settings (the hooks).
void cv_setInit();
void cv_setRelease();

// Changes the date picture (setting 4) as SET does: the listeners hear of it and the
// century flag follows the picture.
void cv_setChangeDatePicture(const char* picture, size_t length);

// Colours and cursor through the terminal (see above). cv_setColor answers the colours
// in force before the call, in a buffer of the settings block.
const char* cv_setColor(const char* text);
int cv_setCursor(bool change, int shape);

// Listeners of SET: called with (setting number, phase), phase 0 before a change and 1
// after. Ids count up from 1. Remove answers -id when it unlinked one, else id.
using CvSetListener = void (*)(int setting, int phase);
int cv_setListenerAdd(CvSetListener callback);
int cv_setListenerRemove(int id);
void cv_setListenerNotify(int setting, int phase);

// SETKEY's bindings; emptied by the console when it starts and ends.
void cv_setkeyRelease();
// The action bound to the key (its condition evaluated), or none.
const CvItem* cv_setkeyGet(int key);

// The pending math error's generic code (0: none), set by the checks of the math
// functions and read and cleared by the raisers.
int cv_mathErrorPending();

// The line walker shared by MLCOUNT and MEMOLINE (see memoline.cpp).
uint32_t cv_mlCount(const char* text, uint32_t length, int width, int tabSize, bool wrap);
