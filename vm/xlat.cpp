// The translator: finds the instruction groups of a function's pcode that a fused
// instruction can run, and makes the copy and the records (see vm/xlat.h).

#include "vm/xlat.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vm/fused.h"
#include "vm/pcode.h"
#include "vm/vm.h"

const CvXRec* cv_xrecs = nullptr;

namespace {

constexpr uint32_t kMaxRecords = 0xFFFFFF;  // the u24 record number

// The record arrays: the live one and every one it replaced (kept, see vm/xlat.h).
struct RecordStore {
  std::vector<std::unique_ptr<CvXRec[]>> arrays;
  uint32_t count = 0;
  uint32_t capacity = 0;

  uint32_t add(const CvXRec& rec) {
    if (count == capacity) {
      const uint32_t grown = capacity ? capacity * 2 : 1024;
      auto array = std::make_unique<CvXRec[]>(grown);
      if (count) std::memcpy(static_cast<void*>(array.get()), arrays.back().get(), sizeof(CvXRec) * count);
      cv_xrecs = array.get();
      arrays.push_back(std::move(array));
      capacity = grown;
    }
    arrays.back()[count] = rec;
    return count++;
  }
};

RecordStore& records() {
  static RecordStore store;
  return store;
}

// Copies made so far, by the original pcode they translate.
std::unordered_map<const uint8_t*, std::unique_ptr<uint8_t[]>>& copies() {
  static std::unordered_map<const uint8_t*, std::unique_ptr<uint8_t[]>> map;
  return map;
}

struct Ins {
  uint32_t off;
  uint32_t len;
  uint8_t op;
};

// The instructions in order, block bodies included; false for pcode this translator
// does not know how to walk.
bool decode(const uint8_t* pcode, uint32_t length, std::vector<Ins>& out) {
  uint32_t off = 0;
  while (off < length) {
    const uint8_t* pc = pcode + off;
    const uint8_t op = pc[0];
    if (op >= CV_OPCODE_COUNT) return false;
    const uint32_t len = cv_pcodeStepLength(pc);
    if (len == 0 || off + len > length) return false;
    out.push_back({off, len, op});
    off += len;
  }
  return true;
}

// The offset a jump-like instruction can continue at, other than the next instruction.
bool jumpTarget(const uint8_t* pcode, const Ins& ins, int64_t* target) {
  const uint8_t* pc = pcode + ins.off;
  switch (ins.op) {
    case OP_JUMPNEAR: case OP_JUMPFALSENEAR: case OP_JUMPTRUENEAR:
      *target = ins.off + static_cast<int8_t>(pc[1]);
      return true;
    case OP_JUMP: case OP_JUMPFALSE: case OP_JUMPTRUE:
      *target = ins.off + cv_pcS16(pc + 1);
      return true;
    case OP_JUMPFAR: case OP_JUMPFALSEFAR: case OP_JUMPTRUEFAR: case OP_SEQBEGIN: case OP_SEQEND:
      *target = ins.off + cv_pcS24(pc + 1);
      return true;
    default:
      return false;
  }
}

bool isJump(uint8_t op) { return op == OP_JUMPNEAR || op == OP_JUMP || op == OP_JUMPFAR; }
bool isJumpFalse(uint8_t op) { return op == OP_JUMPFALSENEAR || op == OP_JUMPFALSE || op == OP_JUMPFALSEFAR; }
bool isJumpTrue(uint8_t op) { return op == OP_JUMPTRUENEAR || op == OP_JUMPTRUE || op == OP_JUMPTRUEFAR; }

CvXOp binaryOp(uint8_t op) {
  switch (op) {
    case OP_PLUS: return CvXOp::Plus;
    case OP_MINUS: return CvXOp::Minus;
    case OP_MULT: return CvXOp::Mult;
    case OP_MODULUS: return CvXOp::Mod;
    case OP_EQUAL: return CvXOp::Equal;
    case OP_EXACTLYEQUAL: return CvXOp::ExactlyEqual;
    case OP_NOTEQUAL: return CvXOp::NotEqual;
    case OP_LESS: return CvXOp::Less;
    case OP_LESSEQUAL: return CvXOp::LessEqual;
    case OP_GREATER: return CvXOp::Greater;
    case OP_GREATEREQUAL: return CvXOp::GreaterEqual;
    default: return CvXOp::None;
  }
}

bool isComparison(CvXOp op) { return op >= CvXOp::Equal; }

class Translator {
 public:
  Translator(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, std::vector<Ins>& ins)
      : pcode_(pcode), length_(length), symbols_(symbols), ins_(ins) {}

