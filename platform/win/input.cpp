// Input: events from the display backend wait here as they came and become messages
// when the queue takes them: keys go to the focus (or, with no focus, to the active
// window as system keys), the mouse to the capture or to the window under the pointer
// (asking it WM_NCHITTEST and WM_SETCURSOR, activating its top-level window on a click).
// Moves that follow each other are merged; clicks close together in time and place
// become double clicks.

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win/clock.h"
#include "platform/win/drop.h"
#include "platform/win/input.h"
#include "platform/win/window.h"

namespace {

// One event as it arrived. Which fields count depends on kind: vk, down and character for a key,
// pt, button and down for the mouse, pt and files for a drop. Button 0 stands for a move.
struct RawInput {
  enum Kind { Key, Mouse, Drop } kind = Key;
  UINT vk = 0;
  bool down = false;
  DWORD character = 0;
  POINT pt{};
  int button = 0;
  DWORD time = 0;
  std::vector<std::string> files;
};

// Events wait in s_raw until cv_inputTake needs one, so focus, capture and the window under the
// pointer are those at the time of taking. Finished messages stay in s_ready until they are
// removed.
std::deque<RawInput> s_raw;
std::deque<MSG> s_ready;
// Bit 0x80 means the key is down and bit 0x01 is its toggle. Queued events change the table when
// they are converted, not when they arrive, so key state keeps step with the messages.
BYTE s_keys[256];
POINT s_cursor{0, 0};

// The last button press that could begin a double click. It is used up when the second press
// matches, so a third quick press counts as a single click again.
struct LastClick {
  HWND hwnd = 0;
  int button = 0;
  bool client = false;
  DWORD time = 0;
  POINT pt{};
  bool valid = false;
} s_click;

constexpr UINT kDoubleClickTime = 500;

bool down(UINT vk) { return s_keys[vk & 0xFF] & 0x80; }

// Repeated presses without a release leave the toggle alone. Starting from 0x00, Caps Lock goes to
// 0x81 when pressed, 0x01 when released, 0x80 when pressed again and 0x00 when released.
void setKey(UINT vk, bool isDown) {
  BYTE& k = s_keys[vk & 0xFF];
  if (isDown) {
    if (!(k & 0x80)) k ^= 0x01;  // the toggle bit flips on each press
    k |= 0x80;
  } else {
    k &= ~0x80;
  }
}

// Generic and left/right keys move together.
void setKeyFamily(UINT vk, bool isDown) {
  setKey(vk, isDown);
  // A generic key also sets its left key. A left or right key sets the generic one, which stays
  // down while either side is held: releasing left Shift with right Shift still down leaves
  // VK_SHIFT down. The released side must be cleared first, as the line above does.
  switch (vk) {
    case VK_SHIFT: setKey(VK_LSHIFT, isDown); break;
    case VK_CONTROL: setKey(VK_LCONTROL, isDown); break;
    case VK_MENU: setKey(VK_LMENU, isDown); break;
    case VK_LSHIFT: case VK_RSHIFT: setKey(VK_SHIFT, isDown || down(VK_LSHIFT) || down(VK_RSHIFT)); break;
    case VK_LCONTROL: case VK_RCONTROL: setKey(VK_CONTROL, isDown || down(VK_LCONTROL) || down(VK_RCONTROL)); break;
    case VK_LMENU: case VK_RMENU: setKey(VK_MENU, isDown || down(VK_LMENU) || down(VK_RMENU)); break;
    default: break;
  }
}

UINT genericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// The clock moves on before the event is stamped, so events queued in one go still get different
// times. If nothing else moves the clock, a press, release and press put the second press 20 after
// the first, well within kDoubleClickTime.
void push(RawInput raw) {
  cv_clockAdvance(10);
  raw.time = cv_clockNow();
  s_raw.push_back(std::move(raw));
}

// convertMouse records the button before it calls this, so a press message includes its own button
// and a release message does not.
DWORD mouseKeyFlags() {
  DWORD f = 0;
  if (down(VK_LBUTTON)) f |= MK_LBUTTON;
  if (down(VK_RBUTTON)) f |= MK_RBUTTON;
  if (down(VK_MBUTTON)) f |= MK_MBUTTON;
  if (down(VK_SHIFT)) f |= MK_SHIFT;
  if (down(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

bool convertKey(const RawInput& raw, MSG* msg) {
  const UINT vk = genericKey(raw.vk);
  // Must be read before setKeyFamily overwrites the state, since it tells a repeat from a first
  // press.
  const bool wasDown = down(vk);
  // The key state is updated even when no window can take the message and the event is dropped.
  setKeyFamily(raw.vk, raw.down);
  HWND target = GetFocus();
  const bool noFocus = !target;
  if (noFocus) target = GetActiveWindow();
  if (!target) return false;
  const bool alt = down(VK_MENU);
  // Keys held with Alt are system keys, but Ctrl and Alt together give ordinary ones. VK_MENU is
  // tested by itself because on its own release Alt is already recorded as up.
  const bool sys = noFocus || vk == VK_F10 || vk == VK_MENU || (alt && !down(VK_CONTROL));
  bool extended = false;
  const UINT scan = cv_keyScanCode(raw.vk, &extended);
  // The low word is the repeat count, fixed at 1, and the scan code starts at bit 16. For the A
  // key, scan code 30, a first press gives 0x001E0001, a repeat 0x401E0001 and a release
  // 0xC01E0001.
  uint32_t l = 1 | (scan & 0xFF) << 16;
  if (extended) l |= 1u << 24;
  if (alt) l |= 1u << 29;
  if (!raw.down || wasDown) l |= 1u << 30;
  if (!raw.down) l |= 1u << 31;
  *msg = MSG{};
  msg->hwnd = target;
  msg->message = raw.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  msg->wParam = vk;
  msg->lParam = static_cast<LPARAM>(l);
  msg->time = raw.time;
  msg->pt = s_cursor;
  msg->character = raw.character;
  return true;
}

UINT buttonVk(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_RBUTTON : VK_MBUTTON; }

// The message for a button event: 0 for a move, else down, up or double click.
UINT mouseMessage(int button, bool isDown, bool dbl, bool client) {
  if (button == 0) return client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  const UINT base = client ? (button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN)
                           : (button == 1 ? WM_NCLBUTTONDOWN : button == 2 ? WM_NCRBUTTONDOWN : WM_NCMBUTTONDOWN);
  // Down, up and double click are consecutive message numbers for each button, as in
  // WM_LBUTTONDOWN 0x201, WM_LBUTTONUP 0x202 and WM_LBUTTONDBLCLK 0x203.
  return base + (isDown ? (dbl ? 2 : 0) : 1);
}

bool convertMouse(const RawInput& raw, MSG* msg) {
  s_cursor = raw.pt;
  if (raw.button) setKey(buttonVk(raw.button), raw.down);
  // With a capture, the hit test, the cursor message and the activation are all skipped. The hit
  // stays HTCLIENT, so the window gets client coordinates even for points outside it, where they
  // may be negative.
  CvWindow* target = cv_win(GetCapture());
  int hit = HTCLIENT;
  const UINT probe = mouseMessage(raw.button, raw.down, false, true);
  if (!target) {
    target = cv_winFromPoint(raw.pt);
    if (!target) return false;
    const HWND h = target->handle;
    hit = static_cast<int>(cv_winSend(target, WM_NCHITTEST, 0, MAKELPARAM(raw.pt.x, raw.pt.y)));
    // Each message sent here may destroy the target, so it is looked up again by handle after
    // every one.
    if (!(target = cv_win(h))) return false;
    CvWindow* top = cv_winTopLevel(target);
    // A disabled top-level window swallows the event for itself and its children, with a beep for
    // a press. The pointer position and button state are already recorded by then.
    if (top && top->style & WS_DISABLED) {
      if (raw.button && raw.down) cv_display().beep(0);
      return false;
    }
    cv_winSend(target, WM_SETCURSOR, h, MAKELPARAM(hit, probe));
    if (!(target = cv_win(h))) return false;
    if (raw.button && raw.down && top && top->handle != GetActiveWindow()) {
      LRESULT ma = cv_winSend(target, WM_MOUSEACTIVATE, top->handle, MAKELPARAM(hit, probe));
      // An answer of 0 activates just as MA_ACTIVATE does. The two "eat" answers then drop the
      // click itself, and MA_ACTIVATEANDEAT does so after activating.
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) cv_focusActivate(cv_win(top->handle), WA_CLICKACTIVE);
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
      if (!(target = cv_win(h))) return false;
    }
  }
  const bool client = hit == HTCLIENT;
  bool dbl = false;
  if (raw.button && raw.down) {
    // Outside the client area double clicks are made for any window, inside it only for classes
    // with CS_DBLCLKS. Both presses must share window, button and area. The distance limit is half
    // the metric each way, so a metric of 4 allows 2 pixels.
    const bool wantsDouble = !client || (target->cls->style & CS_DBLCLKS);
    const int dx = std::abs(raw.pt.x - s_click.pt.x), dy = std::abs(raw.pt.y - s_click.pt.y);
    dbl = wantsDouble && s_click.valid && s_click.hwnd == target->handle && s_click.button == raw.button &&
          s_click.client == client && raw.time - s_click.time <= kDoubleClickTime &&
          dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
      s_click.valid = false;
    } else {
      s_click = LastClick{target->handle, raw.button, client, raw.time, raw.pt, true};
    }
  }
  *msg = MSG{};
  msg->hwnd = target->handle;
  msg->message = mouseMessage(raw.button, raw.down, dbl, client);
  msg->time = raw.time;
  msg->pt = raw.pt;
  // Client messages carry the key flags and a point relative to the client area. The others carry
  // the hit code and the point in screen coordinates.
  if (client) {
    POINT o = cv_winClientOrigin(target);
    msg->wParam = mouseKeyFlags();
    msg->lParam = MAKELPARAM(raw.pt.x - o.x, raw.pt.y - o.y);
  } else {
    msg->wParam = static_cast<WPARAM>(hit);
    msg->lParam = MAKELPARAM(raw.pt.x, raw.pt.y);
  }
  return true;
}

// Starts at the window under the point and climbs through child windows until one has
// WS_EX_ACCEPTFILES. The climb ends at the first window that is not a child, and the drop is
// discarded if that one does not accept files either.
bool convertDrop(const RawInput& raw, MSG* msg) {
  CvWindow* w = cv_winFromPoint(raw.pt);
  while (w && !(w->exStyle & WS_EX_ACCEPTFILES)) w = w->style & WS_CHILD ? w->parent : nullptr;
  if (!w) return false;
  POINT o = cv_winClientOrigin(w);
  POINT at{raw.pt.x - o.x, raw.pt.y - o.y};
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  // The last argument is true when the point lies outside the accepting window's client area, for
  // example on its frame.
  HDROP drop = cv_dropNew(raw.files, at, !PtInRect(&client, at));
  if (!drop) return false;
  *msg = MSG{};
  msg->hwnd = w->handle;
  msg->message = WM_DROPFILES;
  msg->wParam = drop;
  msg->time = raw.time;
  msg->pt = raw.pt;
  return true;
}

// A range of 0 to 0 lets every message through; otherwise both ends are included.
bool inRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

}  // namespace

void cv_inputKey(UINT vk, bool isDown, DWORD character) {
  RawInput raw;
  raw.kind = RawInput::Key;
  raw.vk = vk & 0xFF;
  raw.down = isDown;
  raw.character = character;
  push(std::move(raw));
}

void cv_inputMouse(POINT screen, int button, bool isDown) {
  RawInput raw;
  raw.kind = RawInput::Mouse;
  raw.pt = screen;
  // A button number outside 0 to 3 is treated as 0, so the event becomes a move.
  raw.button = button >= 0 && button <= 3 ? button : 0;
  raw.down = isDown;
  push(std::move(raw));
}

void cv_inputDrop(POINT screen, const char* const* files, int count) {
  RawInput raw;
  raw.kind = RawInput::Drop;
  raw.pt = screen;
  // The names are copied into the event, so the caller's array need not outlive this call. A null
  // entry becomes an empty name.
  for (int i = 0; i < count; ++i) raw.files.emplace_back(files[i] ? files[i] : "");
  push(std::move(raw));
}

// True also for raw events that may be dropped on conversion or fail a filter, so it does not
// promise that cv_inputTake will find a message.
bool cv_inputPending() { return !s_raw.empty() || !s_ready.empty(); }

bool cv_inputTake(HWND filter, UINT first, UINT last, MSG* msg, bool remove) {
  // Conversion goes on until one event yields a message. That message stays in s_ready when it is
  // only peeked at or filtered out, so the hit test and activation are not repeated for it.
  while (s_ready.empty() && !s_raw.empty()) {
    RawInput raw = std::move(s_raw.front());
    s_raw.pop_front();
    // Only neighbours are merged, so a move does not pass a click. Moves to 10 and 12, a press and
    // a move to 15 come out as 12, the press and 15.
    if (raw.kind == RawInput::Mouse && raw.button == 0 && !s_raw.empty() && s_raw.front().kind == RawInput::Mouse &&
        s_raw.front().button == 0) {
      continue;  // a later move replaces this one
    }
    MSG converted{};
    bool ok = raw.kind == RawInput::Key     ? convertKey(raw, &converted)
              : raw.kind == RawInput::Mouse ? convertMouse(raw, &converted)
                                            : convertDrop(raw, &converted);
    if (ok) s_ready.push_back(converted);
  }
  if (s_ready.empty()) return false;
  // Only the oldest message is tested against the filters. If it does not match, nothing is
  // returned and the later ones wait behind it, which keeps input in order.
  const MSG& head = s_ready.front();
  if (filter && head.hwnd != filter && !IsChild(filter, head.hwnd)) return false;
  if (!inRange(head.message, first, last)) return false;
  *msg = head;
  if (remove) s_ready.pop_front();
  return true;
}

void cv_inputTaken(const MSG&) {}

short GetKeyState(int key) {
  const BYTE k = s_keys[key & 0xFF];
  // 0x8000 makes the short negative, so callers can test for a held key with a sign check. The
  // toggle comes back in bit 0.
  return static_cast<short>((k & 0x80 ? 0x8000 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int key) { return static_cast<short>(s_keys[key & 0xFF] & 0x80 ? 0x8000 : 0); }

BOOL GetKeyboardState(BYTE state[256]) {
  if (!state) return 0;
  for (int i = 0; i < 256; ++i) state[i] = s_keys[i];
  return 1;
}

// Replaces the whole table without queuing a message. Later conversions see these keys as held or
// toggled.
BOOL SetKeyboardState(const BYTE state[256]) {
  if (!state) return 0;
  for (int i = 0; i < 256; ++i) s_keys[i] = state[i];
  return 1;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  *point = s_cursor;
  return 1;
}

BOOL SetCursorPos(int x, int y) {
  cv_inputMouseMove(POINT{x, y});
  return 1;
}

UINT cv_keyScanCode(UINT vk, bool* extended) {
  // Set 1 scan codes of a US keyboard, by virtual key.
  static const unsigned char letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  static const unsigned char numpad[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  bool ext = false;
  UINT scan = 0;
  // A letter is looked up by its place in the alphabet, so A gives 30. The digits 1 to 9 give 2 to
  // 10, and 0 follows with 11, as it stands to the right of 9 on the keyboard.
  if (vk >= 'A' && vk <= 'Z') scan = letters[vk - 'A'];
  else if (vk >= '1' && vk <= '9') scan = vk - '1' + 2;
  else if (vk == '0') scan = 11;
  else if (vk >= VK_F1 && vk <= VK_F10) scan = vk - VK_F1 + 59;
  else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) scan = numpad[vk - VK_NUMPAD0];
  else {
    switch (vk) {
      case VK_ESCAPE: scan = 1; break;
      case VK_OEM_MINUS: scan = 12; break;
      case VK_OEM_PLUS: scan = 13; break;
      case VK_BACK: scan = 14; break;
      case VK_TAB: scan = 15; break;
      case VK_OEM_4: scan = 26; break;
      case VK_OEM_6: scan = 27; break;
      case VK_RETURN: scan = 28; break;
      case VK_CONTROL: case VK_LCONTROL: scan = 29; break;
      case VK_RCONTROL: scan = 29; ext = true; break;
      case VK_OEM_1: scan = 39; break;
      case VK_OEM_7: scan = 40; break;
      case VK_OEM_3: scan = 41; break;
      case VK_SHIFT: case VK_LSHIFT: scan = 42; break;
      case VK_OEM_5: scan = 43; break;
      case VK_OEM_COMMA: scan = 51; break;
      case VK_OEM_PERIOD: scan = 52; break;
      case VK_OEM_2: scan = 53; break;
      case VK_RSHIFT: scan = 54; break;
      case VK_MULTIPLY: scan = 55; break;
      case VK_MENU: case VK_LMENU: scan = 56; break;
      case VK_RMENU: scan = 56; ext = true; break;
      case VK_SPACE: scan = 57; break;
      case VK_CAPITAL: scan = 58; break;
      case VK_NUMLOCK: scan = 69; break;
      case VK_SCROLL: scan = 70; break;
      case VK_SUBTRACT: scan = 74; break;
      case VK_ADD: scan = 78; break;
      case VK_DECIMAL: scan = 83; break;
      case VK_F11: scan = 87; break;
      case VK_F12: scan = 88; break;
      // Some keys share a scan code and differ only by the extended flag: divide with the slash
      // key at 53, and Left with numpad 4 at 75.
      case VK_DIVIDE: scan = 53; ext = true; break;
      case VK_HOME: scan = 71; ext = true; break;
      case VK_UP: scan = 72; ext = true; break;
      case VK_PRIOR: scan = 73; ext = true; break;
      case VK_LEFT: scan = 75; ext = true; break;
      case VK_RIGHT: scan = 77; ext = true; break;
      case VK_END: scan = 79; ext = true; break;
      case VK_DOWN: scan = 80; ext = true; break;
      case VK_NEXT: scan = 81; ext = true; break;
      case VK_INSERT: scan = 82; ext = true; break;
      case VK_DELETE: scan = 83; ext = true; break;
      case VK_APPS: scan = 93; ext = true; break;
      default: break;
    }
  }
  // The caller may pass null when the flag does not matter. An unknown key gives scan code 0 and a
  // false flag.
  if (extended) *extended = ext;
  return scan;
}

DWORD cv_keyCharacter(UINT vk, const BYTE state[256]) {
  const bool shift = state[VK_SHIFT] & 0x80;
  const bool ctrl = state[VK_CONTROL] & 0x80;
  const bool alt = state[VK_MENU] & 0x80;
  const bool caps = state[VK_CAPITAL] & 0x01;
  // Ctrl without Alt turns letters into control codes, so Ctrl+C gives 3. With Alt held as well,
  // the key falls through to the ordinary characters below.
  if (ctrl && !alt) {
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    switch (vk) {
      case VK_OEM_4: return 27;
      case VK_OEM_5: return 28;
      case VK_OEM_6: return 29;
      case VK_RETURN: return 10;
      case VK_BACK: return 127;
      case VK_ESCAPE: return 27;
      case VK_SPACE: return ' ';
      case VK_TAB: return 0;
      default: return 0;
    }
  }
  // Shift and Caps Lock cancel each other for letters: either one alone gives a capital, both or
  // neither the small letter, 32 higher. Caps Lock has no effect on digits or punctuation.
  if (vk >= 'A' && vk <= 'Z') return shift != caps ? vk : vk + 32;
  // The string is indexed by digit, so it begins with the shifted 0; Shift+2 gives the @ sign.
  if (vk >= '0' && vk <= '9') return shift ? static_cast<DWORD>(")!@#$%^&*("[vk - '0']) : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  struct Pair {
    UINT vk;
    char plain, shifted;
  };
  static const Pair pairs[] = {
      {VK_SPACE, ' ', ' '},    {VK_OEM_1, ';', ':'},   {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},
      {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},   {VK_OEM_6, ']', '}'},   {VK_OEM_7, '\'', '"'},
      {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
      {VK_DIVIDE, '/', '/'},   {VK_RETURN, '\r', '\r'}, {VK_TAB, '\t', '\t'},   {VK_BACK, '\b', '\b'},
      {VK_ESCAPE, 27, 27},
  };
  // A key that is not in the table, such as an arrow or function key, has no character and gives
  // 0.
  for (const Pair& p : pairs) {
    if (p.vk == vk) return static_cast<unsigned char>(shift ? p.shifted : p.plain);
  }
  return 0;
}
