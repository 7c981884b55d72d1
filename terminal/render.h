// The renderer: sends the difference between the shadow screen and what the terminal
// shows as one string of VT sequences (cursor positions, SGR colours, characters),
// then places the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/cells.h"
#include "vm/memory.h"

// What the terminal is known to show.
struct CvRenderState {
  std::vector<CvCell, CvXAllocator<CvCell>> shown;
  int rows = 0, cols = 0;
  bool valid = false;       // false: nothing is known, everything is drawn again
  int attr = -1;            // the SGR in force, -1 unknown
  int cursorVisible = -1;   // -1 unknown
  int cursorRow = -1, cursorCol = -1;  // where the terminal's cursor is, -1 unknown
  int shape = 1;            // the cursor style in force (1: the terminal's own)
};

struct CvRenderTarget {
  int rows, cols;       // the terminal's size; cells beyond it are kept but not drawn
  bool utf8;            // characters as UTF-8, else as bytes
  bool linuxConsole;    // the Linux console's colour and cursor forms
};

struct CvCursorView {
  int row, col;
  bool visible;  // false while off the screen, with shape 0 or inside a display batch
  int shape;     // 1 normal, 2 insert, 3 full block, 4 two-thirds block
};

// Appends the terminal form of count screen bytes: CP437 as UTF-8 (or, without UTF-8,
// the bytes themselves with control and C1 bytes as "?"); byte 0 is a blank.
void cv_renderGlyphs(std::string& out, const uint8_t* bytes, size_t count, bool utf8);

// Appends text meant for a terminal with its control bytes shown, not acted on: BEL, BS,
// TAB, LF and CR pass; the other bytes below 32 become ^@ ... ^_, DEL becomes ^?.
void cv_renderCaret(std::string& out, const char* text, size_t length);

// Appends to out what brings the terminal from state to cells and the cursor; updates
// state and cleans the dirty rows of cells.
void cv_render(CvCellBuffer& cells, CvRenderState& state, const CvRenderTarget& target, const CvCursorView& cursor,
               std::string& out);
