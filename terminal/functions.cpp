// The terminal's run-time functions and its registration: hooks, the settings' link to
// the terminal, and the native table.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/terminal_seam.h"
#include "runtime/syslib.h"
#include "terminal/gt.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/symbol.h"
#include "vm/vm.h"

namespace {

bool numeric(int n) { return cv_param(n, ITEM_NUMERIC) != nullptr; }
long numberOr(int n, long fallback) { return numeric(n) ? cv_parnl(n) : fallback; }

// The display text of parameter n, handed to fn (text, length).
template <class Fn>
void withText(int n, Fn fn) {
  uint32_t length = 0;
  bool freeIt = false;
  char* text = cv_itemString(cv_paramError(n), &length, &freeIt);
  fn(text ? text : "", static_cast<size_t>(text ? length : 0));
  if (freeIt) cv_xfree(text);
}

// Colours of one call (DEVOUT, DISPOUT, DISPBOX with a colour argument): the colour
// string is applied, and the table put back afterwards.
class ColorScope {
 public:
  explicit ColorScope(int param) {
    const char* text = cv_param(param, ITEM_STRING) ? cv_parc(param) : nullptr;
    if (!text) return;
    saved_ = cv_gt.colors;
    savedIndex_ = cv_gt.color;
    active_ = true;
    cv_gtSetColorStr(text);
  }
  ~ColorScope() {
    if (!active_) return;
    cv_gt.colors = saved_;
    cv_gt.color = savedIndex_;
  }
  ColorScope(const ColorScope&) = delete;
  ColorScope& operator=(const ColorScope&) = delete;

 private:
  CvColorTable saved_;
  uint16_t savedIndex_ = 0;
  bool active_ = false;
};

// A screen region from parameters first .. first + 3, defaulting to the whole screen,
// held within it.
struct Region {
  long top, left, bottom, right;
};
Region regionParams(int first) {
  const long maxRow = cv_gtMaxRow(), maxCol = cv_gtMaxCol();
  Region r{numberOr(first, 0), numberOr(first + 1, 0), numberOr(first + 2, maxRow), numberOr(first + 3, maxCol)};
  r.top = std::clamp(r.top, 0L, maxRow);
  r.left = std::clamp(r.left, 0L, maxCol);
  r.bottom = std::clamp(r.bottom, -1L, maxRow);
  r.right = std::clamp(r.right, -1L, maxCol);
  return r;
}

void writeArgs(void (*write)(const char*, size_t), bool blanks) {
  const int count = cv_pcount();
  for (int i = 1; i <= count; ++i) {
    if (i > 1 && blanks) write(" ", 1);
    withText(i, [&](const char* text, size_t length) { write(text, length); });
  }
}

void outStd(const char* text, size_t length) {
  if (length) cv_conOutStd(text, length);
}
void outErr(const char* text, size_t length) {
  if (length) cv_conOutErr(text, length);
}
// OUTERR goes through the machine's error output, which keeps track of the line an
// error report must start on (and calls outErr, its hook).
void outErrTracked(const char* text, size_t length) {
  if (length) cv_vmErrorOutLen(text, length);
}

// ---- the settings' link to the terminal ----
void colorGet(char* buffer) {
  if (cv_gt.colors.empty()) {
    CvColorTable table;
    cv_colorReset(table);
    cv_colorParse(table, cv_set.colors);
    const std::string text = cv_colorFormat(table, 56);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return;
  }
  cv_gtGetColorStr(buffer);
}
void colorSet(const char* text) {
  if (cv_gt.colors.empty()) cv_colorReset(cv_gt.colors);
  cv_gtSetColorStr(text);
}
int cursorGet() { return cv_gtGetCursor(); }
void cursorSet(int shape) { cv_gtSetCursor(shape); }
void keyBufferReset(int) { cv_inkeyReset(true); }

// The last text ACCEPT read (__ACCEPTSTR).
std::string s_accepted;
// The screen SAVE SCREEN keeps (__XSAVESCREEN), with its size.
std::string s_savedScreen;
int s_savedRows = 0, s_savedCols = 0;

}  // namespace

// INKEY([nSeconds], [nEventMask])
CV_FUNC(INKEY) {
  const bool wait = cv_pcount() == 1 || numeric(1);
  const double seconds = numeric(1) ? cv_parnd(1) : 0.0;
  const int mask = numeric(2) ? cv_parni(2) : cv_set.value[SETV_INKEYEVENTS].number;
  cv_retni(cv_inkey(wait, seconds, mask));
}