  const uint8_t* pcode_;
  int64_t length_;
  CvSymbol* symbols_;
  std::vector<Ins>& ins_;
  std::vector<bool> target_;     // by byte offset: something jumps here
  std::vector<bool> noStart_;    // by byte offset: the opcode byte is read by another instruction
  std::vector<int32_t> group_;   // by byte offset: the record of a group starting here, -1

  const uint8_t* at(size_t i) const { return pcode_ + ins_[i].off; }
  uint8_t op(size_t i) const { return i < ins_.size() ? ins_[i].op : 0xFF; }

  // A local pushed by instruction i: its number, or 0 when i pushes no local.
  int16_t pushedLocal(size_t i) const {
    if (op(i) == OP_PUSHLOCALNEAR) return static_cast<int8_t>(at(i)[1]);
    if (op(i) == OP_PUSHLOCAL) return cv_pcS16(at(i) + 1);
    return 0;
  }
  int16_t poppedLocal(size_t i) const {
    if (op(i) == OP_POPLOCALNEAR) return static_cast<int8_t>(at(i)[1]);
    if (op(i) == OP_POPLOCAL) return cv_pcS16(at(i) + 1);
    return 0;
  }
  bool wholeConstant(size_t i, int64_t* k) const {
    switch (op(i)) {
      case OP_ZERO: *k = 0; return true;
      case OP_ONE: *k = 1; return true;
      case OP_PUSHBYTE: *k = at(i)[1]; return true;
      case OP_PUSHINT: *k = cv_pcU16(at(i) + 1); return true;
      case OP_PUSHLONG: *k = cv_pcS32(at(i) + 1); return true;
      default: return false;
    }
  }

  // A send with no argument to Self or to a frame local starting at instruction i:
  // PUSHSELF|PUSHLOCAL o, MESSAGE m, SENDSHORT 0. Its object: -1 Self, o the local; 0 none.
  int16_t memberRead(size_t i) const {
    if (!symbols_ || op(i + 1) != OP_MESSAGE || op(i + 2) != OP_SENDSHORT || at(i + 2)[1] != 0) return 0;
    if (op(i) == OP_PUSHSELF) return -1;
    const int16_t n = pushedLocal(i);
    return n > 0 ? n : 0;
  }

  // A leaf starting at instruction i; *end is the instruction after it.
  bool leaf(size_t i, CvXLeaf* out, size_t* end) const {
    *out = CvXLeaf{};
    if (int16_t object = memberRead(i)) {
      out->kind = CvXLeafKind::Member;
      out->n = static_cast<int16_t>(object < 0 ? 0 : object);
      out->message = &symbols_[cv_pcU16(at(i + 1) + 1)];
      *end = i + 3;
      return true;
    }
    if (int16_t n = pushedLocal(i)) {
      // An element read: the array local, a whole index, ARRAYPUSH.
      int16_t m = pushedLocal(i + 1);
      int64_t k = 0;
      if (n > 0 && op(i + 2) == OP_ARRAYPUSH && (m > 0 || wholeConstant(i + 1, &k))) {
        out->kind = CvXLeafKind::Elem;
        out->n = n;
        out->indexIsLocal = m > 0;
        out->m = m;
        out->k = k;
        *end = i + 3;
        return true;
      }
      out->kind = n > 0 ? CvXLeafKind::Local : CvXLeafKind::Block;
      out->n = n;
      *end = i + 1;
      return true;
    }
    int64_t k;
    if (wholeConstant(i, &k)) {
      out->kind = CvXLeafKind::Whole;
      out->k = k;
      *end = i + 1;
      return true;
    }
    // A double constant whose item is fixed: below 1e9 its width is the rule's, not its
    // width byte, and its decimals are its own (255 means SET DECIMALS as it is when the
    // constant is pushed, which a leaf cannot keep).
    if (op(i) == OP_PUSHDOUBLE && at(i)[10] != 255 && cv_pcDouble(at(i) + 1) < 1000000000.0) {
      out->kind = CvXLeafKind::Double;
      out->d = cv_pcDouble(at(i) + 1);
      out->decimals = at(i)[10];
      *end = i + 1;
      return true;
    }
    return false;
  }

