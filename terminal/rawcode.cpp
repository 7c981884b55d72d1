// The raw-code rules: a key record's character, scan code and modifiers, or a mouse
// record's buttons, give one raw code.

#include "terminal/keycodes.h"

namespace {

// Scan codes of the shift, control and lock keys.
bool lockScan(int s) {
  switch (s) {
    case 29: case 40: case 41: case 42: case 43: case 54: case 56: case 58: case 69: case 70: return true;
    default: return false;
  }
}

int keyCode(const CvInputRecord& r, int mask) {
  const int c = r.ch, s = r.scan;
  const uint16_t k = r.state;
  const bool enhanced = (k & CV_KS_ENHANCED) != 0;
  if (mask & CV_INKEY_RAW) {
    int code = r.vk + 256;
    if (enhanced) code += 512;
    if (k & CV_KS_SHIFT) code += 1024;
    if (k & CV_KS_LEFT_CTRL) code += 2048;
    if (k & CV_KS_RIGHT_CTRL) code += 4096;
    if (k & CV_KS_LEFT_ALT) code += 8192;
    if (k & CV_KS_RIGHT_ALT) code += 16384;
    return code;
  }
  if (c >= 128 && c != 224 && c != 240) return lockScan(s) ? 0 : c;
  const bool alt = (k & (CV_KS_LEFT_ALT | CV_KS_RIGHT_ALT)) != 0;
  const bool ctrl = (k & (CV_KS_LEFT_CTRL | CV_KS_RIGHT_CTRL)) != 0;
  const bool shift = (k & CV_KS_SHIFT) != 0;
  const bool character = c != 0 && c != 224 && c != 240;
  // AltGr (right Alt with left Ctrl) that produces a character is no Alt.
  const bool altGr = (k & CV_KS_RIGHT_ALT) && (k & CV_KS_LEFT_CTRL) && character;
  if (!alt && !enhanced) {
    if (character) return c;
    if (!shift && !ctrl) return s == 0 || lockScan(s) ? 0 : s + 256;
  }
  if (alt && !altGr) return s + (enhanced ? 1152 : 384);
  if (ctrl && (!character || enhanced)) return s + (enhanced ? 1280 : 512);
  if (shift && (!character || enhanced)) return s + (enhanced ? 1408 : 640);
  return s + (enhanced ? 1024 : 256);
}

int mouseCode(const CvInputRecord& r, int mask, CvMouseState& mouse) {
  mouse.row = r.row;
  mouse.col = r.col;
  if (r.flags & CV_ME_MOVED) return (mask & CV_INKEY_MOVE) ? CV_KEY_MOUSE_MOVE : 0;
  const bool dbl = (r.flags & CV_ME_DOUBLE) != 0;
  if (r.buttons & CV_MB_LEFT) {
    mouse.lastDown = CV_KEY_LDOWN;
    return (mask & CV_INKEY_LDOWN) ? (dbl ? CV_KEY_LDOUBLE : CV_KEY_LDOWN) : 0;
  }
  if (r.buttons & CV_MB_RIGHT) {
    mouse.lastDown = CV_KEY_RDOWN;
    return (mask & CV_INKEY_RDOWN) ? (dbl ? CV_KEY_RDOUBLE : CV_KEY_RDOWN) : 0;
  }
  // No button is down: the release of the button last pressed.
  const int last = mouse.lastDown;
  mouse.lastDown = 0;
  if (last == CV_KEY_LDOWN) return (mask & CV_INKEY_LUP) ? CV_KEY_LUP : 0;
  if (last == CV_KEY_RDOWN) return (mask & CV_INKEY_RUP) ? CV_KEY_RUP : 0;
  return 0;
}

}  // namespace

int cv_keyRawCode(const CvInputRecord& record, int mask, CvMouseState& mouse) {
  if (record.kind == CvInputRecord::Kind::Mouse) {
    // Mouse records count only for reads that ask for mouse events.
    if ((mask & ~(CV_INKEY_KEYBOARD | CV_INKEY_RAW)) == 0) return 0;
    return mouseCode(record, mask, mouse);
  }
  return keyCode(record, mask);
}
