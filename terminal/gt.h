// The terminal layer's own state and the helpers its files share. Not an interface for
// other layers: they use terminal/terminal.h.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "terminal/cells.h"
#include "terminal/colors.h"
#include "terminal/keycodes.h"
#include "terminal/keydecode.h"
#include "terminal/render.h"
#include "terminal/terminal.h"

constexpr int CV_INPUT_RECORDS = 128;

// Where the keys come from: the terminal in raw mode, the bytes of a standard input that
// is no terminal (read only when a read asks, never ahead into the type-ahead), or none.
enum class CvKeySource : uint8_t { None, Terminal, Stream };

struct CvGtState {
  bool active = false;  // between cv_gtInit and cv_gtExit
  CvGtMode mode = CvGtMode::Inert;
  bool utf8 = false;
  bool linuxConsole = false;  // TERM=linux: no alternate screen, its own SGR forms

  // The logical screen and what the terminal shows.
  CvCellBuffer cells;
  CvRenderState shown;
  int termRows = 25, termCols = 80;
  bool fixedSize = false;  // set by cv_gtSetMode: a resize keeps the logical size
  // Tty mode: the screen has been addressed (a position, a positioned write, ...), so
  // the layer draws it on the alternate screen; before that teletype output streams on
  // the normal screen.
  bool screen = false;
  int lineAttr = 0x07;     // the SGR in force on the normal screen

  int16_t row = 0, col = 0;  // the kept position; may lie off the screen
  int16_t shape = 1;
  CvColorTable colors;
  uint16_t color = 0;        // current entry of the colour table
  uint16_t batchDepth = 0;
  uint16_t suspendedLevels = 0;  // batch levels ended by a console write
  uint16_t suspendDepth = 0;     // nesting of those writes

  // Keyboard.
  CvKeySource keys = CvKeySource::None;
  bool keysEnded = false;  // the key input reached its end: no key can ever arrive
  CvKeyDecoder decoder;
  CvInputRecord records[CV_INPUT_RECORDS];
  int recordCount = 0, recordPos = 0;
  CvMouseState mouse;
  int mouseLevel = 0;  // reporting asked of the terminal: 0 off, 1 buttons, 2 with moves
};

extern CvGtState cv_gt;
// Set by SIGINT (Ctrl+Break); consumed by cv_gtReadKey.
extern volatile sig_atomic_t cv_gtBreakFlag;

inline uint8_t cv_gtAttr() {
  return cv_gt.color < cv_gt.colors.size() ? static_cast<uint8_t>(cv_gt.colors[cv_gt.color]) : 0x07;
}
inline bool cv_gtTty() { return cv_gt.active && cv_gt.mode == CvGtMode::Tty; }

// Milliseconds on the monotonic clock.
uint64_t cv_gtNowMs();

// Called by every operation that addresses the screen: in tty mode the layer changes to
// the alternate screen, painted from the buffer.
void cv_gtScreenAddressed();
// Sends what changed to the terminal unless a display batch is open (tty mode with the
// screen addressed); looks at a pending resize first.
void cv_gtFlush();
// Ends a pending display batch around console output, and resumes it.
void cv_gtSuspendBatch();
void cv_gtResumeBatch();
// Teletype output of bytes to the screen (cv_gtWriteCon without the clamp).
void cv_gtTeletype(const char* text, size_t length);

// ---- the device (tty.cpp) ----
// Writes all of the text to the handle, again after a signal; gives up if the handle is
// gone. Async-signal-safe.
void cv_writeAll(int fd, const char* text, size_t length);
// Raw mode, signals and the restore sequences; false when the terminal cannot be set up.
bool cv_ttyOpen();
// Restores the terminal (idempotent): the normal screen, colours, cursor, mouse off,
// the input modes. Then writes again the error output that reached the alternate screen.
void cv_ttyClose();
// Writes all of the text to the terminal.
void cv_ttyWrite(const char* text, size_t length);
// Colours, cursor visibility or style were sent: the restore resets them.
void cv_ttyTouched();
// The handle the journal of error output is written to again (the terminal's).
void cv_ttySetJournalFd(int fd);
void cv_ttySize(int* rows, int* cols);
void cv_ttyEnterScreen();
// The signal flags, each taken (cleared) by the call.
bool cv_ttyTakeResize();
bool cv_ttyTakeRepaint();
// Mouse reporting: 0 off, 1 buttons, 2 buttons and moves.
void cv_ttyMouse(int level);
// Leaves raw mode and the alternate screen for a question asked with line input, and
// comes back (a full repaint follows).
void cv_ttySuspend();
void cv_ttyResume();
// Error output that reached the terminal while the alternate screen was shown, kept to
// be written again once it is left (with control bytes shown as ^X).
void cv_ttyJournal(const char* text, size_t length);
// Signal handlers for the modes that have a keyboard or a terminal to restore.
void cv_signalsInstall(bool terminal);
void cv_signalsRemove();
// Makes the next call poll the keyboard (cv_hooks.pollKeyboard), from a signal handler
// or the poll itself.
void cv_pollArm();
void cv_pollDisarm();

// ---- the keyboard (keyboard.cpp) ----
void cv_keysOpen();
void cv_keysClose();
// Reads what the key input has without waiting (true: a record, bytes or the break flag
// is pending).
bool cv_keysPending();
// Waits up to ms for key input (or a signal); false at once when none can arrive.
bool cv_keysWait(int ms);
bool cv_keysCanArrive();

// ---- console output (console.cpp) ----
// Before a fatal report: the terminal is restored and the report goes straight out.
void cv_conAbort();