  // The longest expression of a known shape starting at instruction i.
  bool expression(size_t i, CvXRec* rec, size_t* end) const {
    CvXLeaf a, b, c;
    size_t j;
    if (!leaf(i, &a, &j)) return false;
    rec->leaf[0] = a;
    rec->shape = CvXShape::One;
    *end = j;
    size_t j2;
    if (!leaf(j, &b, &j2)) return true;
    CvXOp op1 = binaryOp(op(j2));
    if (op1 != CvXOp::None) {
      // a b op1, perhaps followed by c op2
      rec->shape = CvXShape::Two;
      rec->leaf[1] = b;
      rec->op1 = op1;
      *end = j2 + 1;
      size_t j3;
      if (leaf(j2 + 1, &c, &j3)) {
        const CvXOp op2 = binaryOp(op(j3));
        if (op2 != CvXOp::None && !isComparison(op1)) {
          rec->shape = CvXShape::LeftNest;
          rec->leaf[2] = c;
          rec->op2 = op2;
          *end = j3 + 1;
        }
      }
      return true;
    }
    size_t j3;
    if (!leaf(j2, &c, &j3)) return true;
    const CvXOp op2 = binaryOp(op(j3));
    op1 = binaryOp(op(j3 + 1));
    if (op2 == CvXOp::None || op1 == CvXOp::None || isComparison(op2)) return true;
    rec->shape = CvXShape::RightNest;
    rec->leaf[1] = b;
    rec->leaf[2] = c;
    rec->op1 = op1;
    rec->op2 = op2;
    *end = j3 + 2;
    return true;
  }

  // One argument of a call: a push of a local or of a constant.
  bool simpleArg(size_t i, CvXArg* arg) const {
    *arg = CvXArg{};
    if (int16_t n = pushedLocal(i)) {
      arg->kind = CvXArgKind::Local;
      arg->n = n;
      return true;
    }
    int64_t k;
    if (op(i) == OP_PUSHLONG) {
      arg->kind = CvXArgKind::Long;
      arg->k = cv_pcS32(at(i) + 1);
      return true;
    }
    if (wholeConstant(i, &k)) {
      arg->kind = CvXArgKind::Integer;
      arg->k = static_cast<int32_t>(k);
      return true;
    }
    if (op(i) == OP_PUSHNIL) {
      arg->kind = CvXArgKind::Nil;
      return true;
    }
    return false;
  }

  // The arguments from instruction i up to a call instruction taking exactly them; one
  // of them may be an expression (in rec). *call is the call instruction.
  bool arguments(size_t i, CvXRec* rec, size_t* call) const {
    rec->argc = 0;
    bool computed = false;
    while (true) {
      const uint8_t o = op(i);
      const bool isCall = o == OP_FUNCTIONSHORT || o == OP_FUNCTION || o == OP_DOSHORT || o == OP_DO ||
                          o == OP_SENDSHORT || o == OP_SEND;
      if (isCall) {
        const uint16_t count = (o == OP_FUNCTIONSHORT || o == OP_DOSHORT || o == OP_SENDSHORT) ? at(i)[1]
                                                                                              : cv_pcU16(at(i) + 1);
        if (count != rec->argc) return false;
        *call = i;
        return true;
      }
      if (rec->argc == CV_XARGS_MAX) return false;
      CvXArg& arg = rec->args[rec->argc];
      size_t end;
      CvXRec trial = *rec;
      if (!computed && expression(i, &trial, &end) && trial.shape != CvXShape::One &&
          !isComparison(trial.op1)) {
        rec->shape = trial.shape;
        rec->leaf[0] = trial.leaf[0];
        rec->leaf[1] = trial.leaf[1];
        rec->leaf[2] = trial.leaf[2];
        rec->op1 = trial.op1;
        rec->op2 = trial.op2;
        arg = CvXArg{CvXArgKind::Computed, 0, 0};
        computed = true;
        i = end;
      } else if (simpleArg(i, &arg)) {
        ++i;
      } else {
        return false;
      }
      ++rec->argc;
    }
  }

