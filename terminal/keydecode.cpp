// The key decoder.

#include "terminal/keydecode.h"

#include <cstring>

#include "terminal/cp437.h"

namespace {

// Scan code and virtual key of each printable ASCII character on a US layout, and
// whether Shift is held to type it.
struct KeyOf {
  uint8_t scan, vk;
  bool shift;
};

KeyOf printableKey(uint8_t c) {
  static constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return {kLetterScan[c - 'a'], static_cast<uint8_t>('A' + (c - 'a')), false};
  if (c >= 'A' && c <= 'Z') return {kLetterScan[c - 'A'], c, true};
  // The scan codes run from 2 for the key 1 to 10 for the key 9. The key 0 comes after 9 with scan
  // code 11, so it needs its own case.
  if (c >= '1' && c <= '9') return {static_cast<uint8_t>(2 + (c - '1')), c, false};
  switch (c) {
    case '0': return {11, '0', false};
    case '!': return {2, '1', true};
    case '@': return {3, '2', true};
    case '#': return {4, '3', true};
    case '$': return {5, '4', true};
    case '%': return {6, '5', true};
    case '^': return {7, '6', true};
    case '&': return {8, '7', true};
    case '*': return {9, '8', true};
    case '(': return {10, '9', true};
    case ')': return {11, '0', true};
    case '-': return {12, 189, false};
    case '_': return {12, 189, true};
    case '=': return {13, 187, false};
    case '+': return {13, 187, true};
    case '[': return {26, 219, false};
    case '{': return {26, 219, true};
    case ']': return {27, 221, false};
    case '}': return {27, 221, true};
    case ';': return {39, 186, false};
    case ':': return {39, 186, true};
    case '\'': return {40, 222, false};
    case '"': return {40, 222, true};
    case '`': return {41, 192, false};
    case '~': return {41, 192, true};
    case '\\': return {43, 220, false};
    case '|': return {43, 220, true};
    case ',': return {51, 188, false};
    case '<': return {51, 188, true};
    case '.': return {52, 190, false};
    case '>': return {52, 190, true};
    case '/': return {53, 191, false};
    case '?': return {53, 191, true};
    default: return {57, 32, false};  // space
  }
}

CvInputRecord key(uint8_t ch, uint8_t scan, uint8_t vk, uint16_t state) {
  CvInputRecord r;
  r.ch = ch;
  r.scan = scan;
  r.vk = vk;
  r.state = state;
  return r;
}

// The modifier parameter of a sequence: m - 1 = Shift 1 + Alt 2 + Ctrl 4.
uint16_t modifiers(int m) {
  // 0 stands for a missing parameter and 1 for no modifier held, so both give no bits. 6 leaves 5,
  // which is 1 + 4: Shift and Ctrl. Bits above 4 are ignored.
  if (m < 2) return 0;
  const int bits = m - 1;
  uint16_t state = 0;
  if (bits & 1) state |= CV_KS_SHIFT;
  if (bits & 2) state |= CV_KS_LEFT_ALT;
  if (bits & 4) state |= CV_KS_LEFT_CTRL;
  return state;
}

// Cursor-block keys by their final letter (A B C D H F), and function keys F1-F12.
bool cursorKey(uint8_t final, uint16_t state, CvInputRecord& out) {
  uint8_t scan, vk;
  switch (final) {
    case 'A': scan = 72; vk = 38; break;
    case 'B': scan = 80; vk = 40; break;
    case 'C': scan = 77; vk = 39; break;
    case 'D': scan = 75; vk = 37; break;
    case 'H': scan = 71; vk = 36; break;
    case 'F': scan = 79; vk = 35; break;
    default: return false;
  }
  // The enhanced bit makes keyCode use its grey-key offsets: Ctrl+Right has scan code 77 and gives
  // 77 + 1280 = 1357, which cv_keyTranslate turns into 2.
  out = key(0, scan, vk, static_cast<uint16_t>(state | CV_KS_ENHANCED));
  return true;
}

// n must be 1 to 12, which the callers ensure before the call. F1 to F10 have the scan codes 59 to
// 68, while F11 and F12 jump to 87 and 88. The virtual keys run without a gap from 112 to 123.
CvInputRecord functionKey(int n, uint16_t state) {
  const uint8_t scan = n <= 10 ? static_cast<uint8_t>(58 + n) : static_cast<uint8_t>(n == 11 ? 87 : 88);
  return key(0, scan, static_cast<uint8_t>(111 + n), state);
}

}  // namespace

