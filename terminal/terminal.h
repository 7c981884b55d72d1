// The console terminal and keyboard on a Linux terminal.
//
// Three modes, chosen when the console starts:
//   tty     standard output is a terminal (TERM set, not "dumb"): raw keys, positioned
//           colour output through a shadow screen, the alternate screen once a program
//           addresses the screen, restored on every way out;
//   stream  standard output is a file or a pipe: console text goes out as the program
//           wrote it, positioned output stays in the shadow screen, nothing ever waits
//           for a key that cannot come;
//   inert   a host without a console (pilothost), or no standard output: the screen is
//           kept but shown nowhere.
// CV_CONSOLE=tty|stream|inert overrides the choice (tty only on a terminal).
//
// Coordinates are 0-based rows and columns; kept positions are 16-bit and may lie off the
// screen. Cells hold CP437 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"

enum class CvGtMode : uint8_t { Tty, Stream, Inert };

// The host's preference, asked before the machine starts (pilothost: Inert).
void cv_gtPreferMode(CvGtMode mode);
CvGtMode cv_gtMode();

// ---- screen ----
void cv_gtInit(int input, int output, int error);
void cv_gtExit();
int cv_gtMaxRow();
int cv_gtMaxCol();
void cv_gtGetPos(int* row, int* col);
// Stores the position (held at the 16-bit range); the cursor shows there when it lies on
// the screen. method is kept for the interface (no other method exists).
void cv_gtSetPos(long row, long col, int method = 0);
// Shapes 0 none, 1 normal, 2 insert, 3 full block, 4 two-thirds block; others refused.
bool cv_gtSetCursor(int shape);
int cv_gtGetCursor();
void cv_gtSetColorStr(const char* text);
// The colour string, whole entries only, at most 56 characters (buffer of 64).
void cv_gtGetColorStr(char* out);
uint32_t cv_gtColorToN(const char* text);
void cv_gtWrite(const char* text, size_t length);
void cv_gtWriteAt(long row, long col, const char* text, size_t length);
void cv_gtWriteCon(const char* text, size_t length);
void cv_gtScroll(long top, long left, long bottom, long right, long rows, long cols);
// frame: up to 8 border characters and a fill character (a shorter text is padded with
// its last character).
void cv_gtBox(long top, long left, long bottom, long right, const char* frame, size_t length);
void cv_gtBoxS(long top, long left, long bottom, long right);
void cv_gtBoxD(long top, long left, long bottom, long right);
void cv_gtDrawShadow(long top, long left, long bottom, long right, uint8_t attr);
// Regions as given (no clipping): rows x columns x 2 bytes, character then attribute.
size_t cv_gtRectSize(long top, long left, long bottom, long right);
void cv_gtSave(long top, long left, long bottom, long right, void* buffer);
// Copies at most size / 2 cells back.
void cv_gtRest(long top, long left, long bottom, long right, const void* buffer, size_t size);
void cv_gtDispBegin();
void cv_gtDispEnd();
int cv_gtDispCount();
bool cv_gtSetMode(int rows, int cols);
// frequency in Hz, duration in ticks of 1/18.2 s.
void cv_gtTone(double frequency, double duration);
const char* cv_gtVersion();
// Around a question asked on the terminal with line input (a headless message box):
// leaves raw mode and the alternate screen, and comes back with a repaint.
void cv_gtSuspend();
void cv_gtResume();

// ---- keyboard ----
int cv_gtReadKey(int mask);
void cv_inkeyPoll();
int cv_inkeyGet(int mask);
int cv_inkeyNext(int mask);
void cv_inkeyPut(int key);
void cv_inkeyReset(bool reallocate);
int cv_inkeyTranslate(int raw, int mask);
int cv_inkeyLast();
// Set by the debug key (Alt+D with setting 13 on); nothing in this system reads it.
bool cv_inkeyDebugRequested();
// INKEY: waits when asked (see inkey.cpp) and answers the translated key.
int cv_inkey(bool wait, double seconds, int mask);

// Idle tasks, evaluated one per round while a read waits.
void cv_idleAdd(const CvItem* block);
void cv_idleRelease();

// ---- console output ----
void cv_conInit();
void cv_conRelease();
// The line-end text: "\r\n" while the console runs, "\n" before and after.
const char* cv_conNewLine();
void cv_conOutStd(const char* text, size_t length);
void cv_conOutErr(const char* text, size_t length);
// SET-controlled output (screen, alternate, extra and print files), and a new line
// through the same routing.
void cv_conOutAlt(const char* text, size_t length);
void cv_conOutNewLine();
void cv_conDevOut(const char* text, size_t length);
void cv_conDevPos(long row, long col);
int cv_conPRow();
int cv_conPCol();
void cv_conEject();

// Registers the terminal's run-time functions and installs its hooks.
void cv_terminalRegister();