  // What follows a call: its value stored into a local, dropped, or left on the stack.
  void afterCall(size_t call, CvXRec* rec, size_t* after) const {
    const uint8_t o = op(call);
    *after = call + 1;
    rec->after = CvXAfter::Push;
    rec->isFunction = o == OP_FUNCTIONSHORT || o == OP_FUNCTION || o == OP_SENDSHORT || o == OP_SEND;
    if (!rec->isFunction) {
      rec->after = CvXAfter::Nothing;
    } else if (poppedLocal(call + 1)) {
      rec->after = CvXAfter::Store;
      rec->dest = poppedLocal(call + 1);
      *after = call + 2;
    } else if (op(call + 1) == OP_POP) {
      rec->after = CvXAfter::Drop;
      *after = call + 2;
    }
  }

  // Offset of instruction i (the end of the pcode for i past the last).
  int64_t offsetOf(size_t i) const { return i < ins_.size() ? ins_[i].off : length_; }

  // Tries every group shape at instruction k; the fused opcode and the record, and the
  // instruction after the group.
  bool match(size_t k, uint8_t* fused, CvXRec* rec, size_t* after) {
    *rec = CvXRec{};
    rec->symbol = -1;
    rec->next = -1;  // the end of the group unless a jump says otherwise
    size_t j = k;
    if (op(j) == OP_LINE) {
      rec->hasLine = true;
      rec->line = cv_pcU16(at(j) + 1);
      ++j;
    }
    // FOR test: counter end step FORTEST JUMPFALSE
    {
      CvXLeaf end;
      size_t e;
      int64_t step;
      const int16_t counter = pushedLocal(j);
      if (counter > 0 && leaf(j + 1, &end, &e) && (end.kind == CvXLeafKind::Local || end.kind == CvXLeafKind::Whole) &&
          wholeConstant(e, &step) && op(e + 1) == OP_FORTEST && isJumpFalse(op(e + 2))) {
        int64_t t;
        jumpTarget(pcode_, ins_[e + 2], &t);
        rec->leaf[0].kind = CvXLeafKind::Local;
        rec->leaf[0].n = counter;
        rec->leaf[1] = end;
        rec->stepUp = step >= 0;
        rec->target = static_cast<int32_t>(t - ins_[k].off);
        // The line is seen by nothing before the body's or the exit's own LINE.
        const int64_t body = offsetOf(e + 3);
        rec->lineDead = rec->hasLine && body < length_ && t >= 0 && t < length_ && pcode_[body] == OP_LINE &&
                        pcode_[t] == OP_LINE;
        *fused = OP_XFOR;
        *after = e + 3;
        return true;
      }
    }
    // NEXT: counter k PLUS/MINUS POPLOCAL counter JUMP to a FOR test group
    {
      int64_t step;
      const int16_t counter = pushedLocal(j);
      if (counter > 0 && wholeConstant(j + 1, &step) && (op(j + 2) == OP_PLUS || op(j + 2) == OP_MINUS) &&
          poppedLocal(j + 3) == counter && isJump(op(j + 4)) && step > INT32_MIN) {
        int64_t t;
        jumpTarget(pcode_, ins_[j + 4], &t);
        if (t >= 0 && t < static_cast<int64_t>(group_.size()) && group_[t] >= 0 && fusedAt_[t] == OP_XFOR) {
          const CvXRec& test = cv_xrecs[group_[t]];
          if (test.leaf[0].n == counter) {
            rec->dest = counter;
            rec->leaf[0].kind = CvXLeafKind::Local;
            rec->leaf[0].n = counter;
            rec->leaf[1].kind = CvXLeafKind::Whole;
            rec->op1 = op(j + 2) == OP_PLUS ? CvXOp::Plus : CvXOp::Minus;
            rec->leaf[1].k = rec->op1 == CvXOp::Plus ? step : -step;
            rec->target = static_cast<int32_t>(t - ins_[k].off);
            rec->lineReplaced = test.hasLine;
            const int32_t toTest = rec->target;
            rec->leaf[2] = test.leaf[1];
            rec->stepUp = test.stepUp;
            rec->forHasLine = test.hasLine;
            rec->forLineDead = test.lineDead;
            rec->forLine = test.line;
            // What the two LINEs leave: the test's line (unless its body and exit set
            // their own), else the NEXT's own.
            rec->stepWatch = rec->hasLine || test.hasLine;
            rec->stepLine = test.hasLine ? (test.lineDead ? -1 : test.line) : (rec->hasLine ? rec->line : -1);
            rec->forBody = toTest + test.next;
            rec->forExit = toTest + test.target;
            const int64_t body = ins_[k].off + rec->forBody;
            const bool oneStatement = body >= 0 && body < length_ &&
                                      (fusedAt_[body] == OP_XSTORE || fusedAt_[body] == OP_XASTORE) &&
                                      cv_xrecs[group_[body]].next == -rec->forBody;
            *fused = oneStatement ? OP_XLOOP : OP_XNEXT;
            *after = j + 5;
            return true;
          }
        }
      }
    }
    // A call of a function with simple arguments
    if ((op(j) == OP_PUSHSYMNEAR || op(j) == OP_PUSHSYM) && op(j + 1) == OP_PUSHNIL) {
      CvXRec call = *rec;
      size_t c;
      if (arguments(j + 2, &call, &c) && (op(c) != OP_SENDSHORT && op(c) != OP_SEND)) {
        *rec = call;
        rec->symbol = op(j) == OP_PUSHSYMNEAR ? at(j)[1] : cv_pcU16(at(j) + 1);
        rec->rest = static_cast<int32_t>(ins_[c + 1 < ins_.size() ? c + 1 : c].off - ins_[k].off);
        afterCall(c, rec, after);
        rec->computedFirst = rec->shape == CvXShape::One || rec->args[0].kind == CvXArgKind::Computed;
        rec->argStep = rec->shape == CvXShape::Two && (rec->op1 == CvXOp::Plus || rec->op1 == CvXOp::Minus) &&
                       rec->leaf[0].kind == CvXLeafKind::Local && rec->leaf[0].n > 0 &&
                       rec->leaf[1].kind == CvXLeafKind::Whole && cv_xFitsWhole(rec->leaf[1].k);
        if (rec->after == CvXAfter::Push && c + 3 < ins_.size() && (op(c + 1) == OP_PLUS || op(c + 1) == OP_MINUS) &&
            op(c + 2) == OP_RETVALUE && op(c + 3) == OP_ENDPROC)
          rec->thenReturn = op(c + 1) == OP_PLUS ? CvXOp::Plus : CvXOp::Minus;
        *fused = OP_XCALL;
        return true;
      }
    }
    // An instance variable written in place: o:_m( expression ) as a statement
    if ((pushedLocal(j) > 0 || op(j) == OP_PUSHSELF) && op(j + 1) == OP_MESSAGE && symbols_) {
      CvXRec set = *rec;
      size_t x;
      if (expression(j + 2, &set, &x) && op(x) == OP_SENDSHORT && at(x)[1] == 1 && op(x + 1) == OP_POP &&
          (set.shape != CvXShape::One || set.leaf[0].kind == CvXLeafKind::Local ||
           set.leaf[0].kind == CvXLeafKind::Block)) {
        *rec = set;
        rec->selfObject = op(j) == OP_PUSHSELF;
        rec->object = rec->selfObject ? 0 : pushedLocal(j);
        rec->symbol = cv_pcU16(at(j + 1) + 1);
        *fused = OP_XSETMEMBER;
        *after = x + 2;
        return true;
      }
    }
    // A message to a local or to Self with simple arguments (unless a member read heads
    // an expression: that is fused as the expression)
    CvXRec head = *rec;
    size_t headEnd;
    const bool memberExpression = memberRead(j) && expression(j, &head, &headEnd) && head.shape != CvXShape::One;
    if (!memberExpression && (pushedLocal(j) || op(j) == OP_PUSHSELF) && op(j + 1) == OP_MESSAGE) {
      CvXRec call = *rec;
      size_t c;
      if (arguments(j + 2, &call, &c) && (op(c) == OP_SENDSHORT || op(c) == OP_SEND)) {
        *rec = call;
        rec->selfObject = op(j) == OP_PUSHSELF;
        rec->object = rec->selfObject ? 0 : pushedLocal(j);
        rec->symbol = cv_pcU16(at(j + 1) + 1);
        rec->rest = static_cast<int32_t>(ins_[c + 1 < ins_.size() ? c + 1 : c].off - ins_[k].off);
        afterCall(c, rec, after);
        *fused = OP_XSEND;
        return true;
      }
    }
    // A call's symbol and NIL before an expression argument
    size_t e = j;
    if ((op(j) == OP_PUSHSYMNEAR || op(j) == OP_PUSHSYM) && op(j + 1) == OP_PUSHNIL) {
      rec->symbol = op(j) == OP_PUSHSYMNEAR ? at(j)[1] : cv_pcU16(at(j) + 1);
      e = j + 2;
    }
    size_t x;
    if (!expression(e, rec, &x)) return false;
    const bool one = rec->shape == CvXShape::One;
    // Shape One stores an exact copy of a local; constants alone are not worth a group.
    if (one && rec->leaf[0].kind != CvXLeafKind::Local && rec->leaf[0].kind != CvXLeafKind::Block) return false;
    if (rec->symbol >= 0) {
      *fused = OP_XPUSH;
      *after = x;
      return true;
    }
    if (int16_t d = poppedLocal(x)) {
      rec->dest = d;
      *fused = OP_XSTORE;
      *after = x + 1;
      if (isJump(op(x + 1))) {
        // A store followed by a jump continues at the jump's target.
        int64_t t;
        jumpTarget(pcode_, ins_[x + 1], &t);
        rec->next = static_cast<int32_t>(t - ins_[k].off);
        *after = x + 2;
      }
      return true;
    }
    if (op(x) == OP_DUPLICATE && poppedLocal(x + 1)) {
      rec->dest = poppedLocal(x + 1);
      *fused = OP_XSTOREPUSH;
      *after = x + 2;
      if (op(x + 2) == OP_ENDBLOCK) {
        rec->endsBlock = true;  // a block such as {| x | n := n + x }: its value too
        *after = x + 3;
      }
      return true;
    }
    const bool logical = rec->shape == CvXShape::LeftNest ? isComparison(rec->op2) : !one && isComparison(rec->op1);
    if ((isJumpFalse(op(x)) || isJumpTrue(op(x))) && logical) {
      int64_t t;
      jumpTarget(pcode_, ins_[x], &t);
      rec->target = static_cast<int32_t>(t - ins_[k].off);
      // Both ways on start with a LINE: this one's line is seen by nothing before it
      // is replaced (the debugger's hook still sees it: a watched line is unfused).
      const int64_t on = offsetOf(x + 1);
      rec->lineDead = rec->hasLine && on < length_ && t >= 0 && t < length_ && pcode_[on] == OP_LINE &&
                      pcode_[t] == OP_LINE;
      *fused = isJumpFalse(op(x)) ? OP_XJUMPFALSE : OP_XJUMPTRUE;
      *after = x + 1;
      return true;
    }
    if (op(x) == OP_RETVALUE && op(x + 1) == OP_ENDPROC) {
      *fused = OP_XRETURN;
      *after = x + 2;
      return true;
    }
    if (int16_t a = pushedLocal(x); a > 0) {
      CvXLeaf index;
      size_t y;
      if (leaf(x + 1, &index, &y) && (index.kind == CvXLeafKind::Local || index.kind == CvXLeafKind::Whole) &&
          op(y) == OP_ARRAYPOP) {
        // the element written, as an element read would reach it
        rec->element.kind = CvXLeafKind::Elem;
        rec->element.n = a;
        rec->element.indexIsLocal = index.kind == CvXLeafKind::Local;
        rec->element.m = index.n;
        rec->element.k = index.k;
        *fused = OP_XASTORE;
        *after = y + 1;
        return true;
      }
    }
    if (!one && isComparison(rec->op1) == false) {
      *fused = OP_XPUSH;
      *after = x;
      return true;
    }
    return false;
  }

