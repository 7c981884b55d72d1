// The translator: pcode into the translated form of vm/xcode.h.
//
// One pass over the instructions. Pushes of a local, of self or of a constant are held
// back (at most three) instead of being emitted; the instruction that takes its
// operands from the stack then reads the ones held back in place (the modes of
// vm/xops.def, from its rightmost operand leftwards, each only when the one to its right
// was read in place too, since the values must be the same as when they were pushed),
// and the pushes it cannot take are emitted before it. An operator's result goes
// straight into a local when a store into one follows, and a comparison's into a
// conditional jump that follows. A jump target, or a byte another instruction reads,
// stands between two instructions that nothing joins. That is the whole rule; the
// other joins are a function call's symbol and NIL pushed together, a store into the
// return item with the end of the function, and a backward jump to a loop's test (a
// conditional jump whose operands are all read in place, perhaps after a LINE), which
// gets a copy of the test turned round, so a loop takes one jump a round.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "vm/fatal.h"
#include "vm/memory.h"
#include "vm/pcode.h"
#include "vm/vm.h"
#include "vm/vmstate.h"
#include "vm/xcode.h"

namespace {

struct Ins {
  uint32_t off;
  uint32_t len;
  uint8_t op;
};

// The instructions in order, block bodies skipped (each is translated on its own); a
// stop at the first opcode that is none (its place becomes the fatal instruction).
void decode(const uint8_t* pcode, uint32_t length, std::vector<Ins>& out) {
  uint32_t off = 0;
  while (off < length) {
    const uint8_t op = pcode[off];
    const uint32_t len = cv_pcodeLength(pcode + off);
    if (op >= CV_OPCODE_COUNT || len == 0 || off + len > length) {
      out.push_back({off, 1, 0xFF});
      return;
    }
    out.push_back({off, len, op});
    off += len;
  }
}

// The offset a jump-like instruction can continue at, other than the next instruction.
bool jumpTarget(const uint8_t* pc, uint32_t off, int64_t* target) {
  switch (pc[0]) {
    case OP_JUMPNEAR: case OP_JUMPFALSENEAR: case OP_JUMPTRUENEAR:
      *target = off + static_cast<int8_t>(pc[1]);
      return true;
    case OP_JUMP: case OP_JUMPFALSE: case OP_JUMPTRUE:
      *target = off + cv_pcS16(pc + 1);
      return true;
    case OP_JUMPFAR: case OP_JUMPFALSEFAR: case OP_JUMPTRUEFAR: case OP_SEQBEGIN: case OP_SEQEND:
      *target = off + cv_pcS24(pc + 1);
      return true;
    default:
      return false;
  }
}

bool isJump(uint8_t op) { return op == OP_JUMPNEAR || op == OP_JUMP || op == OP_JUMPFAR; }
bool isJumpFalse(uint8_t op) { return op == OP_JUMPFALSENEAR || op == OP_JUMPFALSE || op == OP_JUMPFALSEFAR; }
bool isJumpTrue(uint8_t op) { return op == OP_JUMPTRUENEAR || op == OP_JUMPTRUE || op == OP_JUMPTRUEFAR; }

// The end of pcode given without its length: past the last instruction reached from its
// start by falling through or jumping.
uint32_t extent(const uint8_t* pcode) {
  std::vector<uint32_t> work{0};
  std::vector<bool> seen;
  uint32_t end = 0;
  while (!work.empty()) {
    uint32_t off = work.back();
    work.pop_back();
    while (true) {
      if (off < seen.size() && seen[off]) break;
      if (off >= seen.size()) seen.resize(off + 256, false);
      seen[off] = true;
      const uint8_t* pc = pcode + off;
      const uint32_t len = cv_pcodeLength(pc);
      if (len == 0) {
        end = std::max(end, off + 1);
        break;
      }
      end = std::max(end, off + len);
      int64_t target;
      if (jumpTarget(pc, off, &target) && target >= 0) work.push_back(static_cast<uint32_t>(target));
      const uint8_t op = pc[0];
      if (op == OP_ENDPROC || op == OP_ENDBLOCK || isJump(op) || op == OP_SEQEND) break;
      off += len;
    }
  }
  return end;
}

// The translated opcode of a family for an operator, operand modes and destination.
struct FormKey {
  CvXFamily family;
  uint8_t opcode;
  CvXMode a, b, c;
  CvXDest d;
  bool operator==(const FormKey& o) const {
    return family == o.family && opcode == o.opcode && a == o.a && b == o.b && c == o.c && d == o.d;
  }
};
struct FormHash {
  size_t operator()(const FormKey& k) const {
    return (static_cast<size_t>(k.family) << 40) ^ (static_cast<size_t>(k.opcode) << 32) ^
           (static_cast<size_t>(k.a) << 24) ^ (static_cast<size_t>(k.b) << 16) ^ (static_cast<size_t>(k.c) << 8) ^
           static_cast<size_t>(k.d);
  }
};

const std::unordered_map<FormKey, CvXOp, FormHash>& forms() {
  static const std::unordered_map<FormKey, CvXOp, FormHash> map = [] {
    std::unordered_map<FormKey, CvXOp, FormHash> m;
    for (int i = 0; i < CV_XOP_COUNT; ++i) {
      const CvXOpInfo& info = cv_xopInfo[i];
      if (info.family == CvXFamily::Plain) continue;
      m.emplace(FormKey{info.family, info.opcode, info.mode[0], info.mode[1], info.mode[2], info.dest},
                static_cast<CvXOp>(i));
    }
    return m;
  }();
  return map;
}

CvXOp formOf(CvXFamily family, uint8_t opcode, CvXMode a, CvXMode b, CvXMode c, CvXDest d) {
  const auto found = forms().find(FormKey{family, opcode, a, b, c, d});
  if (found == forms().end()) {
    char what[64];
    std::snprintf(what, sizeof what, "%d %d %d %d %d %d", static_cast<int>(family), opcode, static_cast<int>(a),
                  static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
    cv_errorFatal(CV_FATAL_OPCODE, "No translated form %s", what, nullptr);
  }
  return found->second;
}

// Whether an instruction may need the frame's line to be the running one: it runs
// code, raises an error, or records the line (a block made, a block allocated). The
// families set the line of a dropped LINE themselves before their slow path; the
// instructions below neither fail nor record it.
bool needsLine(CvXOp xop) {
  const CvXOpInfo& info = cv_xopInfo[xop];
  if (info.family == CvXFamily::Call) return true;
  if (info.family != CvXFamily::Plain) return false;
  switch (xop) {
    case XO_JUMP: case XO_PUSHLOCAL: case XO_PUSHK: case XO_PUSHNIL: case XO_PUSHDOUBLE: case XO_PUSHFUNC:
    case XO_PUSHSYM: case XO_POP: case XO_DUPLICATE: case XO_FRAME: case XO_SFRAME: case XO_PUSHLOCALREF:
    case XO_PUSHDETACHED: case XO_POPDETACHED: case XO_ENDPROC: case XO_ENDBLOCK: case XO_BAD: case XO_LINE:
      return false;
    default:
      return true;
  }
}

// A push held back: the operand it gives.
struct Held {
  CvXMode mode = CvXMode::N;  // L, I or K; N: none
  intptr_t slot = 0;           // L
  CvItem* item = nullptr;      // I, K
  uint32_t off = 0;
};

class Translator {
 public:
  Translator(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, int level, CvXLife life)
      : pcode_(pcode), length_(length), symbols_(symbols), fuse_(level >= 1), join_(level >= 2), level_(level),
        once_(life == CvXLife::Once), life_(life) {}

  CvXCode* run();

 private:
  const uint8_t* pcode_;
  uint32_t length_;
  CvSymbol* symbols_;
  bool fuse_;  // operand and destination kinds: pushes read in place, results stored or jumped on
  bool join_;  // the joins of other instructions, dropped LINEs, threaded loop tests
  int level_;
  bool once_;  // runs once: its LINEs stay
  CvXLife life_;
  CvXCode* out_ = nullptr;
  std::vector<Ins> ins_;
  std::vector<uint8_t> barrier_;  // by offset: nothing joins across it
  std::vector<int32_t> wordAt_;   // by offset: the word index a barrier's instruction starts at
  Held held_[3];
  int heldCount_ = 0;
  // Jump targets to resolve at the end: (word, pcode offset) and (word, word index).
  std::vector<std::pair<size_t, uint32_t>> toOffset_;
  std::vector<std::pair<size_t, size_t>> toWord_;
  // The pcode target offset of each conditional branch emitted, by its word index.
  std::unordered_map<size_t, uint32_t> branchTarget_;

  const uint8_t* at(size_t i) const { return pcode_ + ins_[i].off; }
  uint8_t op(size_t i) const { return i < ins_.size() ? ins_[i].op : 0xFF; }
  // Whether instruction i exists and may join the one before it.
  bool joins(size_t i) const { return i < ins_.size() && !barrier_[ins_[i].off]; }
  CvXWord& w(size_t index) { return out_->words[index]; }

  size_t emit(CvXOp xop, uint32_t off) {
    const size_t index = out_->words.size();
    out_->words.resize(index + cv_xopInfo[xop].words);
    CvXWord& head = out_->words[index];
    head.label = cv_xlabels[xop];
    CvXWord& desc = out_->words[index + 1];
    desc.desc.op = xop;
    desc.desc.line = 0;
    desc.desc.offset = off;
    return index;
  }
  void jumpTo(size_t word, uint32_t offset) { toOffset_.emplace_back(word, offset); }

  CvItem* constant(const CvItem& item) {
    out_->constants.push_back(item);
    return &out_->constants.back();
  }
  CvItem* stringConstant(const char* text, uint32_t length) {
    char* value;
    if (life_ == CvXLife::Process) {
      out_->texts.push_back(std::make_unique<char[]>(CV_XHEADER + length + 1));
      value = cv_xforever(out_->texts.back().get(), length);
      std::memcpy(value, text, length);
      value[length] = '\0';
    } else {
      // A string the translation holds: the copies that outlive it keep the text.
      value = cv_xstrdup(text, length);
    }
    CvItem item{};
    item.type = ITEM_STRING;
    item.item.asString.length = length;
    item.item.asString.value = value;
    return constant(item);
  }
  CvItem* wholeConstant(size_t i);
  CvItem* otherConstant(size_t i);

  void flush();
  void hold(CvXMode mode, intptr_t slot, CvItem* item, uint32_t off);
  // The last push held back, when its mode is one of the allowed (an I may serve as a K).
  bool take(bool l, bool i, bool k, Held* out);
  uint32_t firstOff(const Held* h, int n, uint32_t fallback) const {
    for (int j = 0; j < n; ++j)
      if (h[j].mode != CvXMode::N) return h[j].off;
    return fallback;
  }
  void setOperand(size_t index, int word, const Held& h) {
    if (h.mode == CvXMode::L) w(index + word).n = h.slot;
    else if (h.mode != CvXMode::N) w(index + word).item = h.item;
  }

  size_t step(size_t i);
  size_t binary(size_t i);
  size_t arrayPush(size_t i);
  size_t arrayPop(size_t i);
  size_t forTest(size_t i);
  size_t unary(size_t i);
  size_t popLocal(size_t i, intptr_t slot);
  size_t retValue(size_t i);
  size_t condJump(size_t i, bool onTrue);
  size_t message(size_t i);
  size_t call(size_t i);
  void dropLines();
  void joinPairs();  // pairs run as one (vm/xpairs.def)
  bool debugInfo_ = false;  // the unit carries debugger information: every LINE stays
  void jump(size_t i, uint32_t target);
  void plain(CvXOp xop, size_t i) { emit(xop, ins_[i].off); }
  void withSymbol(CvXOp xop, size_t i, uint16_t index) { w(emit(xop, ins_[i].off) + 2).symbol = &symbols_[index]; }
  void withNumber(CvXOp xop, size_t i, intptr_t n) { w(emit(xop, ins_[i].off) + 2).n = n; }
};

CvItem* Translator::wholeConstant(size_t i) {
  CvItem item{};
  const uint8_t* pc = at(i);
  switch (op(i)) {
    case OP_ZERO: cv_itemPutNI(&item, 0); break;
    case OP_ONE: cv_itemPutNI(&item, 1); break;
    case OP_PUSHBYTE: cv_itemPutNI(&item, pc[1]); break;
    case OP_PUSHINT: cv_itemPutNI(&item, cv_pcU16(pc + 1)); break;
    default: cv_itemPutNLConst(&item, cv_pcS32(pc + 1)); break;
  }
  return constant(item);
}

CvItem* Translator::otherConstant(size_t i) {
  CvItem item{};
  const uint8_t* pc = at(i);
  switch (op(i)) {
    case OP_PUSHDOUBLE: cv_itemPutNDConst(&item, cv_pcDouble(pc + 1), pc[9], pc[10]); break;
    case OP_TRUE: cv_itemPutL(&item, true); break;
    case OP_FALSE: cv_itemPutL(&item, false); break;
    case OP_PUSHSTR: return stringConstant(reinterpret_cast<const char*>(pc + 3), cv_pcU16(pc + 1));
    case OP_PUSHSTRSHORT: return stringConstant(reinterpret_cast<const char*>(pc + 2), pc[1]);
    default: break;  // PUSHNIL
  }
  return constant(item);
}

void Translator::flush() {
  for (int j = 0; j < heldCount_; ++j) {
    const Held& h = held_[j];
    if (h.mode == CvXMode::L) {
      w(emit(XO_PUSHLOCAL, h.off) + 2).n = h.slot;
    } else {
      w(emit(XO_PUSHK, h.off) + 2).item = h.item;
    }
  }
  heldCount_ = 0;
}

void Translator::hold(CvXMode mode, intptr_t slot, CvItem* item, uint32_t off) {
  if (heldCount_ == 3) {
    // The oldest is emitted: no instruction takes more than three operands in place.
    const Held keep[2] = {held_[1], held_[2]};
    heldCount_ = 1;
    flush();
    held_[0] = keep[0];
    held_[1] = keep[1];
    heldCount_ = 2;
  }
  held_[heldCount_++] = Held{mode, slot, item, off};
}

bool Translator::take(bool l, bool i, bool k, Held* out) {
  *out = Held{CvXMode::N, 0, nullptr, 0};
  if (heldCount_ == 0) return false;
  Held h = held_[heldCount_ - 1];
  if (h.mode == CvXMode::I && !i && k) h.mode = CvXMode::K;
  const bool ok = (h.mode == CvXMode::L && l) || (h.mode == CvXMode::I && i) || (h.mode == CvXMode::K && k);
  if (!ok) return false;
  *out = h;
  --heldCount_;
  return true;
}

size_t Translator::binary(size_t i) {
  Held right, left;
  if (take(true, true, true, &right)) take(true, false, false, &left);
  flush();
  const uint8_t opcode = op(i);
  const bool compare = !(opcode == OP_PLUS || opcode == OP_MINUS || opcode == OP_MULT || opcode == OP_DIVIDE ||
                         opcode == OP_MODULUS);
  CvXDest dest = CvXDest::S;
  size_t used = 1;
  intptr_t slot = 0;
  if (fuse_ && joins(i + 1)) {
    const uint8_t next = op(i + 1);
    if (!compare && (next == OP_POPLOCAL || next == OP_POPLOCALNEAR)) {
      const int n = next == OP_POPLOCAL ? cv_pcS16(at(i + 1) + 1) : static_cast<int8_t>(at(i + 1)[1]);
      if (n >= 0) {
        dest = CvXDest::L;
        slot = n + 1;
        used = 2;
      }
    } else if (compare && (isJumpFalse(next) || isJumpTrue(next))) {
      dest = isJumpFalse(next) ? CvXDest::F : CvXDest::T;
      used = 2;
    }
  }
  const CvXMode a = left.mode == CvXMode::N ? CvXMode::S : left.mode;
  const CvXMode b = right.mode == CvXMode::N ? CvXMode::S : right.mode;
  const Held ops[2] = {left, right};
  const size_t index = emit(formOf(CvXFamily::Binary, opcode, a, b, CvXMode::N, dest), firstOff(ops, 2, ins_[i].off));
  setOperand(index, 2, left);
  setOperand(index, 3, right);
  if (dest == CvXDest::L) {
    w(index + 4).n = slot;
  } else if (dest == CvXDest::F || dest == CvXDest::T) {
    int64_t target = 0;
    jumpTarget(at(i + 1), ins_[i + 1].off, &target);
    jumpTo(index + 4, static_cast<uint32_t>(target));
    branchTarget_[index] = static_cast<uint32_t>(target);
  }
  return used;
}

size_t Translator::arrayPush(size_t i) {
  Held index, array;
  if (take(true, true, false, &index)) take(true, false, false, &array);
  flush();
  CvXDest dest = CvXDest::S;
  size_t used = 1;
  intptr_t slot = 0;
  if (fuse_ && joins(i + 1) && (op(i + 1) == OP_POPLOCAL || op(i + 1) == OP_POPLOCALNEAR)) {
    const int n = op(i + 1) == OP_POPLOCAL ? cv_pcS16(at(i + 1) + 1) : static_cast<int8_t>(at(i + 1)[1]);
    if (n >= 0) {
      dest = CvXDest::L;
      slot = n + 1;
      used = 2;
    }
  } else if (fuse_ && joins(i + 1) && (isJumpFalse(op(i + 1)) || isJumpTrue(op(i + 1)))) {
    dest = isJumpFalse(op(i + 1)) ? CvXDest::F : CvXDest::T;
    used = 2;
  }
  const CvXMode a = array.mode == CvXMode::N ? CvXMode::S : array.mode;
  const CvXMode b = index.mode == CvXMode::N ? CvXMode::S : index.mode;
  const Held ops[2] = {array, index};
  const size_t at = emit(formOf(CvXFamily::ArrayPush, OP_ARRAYPUSH, a, b, CvXMode::N, dest), firstOff(ops, 2, ins_[i].off));
  setOperand(at, 2, array);
  setOperand(at, 3, index);
  if (dest == CvXDest::L) {
    w(at + 4).n = slot;
  } else if (dest == CvXDest::F || dest == CvXDest::T) {
    int64_t target = 0;
    jumpTarget(this->at(i + 1), ins_[i + 1].off, &target);
    jumpTo(at + 4, static_cast<uint32_t>(target));
    branchTarget_[at] = static_cast<uint32_t>(target);
  }
  return used;
}

size_t Translator::arrayPop(size_t i) {
  Held index, array, value;
  if (take(true, true, false, &index) && take(true, false, false, &array)) take(true, false, true, &value);
  flush();
  const CvXMode a = value.mode == CvXMode::N ? CvXMode::S : value.mode;
  const CvXMode b = array.mode == CvXMode::N ? CvXMode::S : array.mode;
  const CvXMode c = index.mode == CvXMode::N ? CvXMode::S : index.mode;
  const Held ops[3] = {value, array, index};
  const size_t at = emit(formOf(CvXFamily::ArrayPop, OP_ARRAYPOP, a, b, c, CvXDest::N), firstOff(ops, 3, ins_[i].off));
  setOperand(at, 2, value);
  setOperand(at, 3, array);
  setOperand(at, 4, index);
  return 1;
}

size_t Translator::forTest(size_t i) {
  Held step, end, counter;
  if (take(true, true, false, &step) && take(true, true, false, &end)) take(true, false, false, &counter);
  flush();
  CvXDest dest = CvXDest::S;
  size_t used = 1;
  if (fuse_ && joins(i + 1) && (isJumpFalse(op(i + 1)) || isJumpTrue(op(i + 1)))) {
    dest = isJumpFalse(op(i + 1)) ? CvXDest::F : CvXDest::T;
    used = 2;
  }
  const CvXMode a = counter.mode == CvXMode::N ? CvXMode::S : counter.mode;
  const CvXMode b = end.mode == CvXMode::N ? CvXMode::S : end.mode;
  const CvXMode c = step.mode == CvXMode::N ? CvXMode::S : step.mode;
  const Held ops[3] = {counter, end, step};
  const size_t at = emit(formOf(CvXFamily::ForTest, OP_FORTEST, a, b, c, dest), firstOff(ops, 3, ins_[i].off));
  setOperand(at, 2, counter);
  setOperand(at, 3, end);
  setOperand(at, 4, step);
  if (dest != CvXDest::S) {
    int64_t target = 0;
    jumpTarget(this->at(i + 1), ins_[i + 1].off, &target);
    jumpTo(at + 5, static_cast<uint32_t>(target));
    branchTarget_[at] = static_cast<uint32_t>(target);
  }
  return used;
}

size_t Translator::unary(size_t i) {
  Held source;
  take(true, false, false, &source);
  flush();
  CvXDest dest = CvXDest::S;
  size_t used = 1;
  intptr_t slot = 0;
  if (fuse_ && joins(i + 1) && (op(i + 1) == OP_POPLOCAL || op(i + 1) == OP_POPLOCALNEAR)) {
    const int n = op(i + 1) == OP_POPLOCAL ? cv_pcS16(at(i + 1) + 1) : static_cast<int8_t>(at(i + 1)[1]);
    if (n >= 0) {
      dest = CvXDest::L;
      slot = n + 1;
      used = 2;
    }
  }
  const CvXMode a = source.mode == CvXMode::N ? CvXMode::S : source.mode;
  const size_t at = emit(formOf(CvXFamily::Unary, op(i), a, CvXMode::N, CvXMode::N, dest), firstOff(&source, 1, ins_[i].off));
  setOperand(at, 2, source);
  if (dest == CvXDest::L) w(at + 3).n = slot;
  return used;
}

size_t Translator::popLocal(size_t i, intptr_t slot) {
  Held source;
  take(true, false, true, &source);
  flush();
  const CvXMode a = source.mode == CvXMode::N ? CvXMode::S : source.mode;
  const size_t at = emit(formOf(CvXFamily::PopLocal, OP_POPLOCAL, a, CvXMode::N, CvXMode::N, CvXDest::L),
                         firstOff(&source, 1, ins_[i].off));
  setOperand(at, 2, source);
  w(at + 3).n = slot;
  return 1;
}

size_t Translator::retValue(size_t i) {
  Held source;
  take(true, false, true, &source);
  flush();
  const CvXMode a = source.mode == CvXMode::N ? CvXMode::S : source.mode;
  const bool ends = join_ && joins(i + 1) && op(i + 1) == OP_ENDPROC;
  const size_t at = emit(formOf(ends ? CvXFamily::Return : CvXFamily::RetValue, OP_RETVALUE, a, CvXMode::N,
                                CvXMode::N, CvXDest::N),
                         firstOff(&source, 1, ins_[i].off));
  setOperand(at, 2, source);
  return ends ? 2 : 1;
}

size_t Translator::condJump(size_t i, bool onTrue) {
  Held source;
  take(true, false, false, &source);
  flush();
  const CvXMode a = source.mode == CvXMode::N ? CvXMode::S : source.mode;
  const size_t at = emit(formOf(CvXFamily::Jump, onTrue ? OP_JUMPTRUE : OP_JUMPFALSE, a, CvXMode::N, CvXMode::N,
                                onTrue ? CvXDest::T : CvXDest::F),
                         firstOff(&source, 1, ins_[i].off));
  setOperand(at, 2, source);
  int64_t target = 0;
  jumpTarget(this->at(i), ins_[i].off, &target);
  jumpTo(at + 3, static_cast<uint32_t>(target));
  branchTarget_[at] = static_cast<uint32_t>(target);
  return 1;
}

size_t Translator::message(size_t i) {
  Held object;
  take(true, false, false, &object);
  flush();
  const CvXMode a = object.mode == CvXMode::N ? CvXMode::S : object.mode;
  const size_t at = emit(formOf(CvXFamily::Message, OP_MESSAGE, a, CvXMode::N, CvXMode::N, CvXDest::N),
                         firstOff(&object, 1, ins_[i].off));
  setOperand(at, 2, object);
  w(at + 3).symbol = &symbols_[cv_pcU16(this->at(i) + 1)];
  return 1;
}

// FUNCTION or SEND, and what becomes of its value: pushed, or stored into a local or
// dropped by the instruction after it.
size_t Translator::call(size_t i) {
  const uint8_t* pc = at(i);
  const bool send = op(i) == OP_SEND || op(i) == OP_SENDSHORT;
  const intptr_t argc = (op(i) == OP_FUNCTION || op(i) == OP_SEND) ? cv_pcU16(pc + 1) : pc[1];
  CvXOp xop = send ? XO_SEND : XO_FUNCTION;
  size_t used = 1;
  intptr_t slot = 0;
  if (fuse_ && joins(i + 1)) {
    const uint8_t next = op(i + 1);
    if (next == OP_POPLOCAL || next == OP_POPLOCALNEAR) {
      const int n = next == OP_POPLOCAL ? cv_pcS16(at(i + 1) + 1) : static_cast<int8_t>(at(i + 1)[1]);
      if (n >= 0) {
        xop = send ? XO_SEND_L : XO_FUNCTION_L;
        slot = n + 1;
        used = 2;
      }
    } else if (next == OP_POP) {
      xop = send ? XO_SEND_N : XO_FUNCTION_N;
      used = 2;
    }
  }
  const size_t index = emit(xop, ins_[i].off);
  w(index + 2).n = argc;
  // what the call does with its value (vm/execute.cpp): push it, store it, drop it
  w(index + 5).n = cv_xopInfo[xop].dest == CvXDest::L ? slot : (cv_xopInfo[xop].dest == CvXDest::S ? -1 : -2);
  return used;
}

// An unconditional jump. A backward jump to a conditional jump whose operands are all
// read in place (perhaps after a LINE) becomes a copy of it that jumps back into the
// loop when the test holds, and a jump to where the test goes otherwise.
void Translator::jump(size_t i, uint32_t target) {
  const uint32_t off = ins_[i].off;
  if (join_ && target < off && target < wordAt_.size() && wordAt_[target] >= 0) {
    size_t test = static_cast<size_t>(wordAt_[target]);
    int32_t line = -1;
    if (test < out_->words.size() && w(test + 1).desc.op == XO_LINE) {
      line = static_cast<int32_t>(w(test + 2).n);
      test += cv_xopInfo[XO_LINE].words;
    }
    if (test < out_->words.size()) {
      const CvXOp xop = static_cast<CvXOp>(w(test + 1).desc.op);
      const CvXOpInfo& info = cv_xopInfo[xop];
      const bool branch = info.dest == CvXDest::F || info.dest == CvXDest::T;
      const bool inPlace = info.mode[0] != CvXMode::S && info.mode[1] != CvXMode::S && info.mode[2] != CvXMode::S;
      const auto found = branchTarget_.find(test);
      if (branch && inPlace && found != branchTarget_.end()) {
        if (line >= 0) w(emit(XO_LINE, target) + 2).n = line;
        const CvXDest turned = info.dest == CvXDest::F ? CvXDest::T : CvXDest::F;
        const uint8_t jumpOp = turned == CvXDest::T ? OP_JUMPTRUE : OP_JUMPFALSE;
        const uint8_t opcode = info.family == CvXFamily::Jump ? jumpOp : info.opcode;
        const CvXOp copy = formOf(info.family, opcode, info.mode[0], info.mode[1], info.mode[2], turned);
        const size_t at = emit(copy, w(test + 1).desc.offset);
        const size_t words = info.words;
        for (size_t k = 2; k + 1 < words; ++k) w(at + k) = w(test + k);
        toWord_.emplace_back(at + words - 1, test + words);  // into the loop: after the test
        branchTarget_[at] = found->second;
        jumpTo(emit(XO_JUMP, off) + 2, found->second);  // out of it
        return;
      }
    }
  }
  jumpTo(emit(XO_JUMP, off) + 2, target);
}

// One pcode instruction (or more, when it joins the next); the number consumed.
size_t Translator::step(size_t i) {
  const Ins& x = ins_[i];
  const uint8_t* pc = at(i);
  const uint32_t off = x.off;
  switch (x.op) {
    // ---- pushes that may be read in place ----
    case OP_PUSHLOCAL:
    case OP_PUSHLOCALNEAR: {
      const int n = x.op == OP_PUSHLOCAL ? cv_pcS16(pc + 1) : static_cast<int8_t>(pc[1]);
      if (n < 0) {
        flush();
        withNumber(XO_PUSHDETACHED, i, -n);
      } else if (fuse_) {
        hold(CvXMode::L, n + 1, nullptr, off);
      } else {
        withNumber(XO_PUSHLOCAL, i, n + 1);
      }
      return 1;
    }
    case OP_PUSHSELF:
      if (fuse_) {
        hold(CvXMode::L, 1, nullptr, off);
      } else {
        withNumber(XO_PUSHLOCAL, i, 1);
      }
      return 1;
    case OP_ZERO: case OP_ONE: case OP_PUSHBYTE: case OP_PUSHINT: case OP_PUSHLONG:
      hold(CvXMode::I, 0, wholeConstant(i), off);
      if (!fuse_) flush();
      return 1;
    case OP_PUSHDOUBLE:
      if (pc[10] == 255) {
        // Its decimals are the DECIMALS setting's when it runs: no constant.
        flush();
        w(emit(XO_PUSHDOUBLE, off) + 2).pcode = pc;
        return 1;
      }
      [[fallthrough]];
    case OP_TRUE: case OP_FALSE: case OP_PUSHSTR: case OP_PUSHSTRSHORT:
      hold(CvXMode::K, 0, otherConstant(i), off);
      if (!fuse_) flush();
      return 1;
    case OP_PUSHNIL:
      if (fuse_) {
        hold(CvXMode::K, 0, otherConstant(i), off);
      } else {
        plain(XO_PUSHNIL, i);
      }
      return 1;

    // ---- instructions that may read them ----
    case OP_PLUS: case OP_MINUS: case OP_MULT: case OP_DIVIDE: case OP_MODULUS:
    case OP_EQUAL: case OP_EXACTLYEQUAL: case OP_NOTEQUAL: case OP_LESS: case OP_LESSEQUAL:
    case OP_GREATER: case OP_GREATEREQUAL: case OP_INSTRING:
      return binary(i);
    case OP_ARRAYPUSH: return arrayPush(i);
    case OP_ARRAYPOP: return arrayPop(i);
    case OP_FORTEST: return forTest(i);
    case OP_NEGATE: case OP_NOT: case OP_INC: case OP_DEC: return unary(i);
    case OP_POPLOCAL:
    case OP_POPLOCALNEAR: {
      const int n = x.op == OP_POPLOCAL ? cv_pcS16(pc + 1) : static_cast<int8_t>(pc[1]);
      if (n >= 0) return popLocal(i, n + 1);
      flush();
      withNumber(XO_POPDETACHED, i, -n);
      return 1;
    }
    case OP_RETVALUE: return retValue(i);
    case OP_JUMPFALSENEAR: case OP_JUMPFALSE: case OP_JUMPFALSEFAR: return condJump(i, false);
    case OP_JUMPTRUENEAR: case OP_JUMPTRUE: case OP_JUMPTRUEFAR: return condJump(i, true);
    case OP_MESSAGE: return message(i);
    default: break;
  }

  flush();
  switch (x.op) {
    case OP_AND: plain(XO_AND, i); break;
    case OP_OR: plain(XO_OR, i); break;
    case OP_POWER: plain(XO_POWER, i); break;
    case OP_ARRAYDIM: withNumber(XO_ARRAYDIM, i, cv_pcU16(pc + 1)); break;
    case OP_ARRAYGEN: withNumber(XO_ARRAYGEN, i, cv_pcU16(pc + 1)); break;
    case OP_ENDBLOCK: plain(XO_ENDBLOCK, i); break;
    case OP_ENDPROC: plain(XO_ENDPROC, i); break;
    case OP_FUNCPTR: plain(XO_FUNCPTR, i); break;
    case OP_DUPLICATE: plain(XO_DUPLICATE, i); break;
    case OP_DUPLTWO: plain(XO_DUPLTWO, i); break;
    case OP_POP: plain(XO_POP, i); break;
    case OP_NOOP: break;
    case OP_FRAME: {
      const size_t at = emit(XO_FRAME, off);
      w(at + 2).n = pc[1];
      w(at + 3).n = pc[2];
      break;
    }
    case OP_SFRAME: withSymbol(XO_SFRAME, i, cv_pcU16(pc + 1)); break;
    case OP_STATICS: {
      const size_t at = emit(XO_STATICS, off);
      w(at + 2).symbol = &symbols_[cv_pcU16(pc + 1)];
      w(at + 3).n = cv_pcU16(pc + 3);
      break;
    }
    case OP_PUSHLOCALREF: withNumber(XO_PUSHLOCALREF, i, cv_pcS16(pc + 1)); break;
    case OP_PUSHSTATIC: withNumber(XO_PUSHSTATIC, i, cv_pcU16(pc + 1)); break;
    case OP_POPSTATIC: withNumber(XO_POPSTATIC, i, cv_pcU16(pc + 1)); break;
    case OP_PUSHSTATICREF: withNumber(XO_PUSHSTATICREF, i, cv_pcU16(pc + 1)); break;
    case OP_JUMPNEAR: case OP_JUMP: case OP_JUMPFAR: {
      int64_t target = 0;
      jumpTarget(pc, off, &target);
      jump(i, static_cast<uint32_t>(target));
      break;
    }
    case OP_PUSHSYM:
    case OP_PUSHSYMNEAR: {
      const uint16_t index = x.op == OP_PUSHSYM ? cv_pcU16(pc + 1) : pc[1];
      if (join_ && joins(i + 1) && op(i + 1) == OP_PUSHNIL) {
        withSymbol(XO_PUSHFUNC, i, index);
        return 2;
      }
      withSymbol(XO_PUSHSYM, i, index);
      break;
    }
    case OP_MPUSHSYM: withNumber(XO_MPUSHSYM, i, cv_pcU32(pc + 1)); break;
    case OP_MMESSAGE: withNumber(XO_MMESSAGE, i, cv_pcU32(pc + 1)); break;
    case OP_DO: withNumber(XO_DO, i, cv_pcU16(pc + 1)); break;  // its value stays (word 5: 0)
    case OP_DOSHORT: withNumber(XO_DO, i, pc[1]); break;
    case OP_FUNCTION: case OP_FUNCTIONSHORT: case OP_SEND: case OP_SENDSHORT: return call(i);
    case OP_PUSHBLOCK:
    case OP_PUSHBLOCKSHORT: {
      const uint32_t header = x.op == OP_PUSHBLOCK ? 7u + 2u * cv_pcU16(pc + 5) : 2u;
      const uint32_t size = x.op == OP_PUSHBLOCK ? cv_pcU16(pc + 1) : pc[1];
      CvXCode* body = nullptr;
      if (size > header) {
        body = Translator(pc + header, size - header, symbols_, level_, life_).run();
        out_->blocks.push_back(body);
      }
      const size_t at = emit(x.op == OP_PUSHBLOCK ? XO_PUSHBLOCK : XO_PUSHBLOCKSHORT, off);
      w(at + 2).pcode = pc;
      w(at + 3).code = body;
      break;
    }
    case OP_MPUSHBLOCK: w(emit(XO_MPUSHBLOCK, off) + 2).pcode = pc; break;
    case OP_SEQBEGIN: withNumber(XO_SEQBEGIN, i, static_cast<intptr_t>(off) + cv_pcS24(pc + 1)); break;
    case OP_SEQEND: {
      int64_t target = 0;
      jumpTarget(pc, off, &target);
      jumpTo(emit(XO_SEQEND, off) + 2, static_cast<uint32_t>(target));
      break;
    }
    case OP_SEQRECOVER: plain(XO_SEQRECOVER, i); break;
    case OP_PUSHMEMVAR: withSymbol(XO_PUSHMEMVAR, i, cv_pcU16(pc + 1)); break;
    case OP_MPUSHMEMVAR: withNumber(XO_MPUSHMEMVAR, i, cv_pcU32(pc + 1)); break;
    case OP_PUSHMEMVARREF: withSymbol(XO_PUSHMEMVARREF, i, cv_pcU16(pc + 1)); break;
    case OP_MPUSHMEMVARREF: withNumber(XO_MPUSHMEMVARREF, i, cv_pcU32(pc + 1)); break;
    case OP_POPMEMVAR: withSymbol(XO_POPMEMVAR, i, cv_pcU16(pc + 1)); break;
    case OP_MPOPMEMVAR: withNumber(XO_MPOPMEMVAR, i, cv_pcU32(pc + 1)); break;
    case OP_PARAMETER: {
      const size_t at = emit(XO_PARAMETER, off);
      w(at + 2).symbol = &symbols_[cv_pcU16(pc + 1)];
      w(at + 3).n = pc[3];
      break;
    }
    case OP_PUSHVARIABLE: withSymbol(XO_PUSHVARIABLE, i, cv_pcU16(pc + 1)); break;
    case OP_MPUSHVARIABLE: withNumber(XO_MPUSHVARIABLE, i, cv_pcU32(pc + 1)); break;
    case OP_POPVARIABLE: withSymbol(XO_POPVARIABLE, i, cv_pcU16(pc + 1)); break;
    case OP_PUSHFIELD: withSymbol(XO_PUSHFIELD, i, cv_pcU16(pc + 1)); break;
    case OP_MPUSHFIELD: withNumber(XO_MPUSHFIELD, i, cv_pcU32(pc + 1)); break;
    case OP_POPFIELD: withSymbol(XO_POPFIELD, i, cv_pcU16(pc + 1)); break;
    case OP_MPOPFIELD: withNumber(XO_MPOPFIELD, i, cv_pcU32(pc + 1)); break;
    case OP_PUSHALIAS: plain(XO_PUSHALIAS, i); break;
    case OP_POPALIAS: plain(XO_POPALIAS, i); break;
    case OP_SWAPALIAS: plain(XO_SWAPALIAS, i); break;
    case OP_PUSHALIASEDFIELD: withSymbol(XO_PUSHALIASEDFIELD, i, cv_pcU16(pc + 1)); break;
    case OP_PUSHALIASEDFIELDNEAR: withSymbol(XO_PUSHALIASEDFIELD, i, pc[1]); break;
    case OP_MPUSHALIASEDFIELD: withNumber(XO_MPUSHALIASEDFIELD, i, cv_pcU32(pc + 1)); break;
    case OP_POPALIASEDFIELD: withSymbol(XO_POPALIASEDFIELD, i, cv_pcU16(pc + 1)); break;
    case OP_POPALIASEDFIELDNEAR: withSymbol(XO_POPALIASEDFIELD, i, pc[1]); break;
    case OP_MPOPALIASEDFIELD: withNumber(XO_MPOPALIASEDFIELD, i, cv_pcU32(pc + 1)); break;
    case OP_PUSHALIASEDVAR: withSymbol(XO_PUSHALIASEDVAR, i, cv_pcU16(pc + 1)); break;
    case OP_MPUSHALIASEDVAR: withNumber(XO_MPUSHALIASEDVAR, i, cv_pcU32(pc + 1)); break;
    case OP_POPALIASEDVAR: withSymbol(XO_POPALIASEDVAR, i, cv_pcU16(pc + 1)); break;
    case OP_MPOPALIASEDVAR: withNumber(XO_MPOPALIASEDVAR, i, cv_pcU32(pc + 1)); break;
    case OP_MACROPOP: withNumber(XO_MACROPOP, i, pc[1]); break;
    case OP_MACROPOPALIASED: withNumber(XO_MACROPOPALIASED, i, pc[1]); break;
    case OP_MACROPUSH: withNumber(XO_MACROPUSH, i, pc[1]); break;
    case OP_MACROPUSHPARE: withNumber(XO_MACROPUSHPARE, i, pc[1]); break;
    case OP_MACROPUSHALIASED: withNumber(XO_MACROPUSHALIASED, i, pc[1]); break;
    case OP_MACROSYMBOL: plain(XO_MACROSYMBOL, i); break;
    case OP_MACROTEXT: plain(XO_MACROTEXT, i); break;
    case OP_MACROPUSHARG: {
      const size_t at = emit(XO_MACROPUSHARG, off);
      w(at + 2).n = pc[1];
      w(at + 3).pcode = pc + 2;
      break;
    }
    case OP_MACROPUSHLIST: withNumber(XO_MACROPUSHLIST, i, pc[1]); break;
    case OP_MACROPUSHINDEX: {
      // Past the ARRAYPUSH that follows, for the extra indexes; both places stand alone.
      const size_t at = emit(XO_MACROPUSHINDEX, off);
      w(at + 2).n = pc[1];
      const auto offsetOf = [&](size_t k) { return k < ins_.size() ? ins_[k].off : length_; };
      jumpTo(at + 3, op(i + 1) == OP_ARRAYPUSH ? offsetOf(i + 2) : offsetOf(i + 1));
      break;
    }
    case OP_MACROLIST: plain(XO_MACROLIST, i); break;
    case OP_MACROLISTEND: plain(XO_MACROLISTEND, i); break;
    case OP_LINE: withNumber(XO_LINE, i, cv_pcU16(pc + 1)); break;
    case OP_LOCALNAME: w(emit(XO_LOCALNAME, off) + 2).pcode = pc; debugInfo_ = true; break;
    case OP_STATICNAME: w(emit(XO_STATICNAME, off) + 2).pcode = pc; debugInfo_ = true; break;
    case OP_MODULENAME: w(emit(XO_MODULENAME, off) + 2).pcode = pc; debugInfo_ = true; break;
    default: plain(XO_BAD, i); break;  // no such opcode: fatal 9014 when it runs
  }
  return 1;
}

// LINEs that nothing reads are dropped. A LINE's region is what runs after it until
// the next LINE, following jumps. When no instruction of the region may need the
// frame's line (needsLine), and every instruction of it is reached by LINEs of one line
// number only, the LINE goes: the region's family instructions carry its number and set
// it before their slow path (cv_xSlow), where an error or a message could read it.
// Recover addresses start with an unknown line, the entry with line 0.
void Translator::dropLines() {
  std::vector<CvXWord>& words = out_->words;
  const size_t size = words.size();
  std::vector<size_t> starts;
  std::vector<int32_t> ordinal(size + 1, -1);
  for (size_t at = 0; at < size; at += cv_xopInfo[words[at + 1].desc.op].words) {
    ordinal[at] = static_cast<int32_t>(starts.size());
    starts.push_back(at);
  }
  const size_t count = starts.size();
  ordinal[size] = static_cast<int32_t>(count);
  std::vector<int32_t> startOf(size, -1);
  for (size_t k = 0; k < count; ++k)
    for (size_t at = starts[k]; at < (k + 1 < count ? starts[k + 1] : size); ++at) startOf[at] = static_cast<int32_t>(k);
  // The jumps of each instruction, as instruction numbers.
  std::vector<std::vector<int32_t>> jumps(count);
  const auto targetOf = [&](size_t word) { return ordinal[word] >= 0 ? ordinal[word] : -1; };
  for (const auto& [word, offset] : toOffset_) {
    const int32_t index = offset <= length_ ? wordAt_[offset] : -1;
    if (index >= 0) jumps[startOf[word]].push_back(targetOf(static_cast<size_t>(index)));
  }
  for (const auto& [word, index] : toWord_) jumps[startOf[word]].push_back(targetOf(index));
  // Owners: the LINEs (instruction numbers) whose region an instruction lies in; -1 the
  // entry's, -2 unknown.
  std::vector<std::vector<int32_t>> owners(count);
  std::vector<int32_t> work;
  const auto reach = [&](int32_t k, int32_t owner) {
    if (k < 0 || static_cast<size_t>(k) >= count) return;
    std::vector<int32_t>& set = owners[static_cast<size_t>(k)];
    for (int32_t o : set)
      if (o == owner) return;
    set.push_back(owner);
    work.push_back(k);
  };
  reach(0, -1);
  for (const CvXWord* ip = words.data(); ip < words.data() + size; ip += cv_xopInfo[ip[1].desc.op].words) {
    if (ip[1].desc.op == XO_SEQBEGIN) {
      const uint32_t recover = static_cast<uint32_t>(ip[2].n);
      if (recover <= length_ && wordAt_[recover] >= 0) reach(targetOf(static_cast<size_t>(wordAt_[recover])), -2);
    }
  }
  while (!work.empty()) {
    const int32_t k = work.back();
    work.pop_back();
    const CvXWord* ip = &words[starts[static_cast<size_t>(k)]];
    const CvXOp xop = static_cast<CvXOp>(ip[1].desc.op);
    const CvXOpInfo& info = cv_xopInfo[xop];
    for (int32_t owner : std::vector<int32_t>(owners[static_cast<size_t>(k)])) {
      const int32_t out = xop == XO_LINE ? k : owner;
      for (int32_t target : jumps[static_cast<size_t>(k)]) reach(target, out);
      const bool falls = !(xop == XO_JUMP || xop == XO_ENDPROC || xop == XO_ENDBLOCK || xop == XO_BAD ||
                           xop == XO_SEQEND || info.family == CvXFamily::Return);
      if (falls) reach(k + 1, out);
    }
  }
  const auto lineOf = [&](int32_t owner) -> intptr_t {
    return owner >= 0 ? words[starts[static_cast<size_t>(owner)] + 2].n : (owner == -1 ? 0 : -1);
  };
  std::vector<bool> keep(count, false);
  for (size_t k = 0; k < count; ++k) {
    const std::vector<int32_t>& set = owners[k];
    // A LINE reads no line: what reaches it does not matter.
    if (set.empty() || words[starts[k] + 1].desc.op == XO_LINE) continue;
    bool mixed = false;
    for (int32_t o : set) mixed |= lineOf(o) < 0 || lineOf(o) != lineOf(set[0]);
    const CvXOp xop = static_cast<CvXOp>(words[starts[k] + 1].desc.op);
    if (mixed || (xop != XO_LINE && needsLine(xop))) {
      for (int32_t o : set)
        if (o >= 0) keep[static_cast<size_t>(o)] = true;
    }
  }
  // Unreached LINEs stay (nothing runs them); the family instructions of a dropped
  // LINE's region take its number.
  std::vector<bool> drop(count, false);
  for (size_t k = 0; k < count; ++k)
    drop[k] = words[starts[k] + 1].desc.op == XO_LINE && !keep[k] && !owners[k].empty();
  for (size_t k = 0; k < count; ++k) {
    const std::vector<int32_t>& set = owners[k];
    if (set.empty() || set[0] < 0 || !drop[static_cast<size_t>(set[0])]) continue;
    CvXWord& desc = words[starts[k] + 1];
    if (desc.desc.op != XO_LINE) desc.desc.line = static_cast<uint16_t>(lineOf(set[0]));
  }
  // The words without the dropped LINEs; a jump to one goes to what follows it.
  std::vector<size_t> moved(count + 1);
  size_t next = 0;
  for (size_t k = 0; k < count; ++k) {
    moved[k] = next;
    if (!drop[k]) next += cv_xopInfo[words[starts[k] + 1].desc.op].words;
  }
  moved[count] = next;
  const auto remap = [&](size_t word) {
    const int32_t k = word < size ? startOf[word] : static_cast<int32_t>(count);
    const size_t base = k < static_cast<int32_t>(count) ? starts[static_cast<size_t>(k)] : size;
    return moved[static_cast<size_t>(k)] + (word - base);
  };
  std::vector<CvXWord> kept;
  kept.reserve(next);
  for (size_t k = 0; k < count; ++k) {
    if (drop[k]) continue;
    const size_t from = starts[k];
    kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(from),
                words.begin() + static_cast<std::ptrdiff_t>(from + cv_xopInfo[words[from + 1].desc.op].words));
  }
  for (auto& [word, offset] : toOffset_) word = remap(word);
  for (auto& [word, index] : toWord_) {
    word = remap(word);
    index = remap(index);
  }
  for (int32_t& index : wordAt_)
    if (index >= 0) index = static_cast<int32_t>(remap(static_cast<size_t>(index)));
  if (out_->frameParams >= 0) out_->body = static_cast<uint32_t>(remap(out_->body));
  words.swap(kept);
}

CvXCode* Translator::run() {
  if (!cv_xlabels) cv_xlabelsInit();
  out_ = new CvXCode;
  out_->pcode = pcode_;
  out_->length = length_;
  out_->symbols = symbols_;
  out_->level = level_;
  out_->forever = life_ == CvXLife::Process;
  decode(pcode_, length_, ins_);

  barrier_.assign(length_ + 1, 0);
  wordAt_.assign(length_ + 1, -1);
  barrier_[length_] = 1;
  for (size_t i = 0; i < ins_.size(); ++i) {
    int64_t target;
    if (jumpTarget(at(i), ins_[i].off, &target) && target >= 0 && target <= length_) barrier_[target] = 1;
    // MACROPUSHINDEX reads the opcode after it and may skip it.
    if (ins_[i].op == OP_MACROPUSHINDEX) {
      if (i + 1 < ins_.size()) barrier_[ins_[i + 1].off] = 1;
      if (i + 2 < ins_.size()) barrier_[ins_[i + 2].off] = 1;
    }
  }

  for (size_t i = 0; i < ins_.size();) {
    const uint32_t off = ins_[i].off;
    if (barrier_[off]) {
      flush();
      wordAt_[off] = static_cast<int32_t>(out_->words.size());
    }
    i += step(i);
  }
  flush();
  if (!ins_.empty() && ins_[0].op == OP_FRAME) {
    out_->frameLocals = pcode_[1];
    out_->frameParams = pcode_[2];
    out_->body = cv_xopInfo[XO_FRAME].words;
  }
  // The end: what a jump past the last instruction reaches (nothing valid: fatal 9014).
  wordAt_[length_] = static_cast<int32_t>(out_->words.size());
  emit(XO_BAD, length_);
  if (join_ && !debugInfo_ && !once_) dropLines();

  for (const auto& [word, offset] : toOffset_) {
    int32_t index = offset <= length_ ? wordAt_[offset] : -1;
    if (index < 0) index = wordAt_[length_];
    w(word).to = &out_->words[static_cast<size_t>(index)];
  }
  for (const auto& [word, index] : toWord_) w(word).to = &out_->words[index];
  for (uint32_t off = 0; off < length_; ++off)
    if (barrier_[off] && wordAt_[off] >= 0) out_->targets.emplace_back(off, static_cast<uint32_t>(wordAt_[off]));
#ifndef CV_XPROFILE  // the measuring build counts every instruction on its own
  if (join_) joinPairs();
#endif
  return out_;
}

void Translator::joinPairs() {
  std::vector<CvXWord>& words = out_->words;
  const CvFunc len = cv_xbuiltinNative(XB_LEN_PUSH);
  size_t at = 0;
  while (at < words.size()) {
    const CvXOp first = static_cast<CvXOp>(words[at + 1].desc.op);
    const size_t next = at + cv_xopInfo[first].words;
    if (next >= words.size()) break;
    const CvXOp second = static_cast<CvXOp>(words[next + 1].desc.op);
    // A built-in call: PUSHFUNC, PUSHLOCAL, FUNCTION[_L] 1.
    if (first == XO_PUSHFUNC && second == XO_PUSHLOCAL && next + 3 < words.size() && len &&
        cv_vmFunctionOf(words[at + 2].symbol) == len) {
      const CvXOp call = static_cast<CvXOp>(words[next + 4].desc.op);
      if ((call == XO_FUNCTION || call == XO_FUNCTION_L) && words[next + 5].n == 1) {
        const CvXBuiltin builtin = call == XO_FUNCTION ? XB_LEN_PUSH : XB_LEN_STORE;
        words[at].label = cv_xlabels[CV_XOP_COUNT + CV_XPAIR_COUNT + builtin];
        at = next;
        continue;
      }
    }
    for (int k = 0; k < CV_XPAIR_COUNT; ++k) {
      if (cv_xpairs[k].first == first && cv_xpairs[k].second == second) {
        words[at].label = cv_xlabels[CV_XOP_COUNT + k];
        break;
      }
    }
    at = next;
  }
}

std::unordered_map<CvFunc, CvXFunction>& functions() {
  static std::unordered_map<CvFunc, CvXFunction> map;
  return map;
}

}  // namespace

