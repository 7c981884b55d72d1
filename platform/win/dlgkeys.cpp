// The dialog manager's keyboard interface: IsDialogMessage (Tab and Shift+Tab over
// WS_TABSTOP controls with wrap, arrows inside a WS_GROUP group, Enter for the default
// button, Escape for IDCANCEL, mnemonics "&x"), and the tab and group order.

#include <cctype>
#include <vector>

#include "platform/win/address.h"
#include "platform/win/dialog.h"
#include "platform/win/record.h"

namespace {

// Turns key messages for a dialog into focus moves, button clicks and WM_COMMAND. For WM_KEYDOWN
// and WM_CHAR, IsDialogMessageA first asks the receiving control through dialogCode whether it
// wants the key itself; otherwise the tab, group, mnemonic or default-button code acts on it.
// Those searches walk the dialog's direct children in window order, listed afresh for each search,
// so no order is cached. Messages not consumed are translated and dispatched here too, so a caller
// that gets a nonzero result must not dispatch them again.
std::vector<HWND> controls(HWND dialog) {
  std::vector<HWND> list;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) list.push_back(c);
  return list;
}

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// The control of the dialog that hwnd is or lies in.
HWND controlOf(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
  // The walk ends at 0 when hwnd is the dialog itself or lies outside it; callers treat that as no
  // current control.
  return hwnd;
}

// WM_GETDLGCODE, with the message as a 28-byte MSG record (hwnd, message, wParam, lParam,
// time, pt.x, pt.y).
LRESULT dialogCode(HWND hwnd, const MSG* msg) {
  if (!msg) return SendMessageA(hwnd, WM_GETDLGCODE, 0, 0);
  // The record lives in this stack frame, so a control may read it only while it handles the
  // message.
  unsigned char record[28];
  cv_put32(record, 0, msg->hwnd);
  cv_put32(record, 4, msg->message);
  cv_put32(record, 8, msg->wParam);
  cv_put32(record, 12, static_cast<uint32_t>(msg->lParam));
  cv_put32(record, 16, msg->time);
  cv_put32(record, 20, static_cast<uint32_t>(msg->pt.x));
  cv_put32(record, 24, static_cast<uint32_t>(msg->pt.y));
  CvAddrScope scope(record, sizeof record, false);
  return SendMessageA(hwnd, WM_GETDLGCODE, msg->wParam, static_cast<LPARAM>(scope.address()));
}

// The first character after a single "&" in a control's text, lower case; 0 for none.
int mnemonic(HWND hwnd) {
  // A mnemonic beyond the first 255 characters is not found.
  char text[256];
  GetWindowTextA(hwnd, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    // A doubled "&" is a literal ampersand and both are skipped: "Cut && &Paste" gives 'p'.
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return p[1] ? std::tolower(static_cast<unsigned char>(p[1])) : 0;
  }
  return 0;
}

bool isStatic(HWND hwnd) { return dialogCode(hwnd, nullptr) & DLGC_STATIC; }

// Acts on a mnemonic: true when a control had it.
bool pressMnemonic(HWND dialog, int ch) {
  const std::vector<HWND> list = controls(dialog);
  if (list.empty()) return false;
  const HWND focus = controlOf(dialog, GetFocus());
  // The search starts just after the focused control and wraps, so controls sharing a mnemonic
  // take turns. With the focus at index 2 of 5 the order is 3, 4, 0, 1, 2; with no focused control
  // it starts at 0.
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == focus) start = i + 1;
  }
  ch = std::tolower(ch);
  for (size_t k = 0; k < list.size(); ++k) {
    HWND c = list[(start + k) % list.size()];
    if (!usable(c) || mnemonic(c) != ch) continue;
    // The bit means SS_NOPREFIX only on a static control; other classes give it other meanings, so
    // the class has to be checked as well.
    if (styleOf(c) & 0x80 /* SS_NOPREFIX */ && isStatic(c)) continue;
    if (isStatic(c)) {
      // A label passes the focus to the next control after it.
      for (size_t j = 1; j < list.size(); ++j) {
        HWND next = list[((start + k) % list.size() + j) % list.size()];
        if (usable(next) && !isStatic(next)) {
          cv_dlgSetFocus(dialog, next);
          return true;
        }
      }
      // The label had the mnemonic, so the key counts as used even when no control can take the
      // focus.
      return true;
    }
    const LRESULT code = dialogCode(c, nullptr);
    if (code & DLGC_BUTTON) {
      cv_dlgSetFocus(dialog, c);
      SendMessageA(c, BM_CLICK, 0, 0);
    } else {
      cv_dlgSetFocus(dialog, c);
    }
    return true;
  }
  return false;
}

