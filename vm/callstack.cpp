// The call stack seen from the language and from diagnostics: PCOUNT, PROCNAME,
// PROCLINE, __VMSTKLCOUNT, __VMPARLLIST, __VMVARLGET, __VMVARSLEN, the call trace and
// the cancel report.
//
// Frames are found by walking the stack: a frame's symbol item holds, once the frame is
// open, the stack index of its caller's frame. The bottom frame (slot 0) has no caller,
// and a walk also stops at a slot that holds no symbol item (native code may have
// pushed values below the first call).

#include <cstdio>
#include <string>

#include "vm/array.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/hooks.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmstate.h"

namespace {

// The frame that called the frame at index, or -1 at the bottom.
int32_t callerOf(int32_t frame) {
  if (frame <= 0) return -1;
  const int32_t caller = cv_stack.items[frame]->item.asSymbol.stackbase;
  if (caller < 0 || caller >= frame || !CV_IS_SYMBOL(cv_stack.items[caller])) return -1;
  return caller;
}

// The frame at a level counted from the caller of the running native function (level
// 0), or -1 when there are not that many frames. *callee receives the frame it called.
int32_t frameAtLevel(long level, int32_t* callee = nullptr) {
  if (level < 0 || !cv_stack.items) return -1;
  int32_t below = cv_stackBaseIndex();
  int32_t frame = callerOf(below);
  for (long i = 0; i < level && frame >= 0; ++i) {
    below = frame;
    frame = callerOf(frame);
  }
  if (callee) *callee = below;
  return frame;
}

const CvItem* frameSymbol(int32_t frame) { return cv_stack.items[frame]; }
const CvItem* frameSelf(int32_t frame) { return cv_stack.items[frame + 1]; }

// "CLASS:MESSAGE" for a method, the symbol's name otherwise.
std::string procedureName(int32_t frame) {
  const CvItem* symbol = frameSymbol(frame);
  const char* name = symbol->item.asSymbol.value ? symbol->item.asSymbol.value->name : "";
  const CvItem* self = frameSelf(frame);
  if (CV_IS_ARRAY(self)) {
    const char* cls = nullptr;
    if (cv_hooks.definingClassName) cls = cv_hooks.definingClassName(self, name);
    if (!cls && cv_hooks.className) cls = cv_hooks.className(self);
    return std::string(cls ? cls : "ARRAY") + ":" + name;
  }
  return name;
}

long levelParam() { return cv_param(1, ITEM_NUMERIC) ? cv_parnl(1) : 0; }

}  // namespace

CV_FUNC(PCOUNT) {
  const int32_t frame = frameAtLevel(0);
  cv_retni(frame >= 0 ? frameSymbol(frame)->item.asSymbol.paramcnt : 0);
}

CV_FUNC(PROCNAME) {
  const int32_t frame = frameAtLevel(levelParam());
  if (frame < 0) {
    cv_retc("");
    return;
  }
  const std::string name = procedureName(frame);
  cv_retclen(name.data(), static_cast<uint32_t>(name.size()));
}

CV_FUNC(PROCLINE) {
  const int32_t frame = frameAtLevel(levelParam());
  cv_retni(frame >= 0 ? frameSymbol(frame)->item.asSymbol.lineno : 0);
}

// Slots of the frame up to the frame it called, without its symbol and self slots.
CV_FUNC(__VMSTKLCOUNT) {
  int32_t callee = 0;
  const int32_t frame = frameAtLevel(levelParam(), &callee);
  cv_retni(frame >= 0 ? callee - frame - 2 : 0);
}

// The arguments passed to the frame, the values of references, a symbol as "[NAME]".
CV_FUNC(__VMPARLLIST) {
  const int32_t frame = frameAtLevel(levelParam());
  if (frame < 0) {
    cv_reta(0);
    return;
  }
  const uint16_t count = frameSymbol(frame)->item.asSymbol.paramcnt;
  cv_reta(count);
  CvItem* items = cv_stackReturn()->item.asArray.value->items;
  for (uint16_t i = 0; i < count; ++i) {
    const CvItem* arg = cv_itemUnRef(cv_stack.items[frame + 2 + i]);
    if (CV_IS_SYMBOL(arg)) {
      const std::string text = std::string("[") + arg->item.asSymbol.value->name + "]";
      cv_itemPutCL(&items[i], text.data(), static_cast<uint32_t>(text.size()));
    } else {
      cv_itemCopy(&items[i], arg);
    }
  }
}

// A copy of slot `local` of the frame (0 is its self item); NIL outside the frame.
CV_FUNC(__VMVARLGET) {
  int32_t callee = 0;
  const int32_t frame = frameAtLevel(cv_parnl(1), &callee);
  const long local = cv_parnl(2);
  if (frame < 0 || !cv_param(2, ITEM_NUMERIC) || local < 0 || local > callee - frame - 2) {
    cv_ret();
    return;
  }
  cv_itemReturn(cv_itemUnRef(cv_stack.items[frame + 1 + local]));
}

CV_FUNC(__VMVARSLEN) { cv_retnl(static_cast<long>(cv_arrayLen(cv_vmStatics()))); }

void cv_callTrace() {
  if (!cv_stack.items) return;
  char line[512];
  // Written in pieces of some kilobytes: a trace after a runaway recursion has hundreds
  // of thousands of lines.
  std::string text;
  for (int32_t frame = cv_stackBaseIndex(); frame >= 0; frame = callerOf(frame)) {
    const CvItem* symbol = frameSymbol(frame);
    if (!CV_IS_SYMBOL(symbol)) break;
    const char* name = symbol->item.asSymbol.value ? symbol->item.asSymbol.value->name : "";
    const CvItem* self = frameSelf(frame);
    if (CV_IS_ARRAY(self)) {
      const char* cls = cv_hooks.className ? cv_hooks.className(self) : nullptr;
      std::snprintf(line, sizeof line, "Called from %s:%s(%i)", cls ? cls : "ARRAY", name,
                    static_cast<int>(symbol->item.asSymbol.lineno));
    } else {
      std::snprintf(line, sizeof line, "Called from %s(%i)", name, static_cast<int>(symbol->item.asSymbol.lineno));
    }
    text += line;
    text += cv_vmLineEnd();
    if (text.size() >= 16384) {
      cv_vmErrorOutLen(text.data(), text.size());
      text.clear();
    }
  }
  if (!text.empty()) cv_vmErrorOutLen(text.data(), text.size());
}

void cv_vmRequestCancel() {
  if (!cv_stack.items) {
    cv_vmRequestQuit();
    return;
  }
  char line[512];
  int32_t frame = cv_stackBaseIndex();
  std::string text = cv_vmLineEnd();
  if (CV_IS_SYMBOL(frameSymbol(frame))) {
    std::snprintf(line, sizeof line, "Cancelled at: %s (%i)", procedureName(frame).c_str(),
                  static_cast<int>(frameSymbol(frame)->item.asSymbol.lineno));
    text += line;
    text += cv_vmLineEnd();
    for (frame = callerOf(frame); frame >= 0; frame = callerOf(frame)) {
      const std::string name = procedureName(frame);
      if (name.empty()) break;
      std::snprintf(line, sizeof line, " (%lu)", static_cast<unsigned long>(frameSymbol(frame)->item.asSymbol.lineno));
      text += name;
      text += line;
      text += cv_vmLineEnd();
    }
  }
  cv_vmErrorOutLen(text.data(), text.size());
  cv_vmRequestQuit();
}