  std::vector<uint8_t> fusedAt_;  // by byte offset: the fused opcode of a group starting here

  // A group from instruction k to before instruction after: no jump lands inside it and
  // it is long enough to hold the fused instruction.
  bool fits(size_t k, size_t after) const {
    const int64_t start = ins_[k].off;
    const int64_t stop = offsetOf(after);
    if (stop - start < 4) return false;
    if (noStart_[start]) return false;
    for (size_t i = k + 1; i < after; ++i)
      if (target_[ins_[i].off]) return false;
    return true;
  }
};

std::unordered_map<CvFunc, CvXFunction>& functions() {
  static std::unordered_map<CvFunc, CvXFunction> map;
  return map;
}

}  // namespace

void cv_vmRegisterPcode(CvFunc entry, const uint8_t* pcode, uint32_t length, CvSymbol* symbols,
                        const uint8_t** translation) {
  auto [at, added] = functions().try_emplace(entry, CvXFunction{pcode, length, symbols, translation});
  if (added) return;
  // An entry registered again: the sites that reached it keep where its old code starts
  // (CvXRec::calledEntry), so they look it up again.
  at->second = CvXFunction{pcode, length, symbols, translation};
  RecordStore& store = records();
  for (uint32_t i = 0; i < store.count; ++i) {
    CvXRec& r = store.arrays.back()[i];
    r.calledFunction = nullptr;
    r.calledEntry = nullptr;
  }
}

