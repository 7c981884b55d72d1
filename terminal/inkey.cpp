// The type-ahead buffer, the keyboard poll, INKEY's wait and the idle step.
//
// The poll sits on no call path while nothing is typed: cv_hooks.pollKeyboard stays
// empty, and the SIGIO (a key arrived) and SIGINT (Ctrl+Break) handlers store the poll
// into it. The poll empties the hook first, then reads one record, and stores itself
// again while more input is pending, so a key that arrives in between is not missed
// and the calls run at full speed again once the keys are in the buffer.

#include <algorithm>
#include <vector>

#include "terminal/gt.h"
#include "vm/gc.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/vm.h"

namespace {

int32_t* s_ring = nullptr;  // setting 14's entries (16 when it is 0)
int s_ringSize = 0;
int s_read = 0, s_write = 0;
int s_single = 0;           // the one key kept when setting 14 is 0
int s_last = 0;
int s_mask = CV_INKEY_KEYBOARD;
bool s_reading = false;
bool s_debugRequest = false;

std::vector<CvItem*, CvXAllocator<CvItem*>> s_idle;
size_t s_idleNext = 0;
bool s_collect = false;     // a collection requested by the last round

constexpr int kIdleSleepMs = 20;
constexpr int kWaitMaskBits = CV_INKEY_MOVE | CV_INKEY_LDOWN | CV_INKEY_LUP | CV_INKEY_RDOWN | CV_INKEY_RUP |
                              CV_INKEY_KEYBOARD | CV_INKEY_RAW;

int bufferSize() { return cv_set.value[SETV_KEYBUFFERSIZE].number; }
bool setting(int n) { return cv_set.value[n].logical != 0; }

// The head of the buffer translated, dropping codes that give no key; 0 when empty.
int peek(int mask, bool take) {
  const int n = bufferSize();
  if (n > 0 && s_ring && n <= s_ringSize) {
    while (s_read != s_write) {
      const int key = cv_keyTranslate(s_ring[s_read], mask);
      if (key != 0 && !take) return key;
      s_read = (s_read + 1) % n;
      if (key != 0) return key;
    }
    return 0;
  }
  if (n == 0 && s_single) {
    const int key = cv_keyTranslate(s_single, mask);
    if (take || key == 0) s_single = 0;
    return key;
  }
  return 0;
}

// One round of waiting: an idle task, a requested collection, or a wait for key input.
void idleStep(int maxMs) {
  if (s_collect) {
    s_collect = false;
    cv_gcCollectAll();
    return;
  }
  if (s_idleNext < s_idle.size()) {
    CvItem* task = s_idle[s_idleNext++];
    cv_vmEvalBlock(task);
    return;
  }
  if (setting(SETV_IDLETASKREPEAT)) {
    s_idleNext = 0;
    s_collect = true;
  }
  // With nothing left to run the round still waits (for a key, at most 20 ms) rather
  // than spinning.
  cv_keysWait(std::min(maxMs, kIdleSleepMs));
}

}  // namespace

void cv_inkeyReset(bool reallocate) {
  s_read = s_write = 0;
  s_single = 0;
  if (!reallocate) return;
  if (s_ring) cv_xfree(s_ring);
  s_ring = nullptr;
  s_ringSize = 0;
  const int n = bufferSize();
  if (n < 0) return;
  s_ringSize = n == 0 ? 16 : n;
  s_ring = static_cast<int32_t*>(cv_xgrab(sizeof(int32_t) * static_cast<size_t>(s_ringSize)));
}

void cv_inkeyPut(int key) {
  if (key == 0) return;
  const int n = bufferSize();
  if (n > 0 && s_ring && n <= s_ringSize) {
    // The newest slot is overwritten once the buffer is full.
    s_ring[s_write] = key;
    const int next = (s_write + 1) % n;
    if (next != s_read) s_write = next;
  } else if (n == 0) {
    s_single = key;
  }
}

void cv_inkeyPoll() {
  if (bufferSize() == 0 && !s_reading) return;
  int key = cv_gtReadKey(s_mask);
  if (key == CV_KEY_BREAK && !setting(SETV_BREAKKEY)) key = 0;
  if (setting(SETV_BREAKKEY) && (key == CV_KEY_BREAK || key == 302 || key == 430)) {
    cv_vmRequestCancel();
    key = 3;
  }
  if (setting(SETV_DEBUGKEY) && (key == 288 || key == 416)) {
    s_debugRequest = true;
    key = 0;
  }
  cv_inkeyPut(key);
}

// The poll as a call sees it (cv_hooks.pollKeyboard).
void cv_inkeyPollHook() {
  cv_pollDisarm();
  if (!cv_gt.active) return;
  // Keys of a standard input that is no terminal are read by reads only; a break is
  // taken at once.
  if (cv_gt.keys != CvKeySource::Terminal && !cv_gtBreakFlag) return;
  if (bufferSize() == 0 && !s_reading) return;  // left for the next read
  cv_inkeyPoll();
  if (cv_keysPending()) cv_pollArm();
}

int cv_inkeyNext(int mask) {
  cv_inkeyPoll();
  return peek(mask, false);
}

int cv_inkeyGet(int mask) {
  cv_inkeyPoll();
  const int key = peek(mask, true);
  if (key != 0) s_last = key;
  return key;
}

int cv_inkeyTranslate(int raw, int mask) { return cv_keyTranslate(raw, mask); }
int cv_inkeyLast() { return s_last; }
bool cv_inkeyDebugRequested() { return s_debugRequest; }

int cv_inkey(bool wait, double seconds, int mask) {
  s_mask = mask;
  s_reading = true;
  cv_gtFlush();
  if (cv_gtTty() && (mask & (CV_INKEY_MOVE | CV_INKEY_LDOWN | CV_INKEY_LUP | CV_INKEY_RDOWN | CV_INKEY_RUP)))
    cv_ttyMouse(mask & CV_INKEY_MOVE ? 2 : 1);
  if (wait) {
    s_idleNext = 0;
    const double ms = seconds * 1000.0;
    if (ms >= 1.0) {
      const uint64_t end = cv_gtNowMs() + static_cast<uint64_t>(std::min(ms, 1e15));
      while (cv_inkeyNext(mask) == 0 && cv_vmRequestQuery() == 0 && cv_keysCanArrive()) {
        const uint64_t now = cv_gtNowMs();
        if (now >= end) break;
        idleStep(static_cast<int>(std::min<uint64_t>(end - now, kIdleSleepMs)));
        cv_gtFlush();
      }
    } else if (mask & kWaitMaskBits) {
      while (cv_inkeyNext(mask) == 0 && cv_vmRequestQuery() == 0 && cv_keysCanArrive()) {
        idleStep(kIdleSleepMs);
        cv_gtFlush();
      }
    }
  }
  const int key = cv_inkeyGet(mask);
  s_reading = false;
  s_mask = cv_set.value[SETV_INKEYEVENTS].number;
  if (cv_gtTty()) cv_ttyMouse(0);
  return key;
}

void cv_idleAdd(const CvItem* block) { s_idle.push_back(cv_itemNew(block)); }

void cv_idleRelease() {
  for (CvItem* task : s_idle) cv_itemRelease(task);
  s_idle.clear();
  s_idle.shrink_to_fit();
  s_idleNext = 0;
  s_collect = false;
}
