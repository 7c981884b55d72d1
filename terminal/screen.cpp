// The screen interface: start and end, positions, cursor, colours, positioned writes,
// scrolling, boxes, regions, display batches, the screen size and the tone.

#include <langinfo.h>
#include <locale.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "terminal/gt.h"
#include "vm/set.h"

// Keeps a shadow screen of cells with a position, colours and cursor shape, and draws it on the
// terminal in tty mode. Drawing calls change cv_gt.cells, then call cv_gtFlush, which hands the
// cells and the record of what is shown to cv_render and writes the text that comes back. In tty
// mode nothing is rendered until cv_gtScreenAddressed has switched to the screen, and an open
// display batch holds rendering back until its outermost end. Signal handlers leave flags that
// takeSignals turns into a new size or a full redraw. cv_gtInit sets the state up and cv_gtExit
// releases it.
CvGtState cv_gt;

namespace {

// Kept apart from cv_gt because it is set before cv_gtInit runs. Of the three modes, a preference
// for Inert is the one that chooseMode acts on.
bool s_preferred = false;
CvGtMode s_preferredMode = CvGtMode::Tty;
std::string s_out;  // what a flush sends, kept to reuse its storage

constexpr int kMinRows = 25, kMinCols = 40;
constexpr int kModeLimit = 1024;  // the largest screen side cv_gtSetMode accepts off a terminal

// A plain cast would wrap: 40000 becomes 32767 here, not a negative position.
int16_t clamp16(long v) { return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767)); }
// The 16-bit range is kept in an int so that later sums such as b + 1 or r + 2 cannot overflow.
int clampInt(long v) { return static_cast<int>(std::clamp<long>(v, -32768, 32767)); }

bool termUsable() {
  const char* term = std::getenv("TERM");
  return term && *term && std::strcmp(term, "dumb") != 0;
}

// The environment decides first, then the host's preference, then the handle. CV_CONSOLE=tty skips
// the TERM test, so it gives Tty even on a "dumb" terminal; on a pipe it falls through to the
// ordinary choice.
CvGtMode chooseMode(int output) {
  const bool open = ::fcntl(output, F_GETFD) != -1;
  const bool tty = open && ::isatty(output);
  if (const char* forced = std::getenv("CV_CONSOLE"); forced && *forced) {
    if (std::strcmp(forced, "inert") == 0) return CvGtMode::Inert;
    if (std::strcmp(forced, "stream") == 0) return open ? CvGtMode::Stream : CvGtMode::Inert;
    if (std::strcmp(forced, "tty") == 0 && tty) return CvGtMode::Tty;
  }
  if (s_preferred && s_preferredMode == CvGtMode::Inert) return CvGtMode::Inert;
  if (!open) return CvGtMode::Inert;
  return tty && termUsable() ? CvGtMode::Tty : CvGtMode::Stream;
}

// The locale's character set, asked without changing the process's own locale.
bool localeIsUtf8() {
  locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  const char* codeset = ::nl_langinfo_l(CODESET, loc);
  // The codeset text belongs to loc, so it is compared before the locale is freed.
  const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  ::freelocale(loc);
  return utf8;
}

// The cells may be larger than the terminal: 20 x 100 gives termRows 20 but 25 rows of cells.
// After cv_gtSetMode the terminal size is still noted, while the cells keep the size asked for.
void logicalSize(int termRows, int termCols) {
  cv_gt.termRows = termRows;
  cv_gt.termCols = termCols;
  if (!cv_gt.fixedSize) cv_gt.cells.resize(std::max(termRows, kMinRows), std::max(termCols, kMinCols));
}

// The -1 values match no real state, so comparisons against them fail; cv_gtDispBegin, for one,
// sends its hide sequence again.
void forgetShown() {
  cv_gt.shown.valid = false;
  cv_gt.shown.attr = -1;
  cv_gt.shown.cursorVisible = -1;
  cv_gt.shown.cursorRow = -1;
}

// The signals' news: a new terminal size, or a screen to draw again after a stop.
void takeSignals() {
  if (cv_ttyTakeResize()) {
    int rows, cols;
    cv_ttySize(&rows, &cols);
    logicalSize(rows, cols);
    // Before the screen is addressed the terminal still holds ordinary streamed text, which must
    // not be cleared.
    if (cv_gt.screen) {
      cv_ttyWrite("\x1b[0m\x1b[H\x1b[2J", 11);
      forgetShown();
    }
  }
  if (cv_ttyTakeRepaint()) forgetShown();
}

