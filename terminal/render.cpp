// The renderer.

#include "terminal/render.h"

#include <algorithm>
#include <cstdio>

#include "terminal/colors.h"
#include "terminal/cp437.h"

namespace {

// Runs of changed cells closer than this are sent as one (re-sending a few unchanged
// cells is shorter than a new cursor position).
constexpr int kJoinGap = 4;

void moveTo(std::string& out, int row, int col) {
  char seq[24];
  // Rows and columns count from 0 here but from 1 in the sequence: row 0, column 0 gives ESC
  // [1;1H.
  const int n = std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row + 1, col + 1);
  out.append(seq, static_cast<size_t>(n));
}

}  // namespace

void cv_renderGlyphs(std::string& out, const uint8_t* bytes, size_t count, bool utf8) {
  char buf[4];
  for (size_t i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (utf8) {
      // The arguments are evaluated before append runs, so buf is already filled when append reads
      // it.
      out.append(buf, cv_cp437Utf8(b, buf));
    } else if (b == 0) {
      out += ' ';
    } else if (b < 32 || b == 127 || (b >= 128 && b < 160)) {
      out += '?';  // never a control byte from a cell
    } else {
      out += static_cast<char>(b);
    }
  }
}

void cv_renderCaret(std::string& out, const char* text, size_t length) {
  out.reserve(out.size() + length);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 32 && c != '\a' && c != '\b' && c != '\t' && c != '\n' && c != '\r') || c == 127) {
      out += '^';
      // Adding 64 turns 0 into @ and 27 into [, so an ESC comes out as ^[ and starts no sequence.
      out += c == 127 ? '?' : static_cast<char>(c + 64);
    } else {
      out += static_cast<char>(c);
    }
  }
}

void cv_render(CvCellBuffer& cells, CvRenderState& state, const CvRenderTarget& target, const CvCursorView& cursor,
               std::string& out) {
  const int rows = cells.rows(), cols = cells.cols();
  if (state.rows != rows || state.cols != cols) {
    state.shown.assign(static_cast<size_t>(rows) * cols, CV_CELL_BLANK);
    state.rows = rows;
    state.cols = cols;
    // The blanks only give the array its size. With valid false they are not compared with, and
    // every cell that fits the terminal is sent.
    state.valid = false;
  }
  const bool all = !state.valid;
  const int drawRows = std::min(rows, target.rows), drawCols = std::min(cols, target.cols);
  const size_t start = out.size();
  bool hidden = false;
  char sgr[24];

  for (int r = 0; r < rows; ++r) {
    if (!all && !cells.dirty(r)) continue;
    cells.clean(r);
    // A row below the terminal's edge has been marked clean but not copied to shown. If the
    // terminal grows, it appears only once it is dirty again or valid is false.
    if (r >= drawRows) continue;
    const CvCell* line = cells.row(r);
    CvCell* shown = &state.shown[static_cast<size_t>(r) * cols];
    int c = 0;
    while (c < drawCols) {
      if (!all && line[c] == shown[c]) {
        ++c;
        continue;
      }
      // A run from c to end (exclusive), taking in short stretches of unchanged cells.
      int end = c + 1, same = 0;
      // With changes at columns 3 and 7, the three equal cells between them are sent along and the
      // run is 3 to 7. With changes at 3 and 8, the fourth equal cell stops the scan and the run
      // is column 3 alone.
      for (int x = end; x < drawCols; ++x) {
        if (all || !(line[x] == shown[x])) {
          end = x + 1;
          same = 0;
        } else if (++same >= kJoinGap) {
          break;
        }
      }
      if (!hidden && state.cursorVisible != 0) {
        out += "\x1b[?25l";  // no cursor flying over the screen while it is drawn
        // Sent at most once per call, and only when a cell is drawn, so an unchanged screen causes
        // no flicker of the cursor.
        hidden = true;
        state.cursorVisible = 0;
      }
      moveTo(out, r, c);
      state.cursorRow = -1;  // it ends wherever the run ends
      for (int x = c; x < end; ++x) {
        if (line[x].attr != state.attr) {
          out.append(sgr, cv_colorSgr(line[x].attr, target.linuxConsole, sgr));
          state.attr = line[x].attr;
        }
        cv_renderGlyphs(out, &line[x].ch, 1, target.utf8);
        shown[x] = line[x];
      }
      c = end;
    }
  }
  state.valid = true;

  const bool onScreen = cursor.row >= 0 && cursor.row < drawRows && cursor.col >= 0 && cursor.col < drawCols;
  const bool visible = cursor.visible && cursor.shape != 0 && onScreen;
  if (visible) {
    const int style = cursor.shape == 1 ? 1 : 2;  // the terminal's own cursor, or a block
    if (style != state.shape && !target.linuxConsole) {
      out += style == 1 ? "\x1b[0 q" : "\x1b[2 q";
      state.shape = style;
    }
    // Any output since start may have moved the cursor, so its position is sent again. Without
    // output, it is sent only when the wanted cell differs from the last one.
    if (out.size() != start || state.cursorRow != cursor.row || state.cursorCol != cursor.col) {
      moveTo(out, cursor.row, cursor.col);
      state.cursorRow = cursor.row;
      state.cursorCol = cursor.col;
    }
    if (state.cursorVisible != 1) {
      out += "\x1b[?25h";
      state.cursorVisible = 1;
    }
  } else if (state.cursorVisible != 0) {
    // If drawing has already hidden the cursor, cursorVisible is 0 and this is not sent twice.
    out += "\x1b[?25l";
    state.cursorVisible = 0;
  }
}
