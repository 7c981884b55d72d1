// Console output: the standard and error outputs, the SET-controlled routing of console
// text to the screen and the alternate, extra and print files, positioned output, and
// the printer's row and column.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/fs.h"
#include "runtime/syslib.h"
#include "terminal/gt.h"
#include "vm/fatal.h"
#include "vm/set.h"
#include "vm/startup.h"

namespace {

const char* s_lineEnd = "\n";
int s_errorFd = 2;
bool s_errorToScreen = false;  // the error handle is the terminal tty mode draws on
bool s_fatal = false;          // a fatal report is being written: straight to the handle
bool s_fatalEcho = false;      // ... and onto the screen, which the error handle is not
int s_startRows = 25, s_startCols = 80;
int32_t s_printRow = 0, s_printCol = 0;  // held at 0 ... 32767

constexpr int32_t kPrinterMax = 32767;

bool sameTerminal(int a, int b) {
  if (!::isatty(a) || !::isatty(b)) return false;
  struct stat sa{}, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// A write to a handle; on a terminal, control bytes other than the usual moves are shown
// as ^X instead of being acted on.
void writeHandle(int fd, const char* text, size_t length) {
  if (!::isatty(fd)) {
    cv_writeAll(fd, text, length);
    return;
  }
  std::string safe;
  cv_renderCaret(safe, text, length);
  cv_writeAll(fd, safe.data(), safe.size());
}

bool printerDevice() {
  const char* device = cv_set.value[SETV_OUTDEVICE].text;
  return cv_set.outputPrint != CV_FS_NONE && device && ::strcasecmp(device, "PRINTER") == 0;
}

// Writes to one of the SET system's files, the program's file-error code unchanged.
void fileWrite(int handle, const char* text, size_t length) {
  const uint16_t saved = cv_fsError();
  while (length > 0) {
    const uint32_t part = static_cast<uint32_t>(std::min<size_t>(length, 1u << 30));
    if (cv_fsWrite(handle, text, part) != part) break;
    text += part;
    length -= part;
  }
  cv_fsSetError(saved);
}

void printerAdvance(size_t length) {
  s_printCol = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(s_printCol) + length, kPrinterMax));
}

// n copies of a text into the print file, in pieces.
void printRepeat(const char* text, size_t n) {
  std::string chunk;
  const size_t step = std::strlen(text);
  while (n > 0) {
    const size_t k = std::min<size_t>(n, 4096);
    chunk.clear();
    for (size_t i = 0; i < k; ++i) chunk.append(text, step);
    fileWrite(cv_set.outputPrint, chunk.data(), chunk.size());
    n -= k;
  }
}

int32_t margin() { return std::clamp<int32_t>(cv_set.value[SETV_PRINTMARGIN].number, 0, kPrinterMax); }

}  // namespace

// The console's hook before a fatal report: the terminal is put back first, so the
// report is seen, on the normal screen, after what the alternate screen showed.
void cv_conAbort() {
  if (s_fatal) return;
  s_fatal = true;
  s_fatalEcho = cv_gtTty() && !s_errorToScreen;
  if (cv_gtTty()) cv_ttyClose();
}

void cv_conInit() {
  s_lineEnd = "\r\n";
  s_printRow = s_printCol = 0;
  s_fatal = s_fatalEcho = false;
  s_errorFd = cv_vmErrorHandle();
  cv_gtInit(0, 1, s_errorFd);
  s_errorToScreen = cv_gtTty() && (s_errorFd == 1 || sameTerminal(s_errorFd, 1));
  if (s_errorToScreen) cv_ttySetJournalFd(s_errorFd);
  if (cv_cmdargCheck("INFO")) {
    std::string line = cv_gtVersion();
    line += "\n";
    cv_conOutErr(line.data(), line.size());
  }
  s_startRows = cv_gtMaxRow() + 1;
  s_startCols = cv_gtMaxCol() + 1;
  cv_setkeyRelease();
}

void cv_conRelease() {
  if (cv_gtMaxRow() + 1 != s_startRows || cv_gtMaxCol() + 1 != s_startCols) cv_gtSetMode(s_startRows, s_startCols);
  s_lineEnd = "\n";
  cv_setkeyRelease();
  cv_gtExit();
}

const char* cv_conNewLine() { return s_lineEnd; }