CvInputRecord cv_keyRecordOfByte(uint8_t b) {
  // These bytes must be taken before the test for Ctrl with a letter below: 8, 9, 10 and 13 lie
  // inside 1 to 26 and would otherwise come out as Ctrl+H, Ctrl+I, Ctrl+J and Ctrl+M.
  switch (b) {
    case 0x0D: return key(13, 28, 13, 0);
    case 0x0A: return key(10, 28, 13, CV_KS_LEFT_CTRL);
    case 0x09: return key(9, 15, 9, 0);
    case 0x08:
    case 0x7F: return key(8, 14, 8, 0);
    case 0x00: return key(0, 3, '2', CV_KS_LEFT_CTRL);
    case 0x1C: return key(28, 43, 220, CV_KS_LEFT_CTRL);
    case 0x1D: return key(29, 27, 221, CV_KS_LEFT_CTRL);
    case 0x1E: return key(30, 7, '6', CV_KS_LEFT_CTRL | CV_KS_SHIFT);
    case 0x1F: return key(31, 12, 189, CV_KS_LEFT_CTRL | CV_KS_SHIFT);
    default: break;
  }
  if (b >= 0x01 && b <= 0x1A) {
    const KeyOf k = printableKey(static_cast<uint8_t>('a' + b - 1));
    return key(b, k.scan, k.vk, CV_KS_LEFT_CTRL);
  }
  const KeyOf k = printableKey(b);
  return key(b, k.scan, k.vk, k.shift ? CV_KS_SHIFT : 0);
}

void CvKeyDecoder::feed(const uint8_t* bytes, size_t count, uint64_t nowMs) {
  // Bytes beyond the free room are not stored and the caller gets no count back, so one that must
  // keep all input asks room() first.
  if (count > room()) count = room();
  if (count == 0) return;
  // Only bytes that enter an empty buffer set the time; those that join a waiting sequence do not
  // extend its deadline.
  if (length_ == 0) since_ = nowMs;
  std::memcpy(bytes_ + length_, bytes, count);
  length_ += count;
}

void CvKeyDecoder::clear() {
  // The mouse buttons held, the last press and the UTF-8 setting survive a clear.
  length_ = 0;
  discarding_ = false;
}

void CvKeyDecoder::drop(size_t count) {
  if (count >= length_) {
    length_ = 0;
    return;
  }
  std::memmove(bytes_, bytes_ + count, length_ - count);
  length_ -= count;
}

// Works through the buffer until one record is ready. Each round either returns or drops at least
// one byte, so the loop ends; swallowed sequences are passed over without the caller seeing them.
// False means that the buffer is empty or that its bytes wait for more, which waiting() tells
// apart.
bool CvKeyDecoder::next(CvInputRecord& out, uint64_t nowMs) {
  while (length_ > 0) {
    if (discarding_) {
      size_t i = 0;
      while (i < length_ && !(bytes_[i] >= 0x40 && bytes_[i] <= 0x7E)) ++i;
      // A final byte ends the discarding and is dropped with the rest. Without one the whole
      // buffer goes and the flag stays set for the bytes of the next feed.
      discarding_ = i == length_;
      drop(discarding_ ? length_ : i + 1);
      continue;
    }
    size_t used = 0;
    Parse r = parse(bytes_, length_, false, out, used, nowMs);
    if (r == Parse::Incomplete) {
      if (nowMs < deadline()) return false;
      // With force set no branch returns Incomplete, so used is set and the loop moves on.
      r = parse(bytes_, length_, true, out, used, nowMs);
    }
    drop(used);
    // The arrival time of the bytes left over is not kept, so they get a full timeout from now.
    if (length_ > 0) since_ = nowMs;
    if (r == Parse::Record) return true;
  }
  return false;
}

CvKeyDecoder::Parse CvKeyDecoder::parse(const uint8_t* p, size_t n, bool force, CvInputRecord& out, size_t& used,
                                        uint64_t nowMs) {
  const uint8_t b = p[0];
  if (b == 0x1B) {
    if (n == 1) {
      if (!force) return Parse::Incomplete;
      out = key(27, 1, 27, 0);
      used = 1;
      return Parse::Record;
    }
    if (p[1] == '[') return parseCsi(p, n, force, out, used, nowMs);
    if (p[1] == 'O') return parseSs3(p, n, force, out, used);
    // Alt and the key that follows.
    size_t inner = 0;
    // The recursion lets Alt go with whole sequences too: ESC ESC [ A is Alt+Up. When the inner
    // part is incomplete, the ESC stays in the buffer and is parsed again together with it.
    const Parse r = parse(p + 1, n - 1, force, out, inner, nowMs);
    if (r == Parse::Incomplete) return r;
    used = inner + 1;
    if (r == Parse::Record) {
      // A mouse report carries its own Alt bit, so an ESC before it is consumed without effect.
      if (out.kind != CvInputRecord::Kind::Key) return Parse::Record;
      out.state |= CV_KS_LEFT_ALT;
    }
    return r;
  }
  if (b >= 0x80) {
    if (utf8_) return parseUtf8(p, n, force, out, used);
    out = key(b, 0, 0, 0);
    used = 1;
    return Parse::Record;
  }
  out = cv_keyRecordOfByte(b);
  used = 1;
  return Parse::Record;
}