CvXCode::~CvXCode() {
  for (CvXCode* block : blocks) delete block;
  if (forever) return;
  for (CvItem& k : constants)
    if ((k.type & ITEM_STRING) && cv_xunshare(k.item.asString.value)) cv_xfree(k.item.asString.value);
}

const CvXWord* CvXCode::at(uint32_t offset) const {
  size_t low = 0, high = targets.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (targets[middle].first < offset) low = middle + 1; else high = middle;
  }
  if (low < targets.size() && targets[low].first == offset) return &words[targets[low].second];
  return &words[words.size() - cv_xopInfo[XO_BAD].words];
}

void cv_vmRegisterPcode(CvFunc entry, const uint8_t* pcode, uint32_t length, CvSymbol* symbols,
                        const uint8_t** translation) {
  // A call site keeps the function it reached last and where its pcode lies: an entry
  // registered again keeps its record in place, so the sites read the new pcode.
  functions()[entry] = CvXFunction{pcode, length, symbols, translation};
}

const CvXFunction* cv_xlatFunctionOf(CvFunc entry) {
  auto& map = functions();
  auto found = map.find(entry);
  return found == map.end() ? nullptr : &found->second;
}

namespace {
}  // namespace

void cv_xlatRelease(CvXCode* code) { delete code; }

CvXCode* cv_xlatFunctionCode(const CvXFunction* function) {
  auto* code = reinterpret_cast<CvXCode*>(const_cast<uint8_t*>(*function->translation));
  if (code && code->pcode == function->pcode) return code;
  code = cv_xlatTranslate(function->pcode, function->length, function->symbols, CvXLife::Process);
  *function->translation = reinterpret_cast<const uint8_t*>(code);
  return code;
}

int cv_xlatLevel() {
  static const int level = [] {
    const char* nofuse = std::getenv("CORVINA_NOFUSE");
    if (!nofuse) return 2;
    return std::strcmp(nofuse, "stack") == 0 ? 0 : 1;
  }();
  return level;
}

CvXCode* cv_xlatTranslate(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, CvXLife life) {
  if (length == 0) length = extent(pcode);
  return Translator(pcode, length, symbols, cv_xlatLevel(), life).run();
}