CV_FUNC(NEXTKEY) { cv_retni(cv_inkeyNext(numeric(1) ? cv_parni(1) : cv_set.value[SETV_INKEYEVENTS].number)); }
CV_FUNC(LASTKEY) { cv_retni(cv_inkeyLast()); }

// __KEYBOARD([cKeys]): empties the type-ahead and puts the text's bytes into it.
CV_FUNC(__KEYBOARD) {
  cv_inkeyReset(false);
  if (cv_param(1, ITEM_STRING)) {
    const auto* text = reinterpret_cast<const uint8_t*>(cv_parc(1));
    const uint32_t length = cv_parclen(1);
    for (uint32_t i = 0; i < length; ++i) cv_inkeyPut(text[i]);
  }
}

CV_FUNC(SETPOS) {
  if (numeric(1) && numeric(2)) cv_gtSetPos(cv_parnl(1), cv_parnl(2));
}

CV_FUNC(ROW) {
  int row, col;
  cv_gtGetPos(&row, &col);
  cv_retni(row);
}

CV_FUNC(COL) {
  int row, col;
  cv_gtGetPos(&row, &col);
  cv_retni(col);
}

// SETPOSBS(): one column to the right of the cursor.
CV_FUNC(SETPOSBS) {
  int row, col;
  cv_gtGetPos(&row, &col);
  cv_gtSetPos(row, static_cast<long>(col) + 1);
}

CV_FUNC(DEVPOS) {
  if (numeric(1) && numeric(2)) cv_conDevPos(cv_parnl(1), cv_parnl(2));
}

CV_FUNC(PROW) { cv_retni(cv_conPRow()); }
CV_FUNC(PCOL) { cv_retni(cv_conPCol()); }

CV_FUNC(TONE) {
  if (!numeric(1)) return;
  cv_gtTone(cv_parnd(1), numeric(2) ? cv_parnd(2) : 1.0);
}

CV_FUNC(MAXROW) { cv_retni(cv_gtMaxRow()); }
CV_FUNC(MAXCOL) { cv_retni(cv_gtMaxCol()); }

CV_FUNC(SETCOLOR) { cv_retc(cv_setColor(cv_param(1, ITEM_STRING) ? cv_parc(1) : nullptr)); }
CV_FUNC(SETCURSOR) { cv_retni(cv_setCursor(numeric(1), numeric(1) ? cv_parni(1) : 0)); }

CV_FUNC(SETMODE) {
  cv_retl(numeric(1) && numeric(2) && cv_gtSetMode(cv_parni(1), cv_parni(2)));
}

// DEVOUT(xValue, [cColor]): to the screen at the cursor, or to the printer.
CV_FUNC(DEVOUT) {
  ColorScope colors(2);
  withText(1, [](const char* text, size_t length) { cv_conDevOut(text, length); });
}

// DISPOUT(xValue, [cColor]): to the screen at the cursor, whatever the device.
CV_FUNC(DISPOUT) {
  ColorScope colors(2);
  withText(1, [](const char* text, size_t length) { cv_gtWrite(text, length); });
}

// DISPBOX(nTop, nLeft, nBottom, nRight, [cFrame | nLines], [cColor]): a frame text,
// 2 for double lines, anything else single lines.
CV_FUNC(DISPBOX) {
  if (!(numeric(1) && numeric(2) && numeric(3) && numeric(4))) return;
  ColorScope colors(6);
  const long t = cv_parnl(1), l = cv_parnl(2), b = cv_parnl(3), r = cv_parnl(4);
  if (cv_param(5, ITEM_STRING))
    cv_gtBox(t, l, b, r, cv_parc(5), cv_parclen(5));
  else if (numeric(5) && cv_parni(5) == 2)
    cv_gtBoxD(t, l, b, r);
  else
    cv_gtBoxS(t, l, b, r);
}

// SCROLL([nTop], [nLeft], [nBottom], [nRight], [nRows], [nCols])
CV_FUNC(SCROLL) {
  const long maxRow = cv_gtMaxRow(), maxCol = cv_gtMaxCol();
  cv_gtScroll(numberOr(1, 0), numberOr(2, 0), numberOr(3, maxRow), numberOr(4, maxCol), numberOr(5, 0),
              numberOr(6, 0));
}

// SAVESCREEN([nTop], [nLeft], [nBottom], [nRight]): the region's cells, 2 bytes each.
CV_FUNC(SAVESCREEN) {
  const Region r = regionParams(1);
  const size_t size = cv_gtRectSize(r.top, r.left, r.bottom, r.right);
  char* buffer = static_cast<char*>(cv_xgrab(size + 1));
  cv_gtSave(r.top, r.left, r.bottom, r.right, buffer);
  buffer[size] = '\0';
  cv_retcAdopt(buffer, static_cast<uint32_t>(size));
}