const CvXFunction* cv_xlatFunctionOf(CvFunc entry) {
  auto& map = functions();
  auto found = map.find(entry);
  return found == map.end() ? nullptr : &found->second;
}

bool cv_xlatEnabled() {
  static const bool enabled = std::getenv("CORVINA_NOFUSE") == nullptr;
  return enabled;
}

const uint8_t* cv_xlatTranslate(const uint8_t* pcode, uint32_t length, CvSymbol* symbols) {
  if (!cv_xlatEnabled() || length == 0) return pcode;
  auto& made = copies();
  if (auto found = made.find(pcode); found != made.end()) return found->second ? found->second.get() : pcode;

  std::vector<Ins> ins;
  if (!decode(pcode, length, ins)) {
    made.emplace(pcode, nullptr);
    return pcode;
  }
  Translator t(pcode, length, symbols, ins);
  t.target_.assign(length + 1, false);
  t.noStart_.assign(length + 1, false);
  t.group_.assign(length + 1, -1);
  t.fusedAt_.assign(length + 1, 0);
  for (size_t i = 0; i < ins.size(); ++i) {
    int64_t target;
    if (jumpTarget(pcode, ins[i], &target) && target >= 0 && target <= length) t.target_[target] = true;
    // OP_MACROPUSHINDEX looks at the opcode after it.
    if (ins[i].op == OP_MACROPUSHINDEX && i + 1 < ins.size()) t.noStart_[ins[i + 1].off] = true;
  }

  auto copy = std::make_unique<uint8_t[]>(length);
  std::memcpy(copy.get(), pcode, length);
  bool any = false;
  RecordStore& store = records();
  for (size_t k = 0; k < ins.size();) {
    uint8_t fused;
    CvXRec rec;
    size_t after;
    if (store.count < kMaxRecords && t.match(k, &fused, &rec, &after) && t.fits(k, after)) {
      const uint32_t start = ins[k].off;
      rec.orig = pcode + start;
      for (const CvXLeaf& l : rec.leaf) rec.members |= l.kind == CvXLeafKind::Member;
      rec.store = fused == OP_XSTORE ? cv_xStoreFor<CvXInto::Local>(rec) : cv_xStoreFor<CvXInto::Given>(rec);
      if (fused == OP_XJUMPFALSE || fused == OP_XJUMPTRUE) rec.test = cv_xTestFor(rec);
      if (rec.next == -1) rec.next = static_cast<int32_t>(t.offsetOf(after) - start);
      rec.go[0] = cv_xGoIndex(cv_xExit(rec, fused, 0), 0);
      rec.go[1] = cv_xGoIndex(cv_xExit(rec, fused, 1), 1);
      const uint32_t number = store.add(rec);
      t.group_[start] = static_cast<int32_t>(number);
      t.fusedAt_[start] = fused;
      copy[start] = fused;
      copy[start + 1] = static_cast<uint8_t>(number);
      copy[start + 2] = static_cast<uint8_t>(number >> 8);
      copy[start + 3] = static_cast<uint8_t>(number >> 16);
      any = true;
      k = after;
    } else if ((ins[k].op == OP_PLUS || ins[k].op == OP_MINUS) && k + 2 < ins.size() &&
               ins[k + 1].op == OP_RETVALUE && ins[k + 2].op == OP_ENDPROC && !t.noStart_[ins[k].off]) {
      // `RETURN x + y` of two values on the stack: the operator's byte alone is replaced
      copy[ins[k].off] = ins[k].op == OP_PLUS ? OP_XPLUSRET : OP_XMINUSRET;
      any = true;
      k += 3;
    } else {
      ++k;
    }
  }
  if (!any) {
    made.emplace(pcode, nullptr);
    return pcode;
  }
  const uint8_t* result = copy.get();
  made.emplace(pcode, std::move(copy));
  return result;
}
