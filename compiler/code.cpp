// Jump relaxation: every jump starts in its shortest form and grows until its distance
// fits; growing only ever lengthens distances, so the loop ends.

#include "compiler/code.h"

#include <algorithm>

#include "vm/pcode.h"

namespace cvc {

namespace {

// Bytes that follow the opcode: one, two or three for forms 0, 1 and 2. The sequence jumps have a
// single layout with a three-byte offset, so the form stored for them plays no part here.
int operandBytes(JumpKind kind, int form) {
  if (kind == JumpKind::SeqBegin || kind == JumpKind::SeqEnd) return 3;
  return form + 1;
}

bool fits(long d, int form) {
  switch (form) {
    case 0: return d >= -128 && d <= 127;
    case 1: return d >= -32768 && d <= 32767;
    default: return d >= -8388608 && d <= 8388607;
  }
}

uint8_t opcodeOf(JumpKind kind, int form) {
  switch (kind) {
    case JumpKind::Always: return static_cast<uint8_t>(OP_JUMPNEAR + form);
    case JumpKind::IfFalse: return static_cast<uint8_t>(OP_JUMPFALSENEAR + form);
    case JumpKind::IfTrue: return static_cast<uint8_t>(OP_JUMPTRUENEAR + form);
    case JumpKind::SeqBegin: return OP_SEQBEGIN;
    case JumpKind::SeqEnd: return OP_SEQEND;
  }
  return OP_NOOP;
}

}  // namespace

bool Code::finish(std::vector<uint8_t>& out) const {
  std::vector<Jump> jumps = jumps_;
  std::vector<long> prefix(jumps.size() + 1, 0);  // operand bytes of the jumps before i
  auto recompute = [&]() {
    for (size_t i = 0; i < jumps.size(); ++i) prefix[i + 1] = prefix[i] + operandBytes(jumps[i].kind, jumps[i].form);
  };
  // Turns a raw offset into its offset in the finished code by adding the operand bytes of the
  // jumps before it. A label placed exactly on a jump maps to that jump's opcode, since
  // lower_bound counts just the jumps with a smaller pos. The search needs rising pos values,
  // which holds because jump() appends at the current end.
  auto finalPos = [&](size_t raw) {
    // jumps whose opcode lies before raw
    size_t k = static_cast<size_t>(std::lower_bound(jumps.begin(), jumps.end(), raw,
                                                    [](const Jump& j, size_t r) { return j.pos < r; }) -
                                   jumps.begin());
    return static_cast<long>(raw) + prefix[k];
  };
  bool ok = true;
  for (bool changed = true; changed;) {
    changed = false;
    recompute();
    for (size_t i = 0; i < jumps.size(); ++i) {
      Jump& j = jumps[i];
      long from = static_cast<long>(j.pos) + prefix[i];
      long to = finalPos(labels_[j.label]);
      if (j.kind == JumpKind::SeqBegin || j.kind == JumpKind::SeqEnd) continue;
      if (!fits(to - from, j.form)) {
        // A distance too long even for form 2 leaves changed alone, so the loop still ends; the
        // writing pass below then returns false for it.
        if (j.form < 2) {
          ++j.form;
          changed = true;
        }
      }
    }
  }
  recompute();
  out.clear();
  out.reserve(raw_.size() + static_cast<size_t>(prefix.back()));
  size_t next = 0;
  for (size_t i = 0; i < raw_.size(); ++i) {
    if (next < jumps.size() && jumps[next].pos == i) {
      const Jump& j = jumps[next];
      // A lone jump at raw 0 to a label at raw 3, in form 0, has from 0 and target 3 + 1 operand
      // byte = 4, so it is written as the opcode and the byte 4.
      long from = static_cast<long>(j.pos) + prefix[next];
      long d = finalPos(labels_[j.label]) - from;
      int form = (j.kind == JumpKind::SeqBegin || j.kind == JumpKind::SeqEnd) ? 2 : j.form;
      if (!fits(d, form)) ok = false;
      out.push_back(opcodeOf(j.kind, j.form));
      for (int b = 0; b <= form; ++b) out.push_back(static_cast<uint8_t>(static_cast<unsigned long>(d) >> (8 * b)));
      ++next;
      continue;
    }
    out.push_back(raw_[i]);
  }
  return ok;
}

}  // namespace cvc