// RESTSCREEN([nTop], [nLeft], [nBottom], [nRight], cScreen)
CV_FUNC(RESTSCREEN) {
  if (!cv_param(5, ITEM_STRING)) return;
  const Region r = regionParams(1);
  cv_gtRest(r.top, r.left, r.bottom, r.right, cv_parc(5), cv_parclen(5));
}

// __XSAVESCREEN() and __XRESTSCREEN(): SAVE SCREEN and RESTORE SCREEN without a
// variable keep one whole screen.
CV_FUNC(__XSAVESCREEN) {
  s_savedRows = cv_gtMaxRow() + 1;
  s_savedCols = cv_gtMaxCol() + 1;
  s_savedScreen.assign(cv_gtRectSize(0, 0, s_savedRows - 1, s_savedCols - 1), '\0');
  cv_gtSave(0, 0, s_savedRows - 1, s_savedCols - 1, s_savedScreen.data());
}

CV_FUNC(__XRESTSCREEN) {
  if (s_savedScreen.empty()) return;
  cv_gtRest(0, 0, s_savedRows - 1, s_savedCols - 1, s_savedScreen.data(), s_savedScreen.size());
}

CV_FUNC(DISPBEGIN) { cv_gtDispBegin(); }
CV_FUNC(DISPEND) { cv_gtDispEnd(); }
CV_FUNC(DISPCOUNT) { cv_retni(cv_gtDispCount()); }

// __EJECT(): a form feed to the printer.
CV_FUNC(__EJECT) { cv_conEject(); }

// QOUT(...): a new line, then the arguments separated by blanks, through the console
// routing. QQOUT(...): the same without the new line.
CV_FUNC(QOUT) {
  cv_conOutNewLine();
  writeArgs(cv_conOutAlt, true);
}
CV_FUNC(QQOUT) { writeArgs(cv_conOutAlt, true); }
CV_FUNC(OUTSTD) { writeArgs(outStd, true); }
CV_FUNC(OUTERR) { writeArgs(outErrTracked, true); }

// __WAIT([cPrompt]): shows the prompt on a new line, waits for a key and answers it as
// a one-character text ("" for keys that are no character).
CV_FUNC(__WAIT) {
  cv_conOutNewLine();
  if (cv_param(1, ITEM_STRING))
    cv_conOutAlt(cv_parc(1), cv_parclen(1));
  else
    cv_conOutAlt("Press any key to continue...", 28);
  const int key = cv_inkey(true, 0.0, cv_set.value[SETV_INKEYEVENTS].number);
  if (key >= 32 && key <= 255) {
    const char c = static_cast<char>(key);
    cv_retclen(&c, 1);
  } else {
    cv_retc("");
  }
}

// __ACCEPT([cPrompt]): shows the prompt on a new line and reads a line of text, shown as
// it is typed; Backspace takes back a character, Enter ends it, Esc gives "".
CV_FUNC(__ACCEPT) {
  cv_conOutNewLine();
  if (cv_param(1, ITEM_STRING)) cv_conOutAlt(cv_parc(1), cv_parclen(1));
  std::string text;
  for (;;) {
    const int key = cv_inkey(true, 0.0, CV_INKEY_KEYBOARD);
    if (key == 13 || (key == 0 && !cv_keysCanArrive()) || cv_vmRequestQuery() != 0) break;
    if (key == 27) {
      text.clear();
      break;
    }
    if (key == 8) {
      if (!text.empty()) {
        text.pop_back();
        cv_conOutAlt("\b \b", 3);
      }
    } else if (key >= 32 && key <= 255) {
      const char c = static_cast<char>(key);
      text += c;
      cv_conOutAlt(&c, 1);
    }
  }
  s_accepted = text;
  cv_retclen(text.data(), static_cast<uint32_t>(text.size()));
}

CV_FUNC(__ACCEPTSTR) { cv_retclen(s_accepted.data(), static_cast<uint32_t>(s_accepted.size())); }