CvKeyDecoder::Parse CvKeyDecoder::parseUtf8(const uint8_t* p, size_t n, bool force, CvInputRecord& out,
                                            size_t& used) {
  const uint8_t b = p[0];
  // C0, C1 and F5 upwards never begin a valid character, nor does a continuation byte without its
  // lead; such a byte is dropped alone.
  const size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (length == 0) {
    used = 1;
    return Parse::Swallowed;
  }
  // Keeps the 5, 4 or 3 payload bits of the lead byte for the lengths 2, 3 and 4. C3 A9 starts
  // with 3 and ends as 3 * 64 + 41 = 233.
  char32_t code = b & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= n) {
      if (!force) return Parse::Incomplete;
      used = n;
      return Parse::Swallowed;
    }
    if ((p[i] & 0xC0) != 0x80) {
      // The byte that breaks the character off stays in the buffer, since it may begin a key or
      // sequence of its own.
      used = i;
      return Parse::Swallowed;
    }
    code = (code << 6) | (p[i] & 0x3F);
  }
  used = length;
  const int byte = cv_cp437FromUnicode(code);
  if (byte < 128) return Parse::Swallowed;  // CP437 has no such character
  out = key(static_cast<uint8_t>(byte), 0, 0, 0);
  return Parse::Record;
}

CvKeyDecoder::Parse CvKeyDecoder::parseSs3(const uint8_t* p, size_t n, bool force, CvInputRecord& out,
                                           size_t& used) {
  // ESC O [modifier] final
  size_t i = 2;
  int m = 0;
  while (i < n && p[i] >= '0' && p[i] <= '9' && i < 6) m = m * 10 + (p[i++] - '0');
  if (i >= n) {
    if (!force) return Parse::Incomplete;
    if (n == 2) {  // ESC O alone: Alt and Shift+O
      out = cv_keyRecordOfByte('O');
      out.state |= CV_KS_LEFT_ALT;
      used = 2;
      return Parse::Record;
    }
    used = n;
    return Parse::Swallowed;
  }
  used = i + 1;
  const uint8_t final = p[i];
  const uint16_t state = modifiers(m);
  if (cursorKey(final, state, out)) return Parse::Record;
  if (final >= 'P' && final <= 'S') {
    out = functionKey(final - 'P' + 1, state);
    return Parse::Record;
  }
  if (final == 'M') {  // the keypad's Enter
    out = key(13, 28, 13, static_cast<uint16_t>(state | CV_KS_ENHANCED));
    return Parse::Record;
  }
  if (final >= 'j' && final <= 'y') {  // keypad characters in application mode
    static constexpr char kKeypad[] = "*+,-./0123456789";
    out = cv_keyRecordOfByte(static_cast<uint8_t>(kKeypad[final - 'j']));
    return Parse::Record;
  }
  return Parse::Swallowed;
}