// The final screen, when CV_SCREEN_DUMP names a file: one line of CP437 text per row,
// trailing blanks removed.
void dumpScreen() {
  const char* name = std::getenv("CV_SCREEN_DUMP");
  if (!name || !*name) return;
  FILE* f = std::fopen(name, "wb");
  if (!f) return;
  for (int r = 0; r < cv_gt.cells.rows(); ++r) {
    const CvCell* line = cv_gt.cells.row(r);
    // A zero cell counts as a blank, so an empty row comes out as a bare line end.
    int end = cv_gt.cells.cols();
    while (end > 0 && (line[end - 1].ch == ' ' || line[end - 1].ch == 0)) --end;
    for (int c = 0; c < end; ++c) std::fputc(line[c].ch ? line[c].ch : ' ', f);
    std::fputc('\n', f);
  }
  std::fclose(f);
}

// The frame runs clockwise from the top left corner: 0 corner, 1 top, 2 corner, 3 right, 4 corner,
// 5 bottom, 6 corner, 7 left, with 8 as the fill. A box one row high uses line and one column wide
// uses column; a single cell takes line. An inverted box draws nothing but still moves the
// position.
void drawBox(long top, long left, long bottom, long right, const uint8_t frame[9], bool fill, uint8_t line,
             uint8_t column) {
  cv_gtScreenAddressed();
  const int t = clampInt(top), l = clampInt(left), b = clampInt(bottom), r = clampInt(right);
  CvCellBuffer& cells = cv_gt.cells;
  const uint8_t attr = cv_gtAttr();
  if (t <= b && l <= r) {
    if (t == b) {
      cells.fill({t, l, t, r}, {line, attr});
    } else if (l == r) {
      cells.fill({t, l, b, l}, {column, attr});
    } else {
      cells.put(t, l, {frame[0], attr});
      cells.fill({t, l + 1, t, r - 1}, {frame[1], attr});
      cells.put(t, r, {frame[2], attr});
      // A box two rows high passes an inverted range here (t = 3, b = 4 gives rows 4 to 3) and
      // relies on fill drawing nothing for it.
      cells.fill({t + 1, r, b - 1, r}, {frame[3], attr});
      cells.put(b, r, {frame[4], attr});
      cells.fill({b, l + 1, b, r - 1}, {frame[5], attr});
      cells.put(b, l, {frame[6], attr});
      cells.fill({t + 1, l, b - 1, l}, {frame[7], attr});
      if (fill) cells.fill({t + 1, l + 1, b - 1, r - 1}, {frame[8], attr});
    }
  }
  // The position ends just inside the top left corner: top 5 gives row 6, and a negative top gives
  // row 1.
  cv_gt.row = clamp16(top < 0 ? 1 : top + 1);
  cv_gt.col = clamp16(left < 0 ? 1 : left + 1);
  cv_gtFlush();
}

}  // namespace

