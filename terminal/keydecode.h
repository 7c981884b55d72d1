// The key decoder: bytes from the terminal to input records.
//
// Printable ASCII and control bytes map onto a US layout's keys; ESC starts an escape
// sequence (cursor and function keys with their modifiers, SGR mouse reports), or is
// the Esc key when nothing follows within CV_ESC_TIMEOUT_MS, or Alt with the key that
// follows. UTF-8 characters become their CP437 byte with scan code 0 (none is dropped,
// whatever the layout); characters CP437 lacks are dropped. Unknown sequences are
// swallowed whole, never delivered as loose characters; a sequence longer than
// CV_SEQ_MAX bytes is dropped whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/keyrecord.h"

constexpr uint64_t CV_ESC_TIMEOUT_MS = 50;
constexpr size_t CV_SEQ_MAX = 32;
constexpr uint64_t CV_DOUBLE_CLICK_MS = 500;

class CvKeyDecoder {
 public:
  static constexpr size_t kCapacity = 512;

  void setUtf8(bool utf8) { utf8_ = utf8; }
  // Room for further bytes (feed takes at most this many).
  size_t room() const { return kCapacity - length_; }
  // Adds bytes that arrived at nowMs (milliseconds on a monotonic clock).
  void feed(const uint8_t* bytes, size_t count, uint64_t nowMs);
  // The next complete record. Bytes that wait for the rest of a sequence are taken as
  // typed keys once nowMs is CV_ESC_TIMEOUT_MS past their arrival.
  bool next(CvInputRecord& out, uint64_t nowMs);
  // Bytes are held that wait for more; they time out at deadline().
  bool waiting() const { return length_ > 0; }
  uint64_t deadline() const { return since_ + CV_ESC_TIMEOUT_MS; }
  void clear();

 private:
  enum class Parse { Record, Swallowed, Incomplete };
  Parse parse(const uint8_t* p, size_t n, bool force, CvInputRecord& out, size_t& used, uint64_t nowMs);
  Parse parseCsi(const uint8_t* p, size_t n, bool force, CvInputRecord& out, size_t& used, uint64_t nowMs);
  Parse parseSs3(const uint8_t* p, size_t n, bool force, CvInputRecord& out, size_t& used);
  Parse parseUtf8(const uint8_t* p, size_t n, bool force, CvInputRecord& out, size_t& used);
  bool mouse(int button, int x, int y, bool release, CvInputRecord& out, uint64_t nowMs);
  void drop(size_t count);

  uint8_t bytes_[kCapacity];
  size_t length_ = 0;
  uint64_t since_ = 0;       // arrival of the oldest byte held
  bool discarding_ = false;  // inside an over-long sequence: dropped up to its final byte
  bool utf8_ = true;
  uint8_t buttons_ = 0;      // mouse buttons held
  int lastButton_ = -1;      // the last press, for double clicks
  int lastX_ = -1, lastY_ = -1;
  uint64_t lastPressMs_ = 0;
};

// The record of one printable ASCII character or control byte (no ESC), as typed.
CvInputRecord cv_keyRecordOfByte(uint8_t byte);