CvKeyDecoder::Parse CvKeyDecoder::parseCsi(const uint8_t* p, size_t n, bool force, CvInputRecord& out, size_t& used,
                                           uint64_t nowMs) {
  if (n == 2) {
    if (!force) return Parse::Incomplete;
    out = cv_keyRecordOfByte('[');  // ESC [ alone: Alt+[
    out.state |= CV_KS_LEFT_ALT;
    used = 2;
    return Parse::Record;
  }
  // The Linux console's F1-F5: ESC [ [ A..E
  if (p[2] == '[') {
    if (n < 4) {
      if (!force) return Parse::Incomplete;
      used = n;
      return Parse::Swallowed;
    }
    used = 4;
    if (p[3] >= 'A' && p[3] <= 'E') {
      out = functionKey(p[3] - 'A' + 1, 0);
      return Parse::Record;
    }
    return Parse::Swallowed;
  }
  // Parameter bytes, intermediate bytes, one final byte.
  size_t i = 2;
  while (i < n && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
  while (i < n && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
  if (i >= n) {
    if (i >= CV_SEQ_MAX) {
      discarding_ = true;  // too long: dropped, up to its final byte
      used = n;
      return Parse::Swallowed;
    }
    if (!force) return Parse::Incomplete;
    used = n;
    return Parse::Swallowed;
  }
  used = i + 1;
  const uint8_t final = p[i];
  if (used > CV_SEQ_MAX || final < 0x40 || final > 0x7E) return Parse::Swallowed;

  // X10 mouse report (ESC [ M and three bytes) from terminals without SGR reports.
  if (final == 'M' && i == 2) {
    if (n < 6) {
      if (!force) return Parse::Incomplete;
      used = n;
      return Parse::Swallowed;
    }
    used = 6;
    return Parse::Swallowed;
  }

  const bool sgrMouse = p[2] == '<';
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  bool any = false;
  for (size_t k = sgrMouse ? 3 : 2; k < i; ++k) {
    const uint8_t c = p[k];
    if (c >= '0' && c <= '9') {
      // The limit keeps a number at 999999 or less, so a long run of digits cannot overflow the
      // int. Parameters from the fifth on are counted but not stored.
      if (count < 4 && params[count] < 100000) params[count] = params[count] * 10 + (c - '0');
      any = true;
    } else if (c == ';') {
      ++count;
      any = true;
    } else {
      return Parse::Swallowed;  // private or intermediate bytes: a report we do not read
    }
  }
  // Up to here count holds the number of separators, one less than the parameters. 1;5 ends with
  // count 2, and an empty list stays at 0.
  if (any) ++count;
  if (sgrMouse) {
    if ((final != 'M' && final != 'm') || count < 3) return Parse::Swallowed;
    return mouse(params[0], params[1], params[2], final == 'm', out, nowMs) ? Parse::Record : Parse::Swallowed;
  }
  const uint16_t state = modifiers(count >= 2 ? params[1] : 0);
  if (cursorKey(final, state, out)) return Parse::Record;
  if (final >= 'P' && final <= 'S') {
    out = functionKey(final - 'P' + 1, state);
    return Parse::Record;
  }
  if (final == 'Z') {
    // Shift+Tab. With character 0, keyCode returns 15 + 640 = 655, which translates to 271; with
    // character 9 it would return 9, the same as Tab alone.
    out = key(0, 15, 9, CV_KS_SHIFT);
    return Parse::Record;
  }
  if (final != '~' || count == 0) return Parse::Swallowed;
  // The numbers of the function keys skip 16 and 22, so the amount taken off grows by one after
  // each gap: 15 is F5, 17 is F6, 21 is F10 and 23 is F11.
  switch (params[0]) {
    case 1:
    case 7: cursorKey('H', state, out); return Parse::Record;
    case 4:
    case 8: cursorKey('F', state, out); return Parse::Record;
    case 2: out = key(0, 82, 45, static_cast<uint16_t>(state | CV_KS_ENHANCED)); return Parse::Record;
    case 3: out = key(0, 83, 46, static_cast<uint16_t>(state | CV_KS_ENHANCED)); return Parse::Record;
    case 5: out = key(0, 73, 33, static_cast<uint16_t>(state | CV_KS_ENHANCED)); return Parse::Record;
    case 6: out = key(0, 81, 34, static_cast<uint16_t>(state | CV_KS_ENHANCED)); return Parse::Record;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: out = functionKey(params[0] - 10, state); return Parse::Record;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: out = functionKey(params[0] - 11, state); return Parse::Record;
    case 23:
    case 24: out = functionKey(params[0] - 12, state); return Parse::Record;
    default: return Parse::Swallowed;
  }
}

bool CvKeyDecoder::mouse(int button, int x, int y, bool release, CvInputRecord& out, uint64_t nowMs) {
  if (button & 64) return false;  // the wheel
  CvInputRecord r;
  r.kind = CvInputRecord::Kind::Mouse;
  r.row = static_cast<int16_t>(y > 0 ? y - 1 : 0);
  r.col = static_cast<int16_t>(x > 0 ? x - 1 : 0);
  if (button & 4) r.state |= CV_KS_SHIFT;
  if (button & 8) r.state |= CV_KS_LEFT_ALT;
  if (button & 16) r.state |= CV_KS_LEFT_CTRL;
  if (button & 32) {
    r.flags = CV_ME_MOVED;
  } else {
    const int which = button & 3;
    if (which == 1) return false;  // the middle button is not reported
    const uint8_t bit = which == 0 ? CV_MB_LEFT : which == 2 ? CV_MB_RIGHT : 0;
    if (release || which == 3) {
      // The value 3 names no button, so bit is 0 and all buttons count as released.
      buttons_ &= static_cast<uint8_t>(bit ? ~bit : 0);
    } else {
      buttons_ |= bit;
      // A second press of the same button on the same cell in time is a double click.
      if (which == lastButton_ && x == lastX_ && y == lastY_ && nowMs - lastPressMs_ <= CV_DOUBLE_CLICK_MS) {
        r.flags = CV_ME_DOUBLE;
        // Forgetting the press makes a third quick click a new single one, not a second double
        // click.
        lastButton_ = -1;
      } else {
        lastButton_ = which;
        lastX_ = x;
        lastY_ = y;
        lastPressMs_ = nowMs;
      }
    }
  }
  // This is the state after the event. Once the last button is up it is 0, which mouseCode reads
  // as the release of the button last pressed.
  r.buttons = buttons_;
  out = r;
  return true;
}