namespace {

CvSymbol s_symbols[] = {
    {"INKEY", CV_FS_PUBLIC, {CV_FUNC_INKEY}, nullptr},
    {"NEXTKEY", CV_FS_PUBLIC, {CV_FUNC_NEXTKEY}, nullptr},
    {"LASTKEY", CV_FS_PUBLIC, {CV_FUNC_LASTKEY}, nullptr},
    {"__KEYBOARD", CV_FS_PUBLIC, {CV_FUNC___KEYBOARD}, nullptr},
    {"SETPOS", CV_FS_PUBLIC, {CV_FUNC_SETPOS}, nullptr},
    {"ROW", CV_FS_PUBLIC, {CV_FUNC_ROW}, nullptr},
    {"COL", CV_FS_PUBLIC, {CV_FUNC_COL}, nullptr},
    {"SETPOSBS", CV_FS_PUBLIC, {CV_FUNC_SETPOSBS}, nullptr},
    {"DEVPOS", CV_FS_PUBLIC, {CV_FUNC_DEVPOS}, nullptr},
    {"PROW", CV_FS_PUBLIC, {CV_FUNC_PROW}, nullptr},
    {"PCOL", CV_FS_PUBLIC, {CV_FUNC_PCOL}, nullptr},
    {"TONE", CV_FS_PUBLIC, {CV_FUNC_TONE}, nullptr},
    {"MAXROW", CV_FS_PUBLIC, {CV_FUNC_MAXROW}, nullptr},
    {"MAXCOL", CV_FS_PUBLIC, {CV_FUNC_MAXCOL}, nullptr},
    {"SETCOLOR", CV_FS_PUBLIC, {CV_FUNC_SETCOLOR}, nullptr},
    {"SETCURSOR", CV_FS_PUBLIC, {CV_FUNC_SETCURSOR}, nullptr},
    {"SETMODE", CV_FS_PUBLIC, {CV_FUNC_SETMODE}, nullptr},
    {"DEVOUT", CV_FS_PUBLIC, {CV_FUNC_DEVOUT}, nullptr},
    {"DISPOUT", CV_FS_PUBLIC, {CV_FUNC_DISPOUT}, nullptr},
    {"DISPBOX", CV_FS_PUBLIC, {CV_FUNC_DISPBOX}, nullptr},
    {"SCROLL", CV_FS_PUBLIC, {CV_FUNC_SCROLL}, nullptr},
    {"SAVESCREEN", CV_FS_PUBLIC, {CV_FUNC_SAVESCREEN}, nullptr},
    {"RESTSCREEN", CV_FS_PUBLIC, {CV_FUNC_RESTSCREEN}, nullptr},
    {"__XSAVESCREEN", CV_FS_PUBLIC, {CV_FUNC___XSAVESCREEN}, nullptr},
    {"__XRESTSCREEN", CV_FS_PUBLIC, {CV_FUNC___XRESTSCREEN}, nullptr},
    {"DISPBEGIN", CV_FS_PUBLIC, {CV_FUNC_DISPBEGIN}, nullptr},
    {"DISPEND", CV_FS_PUBLIC, {CV_FUNC_DISPEND}, nullptr},
    {"DISPCOUNT", CV_FS_PUBLIC, {CV_FUNC_DISPCOUNT}, nullptr},
    {"__EJECT", CV_FS_PUBLIC, {CV_FUNC___EJECT}, nullptr},
    {"QOUT", CV_FS_PUBLIC, {CV_FUNC_QOUT}, nullptr},
    {"QQOUT", CV_FS_PUBLIC, {CV_FUNC_QQOUT}, nullptr},
    {"OUTSTD", CV_FS_PUBLIC, {CV_FUNC_OUTSTD}, nullptr},
    {"OUTERR", CV_FS_PUBLIC, {CV_FUNC_OUTERR}, nullptr},
    {"__WAIT", CV_FS_PUBLIC, {CV_FUNC___WAIT}, nullptr},
    {"__ACCEPT", CV_FS_PUBLIC, {CV_FUNC___ACCEPT}, nullptr},
    {"__ACCEPTSTR", CV_FS_PUBLIC, {CV_FUNC___ACCEPTSTR}, nullptr},
};

}  // namespace

void cv_terminalRegister() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
  cv_hooks.consoleInit = cv_conInit;
  cv_hooks.consoleRelease = cv_conRelease;
  cv_hooks.consoleAbort = cv_conAbort;
  cv_hooks.backgroundRelease = cv_idleRelease;
  cv_hooks.errorOutput = outErr;
  cv_hooks.standardOutput = outStd;
  cv_setTerminal.colorGet = colorGet;
  cv_setTerminal.colorSet = colorSet;
  cv_setTerminal.cursorGet = cursorGet;
  cv_setTerminal.cursorSet = cursorSet;
  cv_setTerminal.keyBufferReset = keyBufferReset;
  cv_terminalSeam.suspend = cv_gtSuspend;
  cv_terminalSeam.resume = cv_gtResume;
}
