// TranslateMessage and accelerator tables.

#include <vector>

#include "platform/win/handles.h"
#include "platform/win/window.h"
#include "platform/win/input.h"

namespace {

// Turns key-down messages into character messages and matches keyboard messages against
// accelerator tables. A table is a heap copy of the caller's entries, owned by its handle until
// that is freed. TranslateMessage posts its character to the same window, so an entry without
// FVIRTKEY matches when that later character message reaches TranslateAcceleratorA.
struct AccelTable {
  std::vector<ACCEL> entries;
};

BYTE currentModifiers() {
  BYTE m = 0;
  if (GetKeyState(VK_SHIFT) < 0) m |= FSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) m |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) m |= FALT;
  return m;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
  DWORD ch = msg->character;
  if (!ch) {
    BYTE state[256];
    GetKeyboardState(state);
    ch = cv_keyCharacter(msg->wParam, state);
  }
  if (!ch) return 0;
  const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  PostMessageA(msg->hwnd, message, ch & 0xFF, msg->lParam);
  return 1;
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return 0;
  auto* t = new AccelTable{std::vector<ACCEL>(entries, entries + count)};
  HACCEL h = cv_handleNew(CvHandleKind::Accelerator, t);
  // Without a handle nobody else owns the copy, so it is freed here.
  if (!h) delete t;
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  auto* t = static_cast<AccelTable*>(cv_handleFree(table, CvHandleKind::Accelerator));
  delete t;
  return t != nullptr;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
  auto* t = cv_handleAs<AccelTable>(table, CvHandleKind::Accelerator);
  if (!t) return 0;
  // A null buffer asks for the entry count; otherwise at most count entries are copied.
  if (!entries) return static_cast<int>(t->entries.size());
  int n = 0;
  for (; n < count && n < static_cast<int>(t->entries.size()); ++n) entries[n] = t->entries[static_cast<size_t>(n)];
  return n;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg) {
  auto* t = cv_handleAs<AccelTable>(table, CvHandleKind::Accelerator);
  CvWindow* w = cv_win(hwnd);
  if (!t || !w || !msg) return 0;
  const UINT m = msg->message;
  const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const bool character = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  const BYTE mods = currentModifiers();
  for (const ACCEL& a : t->entries) {
    bool match = false;
    if (a.fVirt & FVIRTKEY) {
      // Modifiers must match exactly: a Ctrl+S entry does not fire while Shift is held too.
      match = keyDown && a.key == msg->wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods;
    } else {
      // A character entry: the character typed, with Alt as asked.
      match = character && a.key == (msg->wParam & 0xFF) && ((a.fVirt & FALT) != 0) == ((mods & FALT) != 0);
    }
    if (match) {
      // The first matching entry wins. The 1 in the high word marks the command as coming from an
      // accelerator, not a menu.
      cv_winSend(w, WM_COMMAND, MAKELONG(a.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}