// Enter goes to the focused control if it is an enabled push button, else to the dialog's default
// id, else to IDOK.
void pressDefault(HWND dialog, HWND focus) {
  const LRESULT code = focus ? dialogCode(focus, nullptr) : 0;
  if (focus && code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON) && IsWindowEnabled(focus)) {
    SendMessageA(dialog, WM_COMMAND, MAKELONG(GetDlgCtrlID(focus), BN_CLICKED), static_cast<LPARAM>(focus));
    return;
  }
  const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  // DM_GETDEFID packs the id in the low word and DC_HASDEFID in the high word; without that mark
  // the low word is no valid id.
  if (HIWORD(static_cast<uint32_t>(def)) == DC_HASDEFID) {
    const int id = LOWORD(static_cast<uint32_t>(def));
    HWND button = GetDlgItem(dialog, id);
    // A disabled default button swallows Enter with a beep. An id with no matching control still
    // sends its command, with 0 as the control handle.
    if (button && !IsWindowEnabled(button)) {
      MessageBeep(0);
      return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), static_cast<LPARAM>(button));
    return;
  }
  SendMessageA(dialog, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), 0);
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> list = controls(dialog);
  if (list.empty()) return 0;
  const HWND from = controlOf(dialog, control);
  long at = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == from) at = static_cast<long>(i);
  }
  const long n = static_cast<long>(list.size());
  for (long k = 1; k <= n; ++k) {
    // A control not in the list makes the search start at the first child, or at the last one when
    // going back. As k runs up to n, the starting control itself is tried last.
    long i = at < 0 ? (previous ? n - k : k - 1) : (previous ? at - k : at + k);
    // C++ keeps the sign in %, so going back from index 0 of 4 gives -1, then 3 after adding n and
    // reducing again.
    i = ((i % n) + n) % n;
    HWND c = list[static_cast<size_t>(i)];
    if (styleOf(c) & WS_TABSTOP && usable(c)) return c;
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> list = controls(dialog);
  const HWND from = controlOf(dialog, control);
  long at = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == from) at = static_cast<long>(i);
  }
  if (at < 0) return list.empty() ? 0 : list.front();
  // The group runs from the control with WS_GROUP at or before it to the one before the
  // next WS_GROUP.
  long first = at;
  while (first > 0 && !(styleOf(list[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  long last = at + 1;
  while (last < static_cast<long>(list.size()) && !(styleOf(list[static_cast<size_t>(last)]) & WS_GROUP)) ++last;
  const long n = last - first;
  // The wrap is counted from the group's start: with first 2, last 5 and the control at 2, going
  // back gives offset -1, which becomes 2 and so index 4. WS_TABSTOP plays no part here.
  for (long k = 1; k < n; ++k) {
    long i = previous ? at - k : at + k;
    i = first + (((i - first) % n) + n) % n;
    HWND c = list[static_cast<size_t>(i)];
    if (usable(c)) return c;
  }
  return from;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return 0;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return 0;
  switch (msg->message) {
    case WM_KEYDOWN: {
      const LRESULT code = dialogCode(msg->hwnd, msg);
      // Leaving the switch hands the key to the control through the normal dispatch below.
      if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) break;
      const HWND focus = GetFocus();
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          // A negative key state means Shift is down. Returning before TranslateMessage also keeps
          // the Tab from producing a WM_CHAR.
          if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0)) cv_dlgSetFocus(dialog, next);
          return 1;
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, focus, back);
          // In a group with no other usable control the search returns the same control, and
          // nothing is focused or clicked again.
          if (next && next != controlOf(dialog, focus)) {
            cv_dlgSetFocus(dialog, next);
            const LRESULT nextCode = dialogCode(next, nullptr);
            // Arrows check an automatic radio button as they reach it; other controls only get the
            // focus.
            if (nextCode & DLGC_RADIOBUTTON && (styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
              SendMessageA(next, BM_CLICK, 0, 0);
            }
          }
          return 1;
        }
        case VK_RETURN: pressDefault(dialog, controlOf(dialog, focus)); return 1;
        case VK_ESCAPE:
          // The command is sent even when the dialog has no IDCANCEL control; the handle is then
          // 0.
          SendMessageA(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return 1;
        default: break;
      }
      break;
    }
    case WM_CHAR: {
      const LRESULT code = dialogCode(msg->hwnd, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) break;
      if (msg->wParam > ' ' && pressMnemonic(dialog, static_cast<int>(msg->wParam))) return 1;
      break;
    }
    // The control is not asked here, so Alt mnemonics work even from one that wants characters.
    case WM_SYSCHAR:
      if (pressMnemonic(dialog, static_cast<int>(msg->wParam))) return 1;
      break;
    default: break;
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return 1;
}
