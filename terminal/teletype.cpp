// Teletype output: console text written at the kept position, moving it as a teletype
// would (BEL skipped, BS left, LF and CR, CR LF as one line end, wrap at the right edge,
// the whole screen scrolled up past the bottom).
//
// The shadow screen always follows. What reaches the terminal depends on the mode: in
// stream mode the bytes as written; in tty mode, before the screen is addressed, the
// text streams on the normal screen (characters as the console shows them, moves as
// VT sequences); afterwards the renderer draws the screen.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "terminal/gt.h"

namespace {

std::string s_echo;

// Stream-mode output: the bytes as written; on a terminal (TERM=dumb) control bytes
// other than the usual moves are shown as ^X, never acted on.
void streamOut(const char* text, size_t length) {
  static const bool terminal = ::isatty(1);
  if (!terminal) {
    std::fwrite(text, 1, length, stdout);
    return;
  }
  std::string safe;
  cv_renderCaret(safe, text, length);
  std::fwrite(safe.data(), 1, safe.size(), stdout);
}

void echoColour(uint8_t attr) {
  if (attr == cv_gt.lineAttr) return;
  char sgr[24];
  if (attr == 0x07)
    s_echo += "\x1b[0m";  // back to the terminal's own colours
  else
    s_echo.append(sgr, cv_colorSgr(attr, cv_gt.linuxConsole, sgr));
  cv_gt.lineAttr = attr;
  cv_ttyTouched();
}

}  // namespace

void cv_gtTeletype(const char* text, size_t length) {
  CvCellBuffer& cells = cv_gt.cells;
  const int rows = cells.rows(), cols = cells.cols();
  if (rows == 0 || cols == 0) return;
  const uint8_t attr = cv_gtAttr();
  const bool line = cv_gtTty() && !cv_gt.screen;  // streaming on the normal screen
  if (cv_gt.mode == CvGtMode::Stream) streamOut(text, length);
  s_echo.clear();

  int row = cv_gt.row, col = cv_gt.col;
  auto nextRow = [&] {
    col = 0;
    if (++row > rows - 1) {
      cells.scroll({0, 0, rows - 1, cols - 1}, row - (rows - 1), 0, attr);
      row = rows - 1;
    }
  };
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  for (size_t i = 0; i < length;) {
    const uint8_t c = p[i];
    if (c == 7) {
      ++i;
    } else if (c == 8) {
      ++i;
      if (col > 0) {
        --col;
        if (line) s_echo += '\b';
      } else if (row > 0) {
        --row;
        col = cols - 1;
        if (line) s_echo += "\x1b[A\x1b[" + std::to_string(std::min(cols, cv_gt.termCols)) + "G";
      }
    } else if (c == 10) {
      ++i;
      nextRow();
      if (line) s_echo += "\r\n";
    } else if (c == 13) {
      ++i;
      if (i < length && p[i] == 10) {
        ++i;
        nextRow();
        if (line) s_echo += "\r\n";
      } else {
        col = 0;
        if (line) s_echo += '\r';
      }
    } else {
      // A run of characters up to the next control character or the right edge.
      size_t end = i;
      while (end < length && end - i < static_cast<size_t>(cols - col) && p[end] != 7 && p[end] != 8 &&
             p[end] != 10 && p[end] != 13)
        ++end;
      cells.write(row, col, p + i, end - i, attr);
      if (line) {
        echoColour(attr);
        cv_renderGlyphs(s_echo, p + i, end - i, cv_gt.utf8);
      }
      col += static_cast<int>(end - i);
      i = end;
      if (col >= cols) {
        nextRow();
        if (line) s_echo += "\r\n";
      }
    }
  }
  cv_gt.row = static_cast<int16_t>(row);
  cv_gt.col = static_cast<int16_t>(col);
  if (line) {
    if (!s_echo.empty()) cv_ttyWrite(s_echo.data(), s_echo.size());
  } else {
    cv_gtFlush();
  }
}

void cv_gtWriteCon(const char* text, size_t length) {
  if (!cv_gt.active) {
    std::fwrite(text, 1, length, stdout);
    return;
  }
  // The position is first clamped into the screen.
  cv_gt.row = static_cast<int16_t>(std::clamp<int>(cv_gt.row, 0, cv_gt.cells.rows() - 1));
  cv_gt.col = static_cast<int16_t>(std::clamp<int>(cv_gt.col, 0, cv_gt.cells.cols() - 1));
  cv_gtTeletype(text, length);
}