// The monotonic clock does not jump when the system time is set, so differences remain true
// durations.
uint64_t cv_gtNowMs() {
  struct timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

void cv_gtPreferMode(CvGtMode mode) {
  s_preferred = true;
  s_preferredMode = mode;
}

CvGtMode cv_gtMode() { return cv_gt.mode; }

void cv_gtInit(int /*input*/, int output, int /*error*/) {
  if (cv_gt.active) return;
  cv_gt.mode = chooseMode(output);
  cv_gt.utf8 = localeIsUtf8();
  const char* term = std::getenv("TERM");
  cv_gt.linuxConsole = term && std::strncmp(term, "linux", 5) == 0;
  cv_gt.colors.clear();
  cv_colorReset(cv_gt.colors);
  cv_colorParse(cv_gt.colors, cv_set.colors);
  cv_gt.color = 0;
  // Must be cleared before logicalSize, which otherwise leaves the cells at their old size.
  cv_gt.fixedSize = false;
  if (cv_gt.mode == CvGtMode::Tty) {
    int rows, cols;
    cv_ttySize(&rows, &cols);
    logicalSize(rows, cols);
  } else {
    cv_gt.termRows = 25;
    cv_gt.termCols = 80;
    cv_gt.cells.resize(25, 80);
  }
  cv_gt.shown = CvRenderState{};
  cv_gt.screen = false;
  // Teletype output takes 0x07 as the terminal's own colours, so no colour sequence goes out until
  // another attribute is used.
  cv_gt.lineAttr = 0x07;
  cv_gt.row = cv_gt.col = 0;
  cv_gt.shape = 1;
  cv_gt.batchDepth = cv_gt.suspendedLevels = cv_gt.suspendDepth = 0;
  cv_gtBreakFlag = 0;
  cv_keysOpen();
  if (cv_gt.mode == CvGtMode::Tty) cv_ttyOpen();
  // Follows cv_ttyOpen, which sets cv_gt.keys to None when the input modes cannot be read; the
  // SIGIO handler is installed for terminal keys alone.
  if (cv_gt.mode != CvGtMode::Inert) cv_signalsInstall(cv_gt.mode == CvGtMode::Tty);
  cv_gt.active = true;
}

void cv_gtExit() {
  if (!cv_gt.active) return;
  while (cv_gt.batchDepth) cv_gtDispEnd();
  cv_gtFlush();
  // Reads the cells, so it must run before they are released below.
  dumpScreen();
  // Closing turns off SIGIO on the input before the handlers go; with no handler, that signal's
  // default action would end the process.
  if (cv_gt.mode == CvGtMode::Tty) cv_ttyClose();
  cv_signalsRemove();
  cv_keysClose();
  cv_gt.active = false;
  // The screen's storage goes back before the memory report.
  cv_gt.cells = CvCellBuffer{};
  cv_gt.shown = CvRenderState{};
  cv_gt.colors = CvColorTable{};
}

int cv_gtMaxRow() { return std::max(cv_gt.cells.rows(), kMinRows) - 1; }
int cv_gtMaxCol() { return std::max(cv_gt.cells.cols(), kMinCols) - 1; }

void cv_gtGetPos(int* row, int* col) {
  *row = cv_gt.row;
  *col = cv_gt.col;
}

void cv_gtSetPos(long row, long col, int /*method*/) {
  cv_gt.row = clamp16(row);
  cv_gt.col = clamp16(col);
  // Setting a position is enough to leave the normal screen, even if nothing is written there.
  cv_gtScreenAddressed();
  cv_gtFlush();
}

bool cv_gtSetCursor(int shape) {
  if (shape < 0 || shape > 4) return false;  // no cursor size exists for these
  cv_gt.shape = static_cast<int16_t>(shape);
  // Asking for the normal cursor does not switch screens, so a program that merely streams text
  // can do so and stay on the normal screen.
  if (shape != 1) cv_gtScreenAddressed();
  cv_gtFlush();
  return true;
}

int cv_gtGetCursor() { return cv_gt.shape; }

void cv_gtSetColorStr(const char* text) {
  cv_colorParse(cv_gt.colors, text ? text : "");
  cv_gt.color = 0;
}

void cv_gtGetColorStr(char* out) {
  const std::string text = cv_colorFormat(cv_gt.colors, 56);
  // Copies up to 56 characters and the terminator, 57 bytes; no size is passed, so the caller must
  // provide the room.
  std::memcpy(out, text.c_str(), text.size() + 1);
}

uint32_t cv_gtColorToN(const char* text) { return cv_colorToN(text ? text : ""); }

void cv_gtWrite(const char* text, size_t length) {
  cv_gtScreenAddressed();
  cv_gt.cells.write(cv_gt.row, cv_gt.col, reinterpret_cast<const uint8_t*>(text), length, cv_gtAttr());
  // The position does not wrap and may leave the screen. Capping the length keeps the cast in
  // range without changing the result: even from column -32768, 65536 characters reach 32768,
  // which is held at 32767.
  cv_gt.col = clamp16(static_cast<long>(cv_gt.col) + static_cast<long>(std::min<size_t>(length, 65536)));
  cv_gtFlush();
}

void cv_gtWriteAt(long row, long col, const char* text, size_t length) {
  cv_gt.row = clamp16(row);
  cv_gt.col = clamp16(col);
  cv_gtWrite(text, length);
}

void cv_gtScroll(long top, long left, long bottom, long right, long rows, long cols) {
  cv_gtScreenAddressed();
  cv_gt.cells.scroll({clampInt(top), clampInt(left), clampInt(bottom), clampInt(right)}, clampInt(rows),
                     clampInt(cols), cv_gtAttr());
  cv_gtFlush();
}

void cv_gtBox(long top, long left, long bottom, long right, const char* frame, size_t length) {
  uint8_t chars[9];
  const size_t given = std::min<size_t>(length, 9);
  // Missing border characters repeat the last one given: "ABC" pads with C. An empty frame becomes
  // blanks.
  const uint8_t pad = given ? static_cast<uint8_t>(frame[std::min<size_t>(given, 8) - 1]) : ' ';
  for (size_t i = 0; i < 9; ++i) chars[i] = i < given ? static_cast<uint8_t>(frame[i]) : pad;
  // The inside is filled when a ninth character was given; with fewer, its contents stay.
  drawBox(top, left, bottom, right, chars, given == 9, chars[1], chars[3]);
}

void cv_gtBoxS(long top, long left, long bottom, long right) {
  static const uint8_t kSingle[9] = {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3, ' '};
  drawBox(top, left, bottom, right, kSingle, false, 196, 179);
}

void cv_gtBoxD(long top, long left, long bottom, long right) {
  static const uint8_t kDouble[9] = {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA, ' '};
  drawBox(top, left, bottom, right, kDouble, false, 196, 179);
}

// The shadow is one row deep and two columns wide. For a box from 2,10 to 5,20 it covers row 6,
// columns 12 to 22, and rows 3 to 5, columns 21 to 22. The position does not move.
void cv_gtDrawShadow(long top, long left, long bottom, long right, uint8_t attr) {
  cv_gtScreenAddressed();
  const int t = clampInt(top), l = clampInt(left), b = clampInt(bottom), r = clampInt(right);
  cv_gt.cells.paint({b + 1, l + 2, b + 1, r + 2}, attr);
  cv_gt.cells.paint({t + 1, r + 1, b, r + 2}, attr);
  cv_gtFlush();
}

// Off-screen parts count too: 0,0 to 24,79 needs 25 x 80 x 2 = 4000 bytes. An inverted region
// needs 0.
size_t cv_gtRectSize(long top, long left, long bottom, long right) {
  if (bottom < top || right < left) return 0;
  return static_cast<size_t>(bottom - top + 1) * static_cast<size_t>(right - left + 1) * 2;
}

// Reads the shadow screen, so it neither switches screens nor flushes. The buffer must hold
// cv_gtRectSize bytes for the same region.
void cv_gtSave(long top, long left, long bottom, long right, void* buffer) {
  cv_gt.cells.save({clampInt(top), clampInt(left), clampInt(bottom), clampInt(right)},
                   static_cast<uint8_t*>(buffer));
}

void cv_gtRest(long top, long left, long bottom, long right, const void* buffer, size_t size) {
  cv_gtScreenAddressed();
  cv_gt.cells.restore({clampInt(top), clampInt(left), clampInt(bottom), clampInt(right)},
                      static_cast<const uint8_t*>(buffer), size);
  cv_gtFlush();
}

void cv_gtDispBegin() {
  cv_gtScreenAddressed();
  if (cv_gt.batchDepth == 0 && cv_gtTty() && cv_gt.shown.cursorVisible != 0) {
    // The cursor hides for the batch; its end draws it again where it belongs.
    cv_ttyWrite("\x1b[?25l", 6);
    cv_gt.shown.cursorVisible = 0;
  }
  if (cv_gt.batchDepth < 0xFFFF) ++cv_gt.batchDepth;
}

void cv_gtDispEnd() {
  // An end without a begin is ignored, which keeps the depth from going below zero.
  if (cv_gt.batchDepth == 0) return;
  if (--cv_gt.batchDepth == 0) cv_gtFlush();
}

int cv_gtDispCount() { return cv_gt.batchDepth; }

// Lets output through in the middle of a batch. With depth 3, the first suspension stores 3, sets
// the depth to 0 and flushes; nested suspensions just count, and the last resume puts 3 back.
void cv_gtSuspendBatch() {
  if (cv_gt.suspendDepth++ == 0) {
    cv_gt.suspendedLevels = cv_gt.batchDepth;
    cv_gt.batchDepth = 0;
    if (cv_gt.suspendedLevels) cv_gtFlush();
  }
}

void cv_gtResumeBatch() {
  if (cv_gt.suspendDepth && --cv_gt.suspendDepth == 0) {
    cv_gt.batchDepth = cv_gt.suspendedLevels;
    cv_gt.suspendedLevels = 0;
  }
}

bool cv_gtSetMode(int rows, int cols) {
  if (rows < 1 || cols < 1) return false;
  if (cv_gtTty()) {
    // A pending resize is taken first, so the test below uses the terminal's present size.
    takeSignals();
    // A terminal cannot be resized reliably: the asked screen must fit in it.
    if (rows > cv_gt.termRows || cols > cv_gt.termCols) return false;
  } else if (rows > kModeLimit || cols > kModeLimit) {
    return false;
  }
  cv_gt.fixedSize = true;
  // Small requests are raised to the minimum: 10 x 20 gives 25 x 40.
  cv_gt.cells.resize(std::max(rows, kMinRows), std::max(cols, kMinCols));
  cv_gtScreenAddressed();
  if (cv_gtTty() && cv_gt.screen) {
    cv_ttyWrite("\x1b[0m\x1b[H\x1b[2J", 11);
    forgetShown();
  }
  cv_gtFlush();
  return true;
}

void cv_gtTone(double frequency, double duration) {
  double ms = duration * 1000.0 * 0.0549450549450549;
  // The self-comparison catches NaN, which clamp would let through to the integer cast below.
  ms = ms != ms ? 0 : std::clamp(ms, 0.0, 4294967295.0);
  frequency = frequency != frequency ? 0 : std::clamp(frequency, 0.0, 32767.0);
  if (!(ms > 0) || !cv_gtTty()) return;  // nothing sounds; off a terminal nothing waits
  cv_gtFlush();
  cv_ttyWrite("\a", 1);
  // The time of the tone passes, so sequences of tones keep their rhythm; Ctrl+Break
  // cuts it short.
  const uint64_t end = cv_gtNowMs() + static_cast<uint64_t>(ms);
  for (uint64_t now = cv_gtNowMs(); now < end && !cv_gtBreakFlag; now = cv_gtNowMs()) {
    // Sleeping at most 100 ms at a time lets the loop look at the break flag and the clock again.
    const uint64_t left = std::min<uint64_t>(end - now, 100);
    struct timespec ts{static_cast<time_t>(left / 1000), static_cast<long>((left % 1000) * 1000000)};
    ::nanosleep(&ts, nullptr);
  }
}

const char* cv_gtVersion() { return "Corvina Terminal: Win32 console"; }

void cv_gtSuspend() {
  if (!cv_gtTty()) return;
  cv_gtFlush();
  cv_ttySuspend();
}

void cv_gtResume() {
  if (!cv_gtTty()) return;
  cv_ttyResume();
  // cv_ttyResume has asked for a repaint; taking it here discards the record of what is shown, so
  // the flush draws afresh.
  takeSignals();
  cv_gtFlush();
}

void cv_gtScreenAddressed() {
  if (!cv_gtTty() || cv_gt.screen) return;
  // Text still buffered in stdout must reach the normal screen before the switch, since
  // cv_ttyWrite bypasses that buffer.
  std::fflush(stdout);
  cv_ttyEnterScreen();
  cv_gt.screen = true;
  forgetShown();
}

void cv_gtFlush() {
  if (!cv_gtTty()) return;
  // Taken before the test below, so size changes are noted even during a batch or before the
  // screen is addressed.
  takeSignals();
  if (!cv_gt.screen || cv_gt.batchDepth) return;
  const int maxRow = cv_gt.cells.rows(), maxCol = cv_gt.cells.cols();
  const bool on = cv_gt.row >= 0 && cv_gt.row < maxRow && cv_gt.col >= 0 && cv_gt.col < maxCol;
  const CvCursorView cursor{cv_gt.row, cv_gt.col, on, cv_gt.shape};
  const CvRenderTarget target{cv_gt.termRows, cv_gt.termCols, cv_gt.utf8, cv_gt.linuxConsole};
  s_out.clear();
  cv_render(cv_gt.cells, cv_gt.shown, target, cursor, s_out);
  if (!s_out.empty()) {
    cv_ttyWrite(s_out.data(), s_out.size());
    // Tells the restore at exit that colours or the cursor may need resetting.
    cv_ttyTouched();
  }
}
