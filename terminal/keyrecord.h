// Input records: what the key decoder makes of the terminal's bytes, in the shape of a
// console's key and mouse records, so that the raw-code rules work on them unchanged.
#pragma once

#include <cstdint>

// Control-key state bits of a record.
enum : uint16_t {
  CV_KS_RIGHT_ALT = 0x0001,
  CV_KS_LEFT_ALT = 0x0002,
  CV_KS_RIGHT_CTRL = 0x0004,
  CV_KS_LEFT_CTRL = 0x0008,
  CV_KS_SHIFT = 0x0010,
  CV_KS_ENHANCED = 0x0100,  // a grey key (cursor block, Ins/Del/Home/End/PgUp/PgDn)
};

// Mouse button state and event flags.
enum : uint8_t {
  CV_MB_LEFT = 0x01,
  CV_MB_RIGHT = 0x02,
  CV_ME_MOVED = 0x01,
  CV_ME_DOUBLE = 0x02,
};

struct CvInputRecord {
  enum class Kind : uint8_t { Key, Mouse } kind = Kind::Key;
  uint8_t ch = 0;      // character, 0 for none
  uint8_t scan = 0;    // scan code of the key (US layout)
  uint8_t vk = 0;      // virtual-key code
  uint16_t state = 0;  // CV_KS_* bits
  int16_t row = 0, col = 0;  // mouse: the cell
  uint8_t buttons = 0;       // mouse: CV_MB_* held after the event
  uint8_t flags = 0;         // mouse: CV_ME_*
};
