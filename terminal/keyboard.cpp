// The key input and the raw key reader (cv_gtReadKey): bytes from standard input through
// the key decoder into input records, one record per read.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>

#include "terminal/gt.h"

namespace {

// Reads what standard input holds without waiting into the decoder.
void readAvailable() {
  if (cv_gt.keys == CvKeySource::None || cv_gt.keysEnded) return;
  uint8_t buffer[256];
  while (cv_gt.decoder.room() > 0) {
    if (cv_gt.keys == CvKeySource::Stream) {
      struct pollfd p{0, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return;
    }
    const size_t want = std::min(sizeof buffer, cv_gt.decoder.room());
    const ssize_t n = ::read(0, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) {
      // A terminal in raw mode answers 0 when nothing was typed; any other input has
      // reached its end, and no key can come from it any more.
      if (cv_gt.keys == CvKeySource::Stream) cv_gt.keysEnded = true;
      return;
    }
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) cv_gt.keysEnded = true;  // a hung-up terminal
      return;
    }
    cv_gt.decoder.feed(buffer, static_cast<size_t>(n), cv_gtNowMs());
    if (static_cast<size_t>(n) < want) return;
  }
}

bool waitInput(int ms) {
  struct pollfd p{0, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// Fills the record buffer from the decoder. A sequence split across reads is waited for
// up to its time-out.
void fillRecords() {
  cv_gt.recordCount = cv_gt.recordPos = 0;
  readAvailable();
  for (;;) {
    CvInputRecord record;
    while (cv_gt.recordCount < CV_INPUT_RECORDS && cv_gt.decoder.next(record, cv_gtNowMs()))
      cv_gt.records[cv_gt.recordCount++] = record;
    if (cv_gt.recordCount > 0 || !cv_gt.decoder.waiting() || cv_gt.keysEnded) break;
    const uint64_t now = cv_gtNowMs(), deadline = cv_gt.decoder.deadline();
    if (now < deadline) {
      if (waitInput(static_cast<int>(deadline - now))) readAvailable();
    }
    if (cv_gt.keysEnded) {
      // The end of the input completes what was left as typed keys.
      while (cv_gt.recordCount < CV_INPUT_RECORDS && cv_gt.decoder.next(record, UINT64_MAX))
        cv_gt.records[cv_gt.recordCount++] = record;
      break;
    }
  }
}

}  // namespace

void cv_keysOpen() {
  cv_gt.keysEnded = false;
  cv_gt.recordCount = cv_gt.recordPos = 0;
  cv_gt.decoder.clear();
  cv_gt.decoder.setUtf8(cv_gt.utf8);
  cv_gt.mouse = CvMouseState{};
  const bool open = ::fcntl(0, F_GETFD) != -1;
  const bool terminal = open && ::isatty(0);
  switch (cv_gt.mode) {
    case CvGtMode::Tty: cv_gt.keys = terminal ? CvKeySource::Terminal : open ? CvKeySource::Stream : CvKeySource::None; break;
    case CvGtMode::Stream: cv_gt.keys = open && !terminal ? CvKeySource::Stream : CvKeySource::None; break;
    case CvGtMode::Inert: cv_gt.keys = CvKeySource::None; break;
  }
}

void cv_keysClose() {
  cv_gt.keys = CvKeySource::None;
  cv_gt.decoder.clear();
  cv_gt.recordCount = cv_gt.recordPos = 0;
}

bool cv_keysCanArrive() {
  switch (cv_gt.keys) {
    case CvKeySource::Terminal:
    case CvKeySource::Stream: return !cv_gt.keysEnded || cv_gt.decoder.waiting();
    default: return false;
  }
}

bool cv_keysPending() {
  if (cv_gtBreakFlag || cv_gt.recordPos < cv_gt.recordCount || cv_gt.decoder.waiting()) return true;
  if (cv_gt.keys != CvKeySource::Terminal) return false;
  struct pollfd p{0, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

bool cv_keysWait(int ms) {
  if (!cv_keysCanArrive()) return false;
  if (cv_gt.decoder.waiting()) {
    const uint64_t now = cv_gtNowMs(), deadline = cv_gt.decoder.deadline();
    ms = deadline > now ? std::min<int>(ms, static_cast<int>(deadline - now)) : 0;
  }
  return waitInput(ms);
}

int cv_gtReadKey(int mask) {
  if (cv_gtBreakFlag) {
    cv_gtBreakFlag = 0;
    return CV_KEY_BREAK;
  }
  if (cv_gt.recordPos >= cv_gt.recordCount) fillRecords();
  if (cv_gt.recordPos >= cv_gt.recordCount) return 0;
  return cv_keyRawCode(cv_gt.records[cv_gt.recordPos++], mask, cv_gt.mouse);
}