void cv_conOutStd(const char* text, size_t length) {
  if (length == 0) length = std::strlen(text);
  cv_vmNoteOutput(text, length);
  const uint16_t saved = cv_fsError();
  if (!cv_gt.active || cv_gt.mode == CvGtMode::Inert) {
    std::fflush(stdout);
    writeHandle(1, text, length);
  } else if (cv_gt.mode == CvGtMode::Tty) {
    cv_gtSuspendBatch();
    cv_gtTeletype(text, length);
    cv_gtResumeBatch();
  } else {
    cv_gtTeletype(text, length);  // the bytes go out as written; the position follows
  }
  cv_fsSetError(saved);
}

void cv_conOutErr(const char* text, size_t length) {
  if (length == 0) length = std::strlen(text);
  const uint16_t saved = cv_fsError();
  if (s_errorToScreen && cv_gtTty() && !s_fatal) {
    cv_ttyJournal(text, length);
    cv_gtSuspendBatch();
    cv_gtTeletype(text, length);
    cv_gtResumeBatch();
  } else {
    std::fflush(stdout);  // the two outputs keep their order when they go to one place
    writeHandle(s_errorFd, text, length);
    if (s_fatalEcho) writeHandle(1, text, length);
  }
  cv_fsSetError(saved);
}

void cv_conOutAlt(const char* text, size_t length) {
  if (cv_set.value[SETV_SCREENECHO].logical) {
    cv_vmNoteOutput(text, length);  // an error report after it starts a new line
    cv_gtWriteCon(text, length);
  }
  if (cv_set.value[SETV_ALTECHO].logical && cv_set.outputAlternate != CV_FS_NONE)
    fileWrite(cv_set.outputAlternate, text, length);
  if (cv_set.outputExtra != CV_FS_NONE) fileWrite(cv_set.outputExtra, text, length);
  if (cv_set.value[SETV_PRINTECHO].logical && cv_set.outputPrint != CV_FS_NONE) {
    fileWrite(cv_set.outputPrint, text, length);
    printerAdvance(length);
  }
}

void cv_conOutNewLine() {
  // The screen takes a line feed (a stream gets "\n"); the files get the line-end text.
  if (cv_set.value[SETV_SCREENECHO].logical) {
    cv_vmNoteOutput("\n", 1);
    cv_gtWriteCon("\n", 1);
  }
  const size_t n = std::strlen(s_lineEnd);
  if (cv_set.value[SETV_ALTECHO].logical && cv_set.outputAlternate != CV_FS_NONE)
    fileWrite(cv_set.outputAlternate, s_lineEnd, n);
  if (cv_set.outputExtra != CV_FS_NONE) fileWrite(cv_set.outputExtra, s_lineEnd, n);
  if (cv_set.value[SETV_PRINTECHO].logical && cv_set.outputPrint != CV_FS_NONE) {
    fileWrite(cv_set.outputPrint, s_lineEnd, n);
    s_printRow = std::min(s_printRow + 1, kPrinterMax);
    s_printCol = margin();
    printRepeat(" ", static_cast<size_t>(s_printCol));
  }
}

void cv_conDevOut(const char* text, size_t length) {
  if (printerDevice()) {
    fileWrite(cv_set.outputPrint, text, length);
    printerAdvance(length);
  } else {
    cv_gtWrite(text, length);
  }
}

void cv_conDevPos(long row, long col) {
  if (!printerDevice()) {
    cv_gtSetPos(row, col);
    return;
  }
  // Counted with < in a wide type and held at 32767: a far target ends, and a negative
  // one counts as 0.
  const int32_t r = static_cast<int32_t>(std::clamp<long>(row, 0, kPrinterMax));
  const int32_t c = static_cast<int32_t>(std::clamp<long>(col, 0, kPrinterMax));
  if (r < s_printRow) {
    fileWrite(cv_set.outputPrint, "\f\r", 2);
    s_printRow = s_printCol = 0;
  }
  if (s_printRow < r) {
    printRepeat("\r\n", static_cast<size_t>(r - s_printRow));
    s_printCol = 0;
  }
  const int32_t target = std::min(c + margin(), kPrinterMax);
  if (s_printCol < target) printRepeat(" ", static_cast<size_t>(target - s_printCol));
  s_printRow = r;
  s_printCol = target;
}

int cv_conPRow() { return s_printRow; }
int cv_conPCol() { return s_printCol; }

void cv_conEject() {
  if (printerDevice()) fileWrite(cv_set.outputPrint, "\f\r", 2);
  s_printRow = s_printCol = 0;
}
