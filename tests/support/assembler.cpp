// The test-side pcode assembler and module builder.

#include "tests/support/assembler.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "vm/symbol.h"
#include "vm/stack.h"
#include "vm/vm.h"

namespace cvasm {

namespace {

// Throws logic_error, since a failure here means the test's own code is wrong. Being noreturn, it
// can end functions such as takeSlot and opcodeOf without a return value.
[[noreturn]] void fail(const std::string& what) { throw std::logic_error("assembler: " + what); }

// ---------------------------------------------------------------- native entries
//
// A pcode function's record needs a plain `void()` entry that runs its code. The entries
// are a fixed pool of trampolines, each bound to one function of one module while that
// module lives.

struct Slot {
  // A null store marks the slot as free; takeSlot sets both pointers together and the Module
  // destructor clears both.
  Module::Store* store = nullptr;
  const std::vector<uint8_t>* code = nullptr;
};

// Limit on pcode functions alive at the same time, counted over all modules together.
constexpr size_t kSlots = 1024;
std::array<Slot, kSlots> s_slots;

// CvFunc passes no arguments, so an entry cannot be told which code to run. The slot number is
// therefore part of the function itself, giving each slot its own address.
template <size_t I>
void trampoline() {
  // The slot is read at each call, so an entry can serve another module once its slot is reused.
  // The symbol table's address is also fetched afresh, because the vector may have moved while
  // symbols were being added.
  const Slot& slot = s_slots[I];
  cv_vmExecute(slot.code->data(), slot.store->symbols.data());
}

// Expands to one entry per index, in order, so s_entries[i] runs whatever s_slots[i] holds.
template <size_t... I>
constexpr std::array<CvFunc, sizeof...(I)> makeTrampolines(std::index_sequence<I...>) {
  return {&trampoline<I>...};
}

const std::array<CvFunc, kSlots> s_entries = makeTrampolines(std::make_index_sequence<kSlots>{});

// Takes the first free slot. The code pointer must stay valid as long as the slot is bound; it
// does because Store::code is a deque, where appending does not move existing elements.
int takeSlot(Module::Store* store, const std::vector<uint8_t>* code) {
  for (size_t i = 0; i < kSlots; ++i) {
    if (!s_slots[i].store) {
      s_slots[i] = {store, code};
      return static_cast<int>(i);
    }
  }
  fail("too many pcode functions alive at once");
}

}  // namespace

// ---------------------------------------------------------------- opcodes by name

CvOpcode opcodeOf(std::string_view name) {
  if (name.substr(0, 3) == "OP_") name.remove_prefix(3);
  // The position in cv_opcodeInfo is the opcode's value. Table names are compared from their
  // fourth character, so "PUSHLOCAL" and "OP_PUSHLOCAL" find the same entry.
  for (int i = 0; i < CV_OPCODE_COUNT; ++i) {
    if (std::string_view(cv_opcodeInfo[i].name + 3) == name) return static_cast<CvOpcode>(i);
  }
  fail("unknown opcode " + std::string(name));
}

// ---------------------------------------------------------------- assembler

void Assembler::put(int64_t value, int bytes, int64_t low, int64_t high) {
  // The bounds, not the byte count, decide whether an operand is signed: 200 fits one byte with
  // bounds 0 to 255 but is refused with -128 to 127.
  if (value < low || value > high) fail("operand " + std::to_string(value) + " out of range");
  // Writes the lowest byte first: 300 in two bytes gives 2C 01, and -2 gives FE FF.
  for (int i = 0; i < bytes; ++i) code_.push_back(static_cast<uint8_t>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

// start is the offset of the instruction's opcode byte, from which jump distances are counted.
// jump says whether the operand may be a label.
void Assembler::putOperand(const Operand& operand, int bytes, int64_t low, int64_t high, size_t start, bool jump) {
  switch (operand.kind) {
    case Operand::Kind::Int: put(operand.integer, bytes, low, high); return;
    case Operand::Kind::LabelRef:
      if (!jump) fail("a label where no jump offset belongs");
      if (operand.label < 0 || operand.label >= static_cast<int>(labels_.size())) fail("label of another assembler");
      // The target may not be bound yet, so the operand's position is noted before zero bytes are
      // put in its place. bytes() later fills them in, which makes forward jumps possible.
      fixups_.push_back({code_.size(), start, bytes, operand.label});
      for (int i = 0; i < bytes; ++i) code_.push_back(0);
      return;
    case Operand::Kind::DynName: {
      if (bytes != 4) fail("a dynamic symbol where no dyn32 operand belongs");
      // Looks the name up while assembling, so the handle written into the code belongs to the
      // machine running at that moment.
      CvDynSymbol* dynsym = cv_dynsymGet(operand.text.c_str());
      put(dynsym->handle, 4, 0, UINT32_MAX);
      return;
    }
    default: fail("operand of the wrong kind");
  }
}

void Assembler::putText(const std::string& text) {
  code_.insert(code_.end(), text.begin(), text.end());
}

Assembler& Assembler::op(std::string_view name, std::initializer_list<Operand> operands) {
  return op(opcodeOf(name), operands);
}

Assembler& Assembler::op(CvOpcode code, std::initializer_list<Operand> operands) {
  const CvOpcodeInfo& info = cv_opcodeInfo[code];
  const std::vector<Operand> args(operands);
  // Runs before any operand is indexed, since args[i] itself has no bounds check.
  auto expect = [&](size_t n) {
    if (args.size() != n) {
      fail(std::string(info.name) + " takes " + std::to_string(n) + " operands, got " + std::to_string(args.size()));
    }
  };
  auto text = [&](size_t i) -> const std::string& {
    if (args[i].kind != Operand::Kind::Text) fail(std::string(info.name) + ": operand " + std::to_string(i + 1) + " must be text");
    return args[i].text;
  };
  // Taken before the opcode is appended, so that jump distances include the opcode byte.
  const size_t start = code_.size();
  code_.push_back(static_cast<uint8_t>(code));
  switch (info.operands) {
    case CvOperands::None: expect(0); break;
    case CvOperands::U8: case CvOperands::Sym8: expect(1); putOperand(args[0], 1, 0, 255, start, false); break;
    case CvOperands::S8: expect(1); putOperand(args[0], 1, -128, 127, start, true); break;
    case CvOperands::U16: case CvOperands::Sym16: expect(1); putOperand(args[0], 2, 0, 65535, start, false); break;
    case CvOperands::S16: expect(1); putOperand(args[0], 2, -32768, 32767, start, true); break;
    case CvOperands::S24: expect(1); putOperand(args[0], 3, -8388608, 8388607, start, true); break;
    case CvOperands::S32: expect(1); putOperand(args[0], 4, INT32_MIN, INT32_MAX, start, false); break;
    case CvOperands::Dyn32: expect(1); putOperand(args[0], 4, 0, UINT32_MAX, start, false); break;
    case CvOperands::Frame:
      expect(2);
      putOperand(args[0], 1, 0, 255, start, false);
      putOperand(args[1], 1, 0, 255, start, false);
      break;
    case CvOperands::Double: {
      expect(3);
      // Accepts a whole number written without a decimal point, so {200, 10, 0} works as well as
      // {200.0, 10, 0}.
      double value = args[0].kind == Operand::Kind::Double ? args[0].real : static_cast<double>(args[0].integer);
      uint8_t bytes[8];
      std::memcpy(bytes, &value, sizeof bytes);
      code_.insert(code_.end(), bytes, bytes + 8);
      putOperand(args[1], 1, 0, 255, start, false);
      putOperand(args[2], 1, 0, 255, start, false);
      break;
    }
    case CvOperands::Parameter:
      expect(2);
      putOperand(args[0], 2, 0, 65535, start, false);
      putOperand(args[1], 1, 0, 255, start, false);
      break;
    case CvOperands::Statics:
      expect(2);
      putOperand(args[0], 2, 0, 65535, start, false);
      putOperand(args[1], 2, 0, 65535, start, false);
      break;
    case CvOperands::LocalName:
      expect(2);
      putOperand(args[0], 2, 0, 65535, start, false);
      putText(text(1));
      // These names carry no length, so a zero byte ends them. The Str16 and Str8 texts below have
      // a length in front and no terminator, which is why they may contain NULs.
      code_.push_back(0);
      break;
    case CvOperands::StaticName:
      expect(3);
      putOperand(args[0], 1, 0, 255, start, false);
      putOperand(args[1], 2, 0, 65535, start, false);
      putText(text(2));
      code_.push_back(0);
      break;
    case CvOperands::ModuleName:
      expect(1);
      putText(text(0));
      code_.push_back(0);
      break;
    case CvOperands::Str16:
      expect(1);
      put(static_cast<int64_t>(text(0).size()), 2, 0, 65535);
      putText(text(0));
      break;
    case CvOperands::Str8:
      expect(1);
      put(static_cast<int64_t>(text(0).size()), 1, 0, 255);
      putText(text(0));
      break;
    case CvOperands::MacroArg: expect(1); putOperand(args[0], 1, 0, 255, start, false); break;
    // These opcodes contain a nested body whose size must be known first, so a plain operand list
    // cannot describe them.
    case CvOperands::Block: case CvOperands::BlockShort: case CvOperands::MBlock:
      fail(std::string(info.name) + ": use block(), blockShort() or mblock()");
  }
  return *this;
}

Assembler& Assembler::block(uint16_t params, std::initializer_list<int16_t> locals, const Assembler& body) {
  // Finishes the body first, which resolves its jumps and throws if one of its labels is unbound.
  // Jump distances are relative, so they stay right when the bytes are copied in here.
  const std::vector<uint8_t> code = body.bytes();
  // The size covers the whole instruction: opcode, size field, parameter count, local count, two
  // bytes per local, and the body. Two locals and a 5-byte body give 7 + 4 + 5 = 16.
  const size_t size = 1 + 2 + 2 + 2 + 2 * locals.size() + code.size();
  if (size > 65535) fail("block too large");
  code_.push_back(OP_PUSHBLOCK);
  put(static_cast<int64_t>(size), 2, 0, 65535);
  put(params, 2, 0, 65535);
  put(static_cast<int64_t>(locals.size()), 2, 0, 65535);
  // The cast lets negative numbers pass the unsigned range check: -1 is written as 65535, bytes FF
  // FF.
  for (int16_t local : locals) put(static_cast<uint16_t>(local), 2, 0, 65535);
  code_.insert(code_.end(), code.begin(), code.end());
  return *this;
}

Assembler& Assembler::blockShort(const Assembler& body) {
  const std::vector<uint8_t> code = body.bytes();
  // Opcode and a one-byte size, then the body, which can therefore be at most 253 bytes long.
  const size_t size = 2 + code.size();
  if (size > 255) fail("short block too large");
  code_.push_back(OP_PUSHBLOCKSHORT);
  code_.push_back(static_cast<uint8_t>(size));
  code_.insert(code_.end(), code.begin(), code.end());
  return *this;
}

Assembler& Assembler::mblock(uint16_t params, const Assembler& body) {
  const std::vector<uint8_t> code = body.bytes();
  // Like block() but without a locals list, so five bytes come before the body.
  const size_t size = 1 + 2 + 2 + code.size();
  if (size > 65535) fail("block too large");
  code_.push_back(OP_MPUSHBLOCK);
  put(static_cast<int64_t>(size), 2, 0, 65535);
  put(params, 2, 0, 65535);
  code_.insert(code_.end(), code.begin(), code.end());
  return *this;
}

Assembler& Assembler::raw(std::initializer_list<uint8_t> bytes) {
  code_.insert(code_.end(), bytes.begin(), bytes.end());
  return *this;
}

Label Assembler::label() {
  labels_.push_back(-1);
  return Label{static_cast<int>(labels_.size()) - 1};
}

Assembler& Assembler::bind(Label label) {
  if (label.id < 0 || label.id >= static_cast<int>(labels_.size())) fail("label of another assembler");
  if (labels_[label.id] >= 0) fail("label bound twice");
  // The label marks the next byte to be emitted, so bind it just before the instruction to jump
  // to.
  labels_[label.id] = static_cast<long>(code_.size());
  return *this;
}

// Patches a copy and leaves the assembler unchanged, so it can be called again after more code is
// added. Every label used by a jump must be bound by then.
std::vector<uint8_t> Assembler::bytes() const {
  std::vector<uint8_t> out = code_;
  for (const Fixup& f : fixups_) {
    if (labels_[f.label] < 0) fail("unbound label");
    // A jump starting at offset 4 to a label at 10 gets 6; one back to offset 0 gets -4.
    const int64_t distance = labels_[f.label] - static_cast<int64_t>(f.start);
    // For a one-byte operand the limit is 128, allowing distances from -128 to 127.
    const int64_t limit = int64_t{1} << (8 * f.width - 1);
    if (distance < -limit || distance >= limit) fail("jump of " + std::to_string(distance) + " too far for its width");
    for (int i = 0; i < f.width; ++i) out[f.at + i] = static_cast<uint8_t>((static_cast<uint64_t>(distance) >> (8 * i)) & 0xFF);
  }
  return out;
}

// ---------------------------------------------------------------- modules

Module::Module() : store_(new Store) {}

// Stores of destroyed modules, kept (and reachable, also for a leak checker at exit)
// for the rest of the process; the list itself is never destroyed.
static std::vector<Module::Store*>* const s_parked = new std::vector<Module::Store*>;

Module::~Module() {
  // The store stays allocated on purpose: the machine may still hold its records.
  s_parked->push_back(store_);
  // Frees the slots for later modules. The parked records still hold these entries, so the
  // module's pcode functions must not be called from here on.
  for (int slot : slots_) s_slots[slot] = {};
}

// Names and symbols grow together, so one index serves both. For a name already present the scope
// argument is ignored, which is why function() and native() set it themselves.
uint16_t Module::sym(std::string_view name, uint8_t scope) {
  for (size_t i = 0; i < store_->symbols.size(); ++i) {
    if (store_->names[i] == name) return static_cast<uint16_t>(i);
  }
  // Once registered, the machine points into the symbol vector, and an append could move it.
  // Looking up an existing name is still allowed.
  if (installed_) fail("symbol added after install");
  store_->names.emplace_back(name);
  CvSymbol record{};
  // The pointer stays valid because names is a deque: later additions do not move the stored
  // strings.
  record.name = store_->names.back().c_str();
  record.scope = scope;
  record.value.function = nullptr;
  record.dynsym = nullptr;
  store_->symbols.push_back(record);
  return static_cast<uint16_t>(store_->symbols.size() - 1);
}

uint16_t Module::function(std::string_view name, uint8_t scope, const Assembler& code) {
  const uint16_t index = sym(name, scope);
  store_->code.push_back(code.bytes());
  // Must follow the push_back above, because the slot keeps the address of the stored code, not of
  // the caller's assembler.
  const int slot = takeSlot(store_, &store_->code.back());
  slots_.push_back(slot);
  store_->symbols[index].scope = scope;
  store_->symbols[index].value.function = s_entries[static_cast<size_t>(slot)];
  return index;
}

uint16_t Module::native(std::string_view name, uint8_t scope, CvFunc function) {
  const uint16_t index = sym(name, scope);
  store_->symbols[index].scope = scope;
  store_->symbols[index].value.function = function;
  return index;
}

uint16_t Module::statics(uint16_t count) {
  // Creates the record first because the initialiser's own code needs its index. function() then
  // finds the same record by name, fills it in, and returns that index.
  const uint16_t index = sym("(_INITSTATICS)", CV_FS_INITEXIT);
  Assembler init;
  init.op(OP_STATICS, {index, count}).op(OP_ENDPROC);
  return function("(_INITSTATICS)", CV_FS_INITEXIT, init);
}

// Returns null for an unknown name. The pointer is good only until another symbol is added, since
// that may move the vector.
CvSymbol* Module::record(std::string_view name) {
  for (size_t i = 0; i < store_->symbols.size(); ++i) {
    if (store_->names[i] == name) return &store_->symbols[i];
  }
  return nullptr;
}

void Module::registerOnly() {
  if (installed_) fail("module installed twice");
  // From here on sym() refuses new names, which keeps the table at the address handed over below.
  installed_ = true;
  cv_vmProcessSymbols(store_->symbols.data(), count());
}

void Module::install() {
  registerOnly();
  cv_vmLinkSymbols();
  for (CvSymbol& symbol : store_->symbols) {
    // All bits of CV_FS_INITEXIT must be set, so a partial match is passed over, as is a record
    // without a function. Linking comes first so that the initialisers run with their names
    // resolved.
    if ((symbol.scope & CV_FS_INITEXIT) == CV_FS_INITEXIT && symbol.value.function) {
      // The call needs the symbol and then a NIL on the stack before cv_vmDo; the 0 says that no
      // arguments follow.
      cv_stackPushSymbol(&symbol);
      cv_stackPushNil();
      cv_vmDo(0);
    }
  }
}

}  // namespace cvasm
