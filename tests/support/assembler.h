// A pcode assembler for machine tests: emits instructions by name with the operand
// layouts of vm/opcodes.def, resolves jump labels, and builds module symbol tables whose
// pcode functions run on the machine through cv_vmExecute.
//
//   cvasm::Module m;
//   cvasm::Assembler a;
//   auto done = a.label();
//   a.op(OP_FRAME, {1, 1})
//    .op(OP_PUSHLOCALNEAR, {1})
//    .op(OP_JUMPFALSENEAR, {done})
//    .op(OP_PUSHBYTE, {200}).op(OP_RETVALUE)
//    .bind(done)
//    .op(OP_ENDPROC);
//   m.function("TWICE", CV_FS_PUBLIC, a);
//   m.install();
//
// Operand lists follow the layout of each opcode (vm/pcode.h, CvOperands):
//   U8/S8/U16/S16/S24/S32, Sym8/Sym16 ....... one integer (jumps also take a Label)
//   Dyn32 ................................... a cvasm::Dyn{"NAME"} (or the integer handle)
//   Frame ................................... locals, params
//   Double .................................. value, width, decimals
//   Parameter ............................... symbol index, parameter number
//   Statics ................................. symbol index, count
//   LocalName ............................... index, name
//   StaticName .............................. global flag, index, name
//   ModuleName .............................. text
//   Str16/Str8 .............................. the text (a std::string may hold NULs)
//   MacroArg ................................ flags only; emit the symbol push after it
// The three block opcodes have their own builders (block, blockShort, mblock).
// Mistakes (a wrong operand count, a value out of range, an unbound label, a jump too far
// for its width) throw std::logic_error.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vm/pcode.h"
#include "vm/symbol.h"

namespace cvasm {

struct Label {
  int id = -1;
};

// A dyn32 operand: the registry handle of the named dynamic symbol (created on demand,
// so the machine must be running while the code is assembled).
struct Dyn {
  std::string name;
};

struct Operand {
  enum class Kind { Int, Double, Text, LabelRef, DynName };
  Kind kind;
  int64_t integer = 0;
  double real = 0.0;
  std::string text;
  int label = -1;

  Operand(int v) : kind(Kind::Int), integer(v) {}
  Operand(unsigned v) : kind(Kind::Int), integer(v) {}
  Operand(long v) : kind(Kind::Int), integer(v) {}
  Operand(long long v) : kind(Kind::Int), integer(v) {}
  Operand(unsigned long v) : kind(Kind::Int), integer(static_cast<int64_t>(v)) {}
  Operand(double v) : kind(Kind::Double), real(v) {}
  Operand(const char* v) : kind(Kind::Text), text(v) {}
  Operand(std::string v) : kind(Kind::Text), text(std::move(v)) {}
  Operand(Label l) : kind(Kind::LabelRef), label(l.id) {}
  Operand(Dyn d) : kind(Kind::DynName), text(std::move(d.name)) {}
};

class Assembler {
 public:
  // Emits one instruction. The name form accepts "PUSHLOCAL" or "OP_PUSHLOCAL".
  Assembler& op(CvOpcode code, std::initializer_list<Operand> operands = {});
  Assembler& op(std::string_view name, std::initializer_list<Operand> operands = {});

  // OP_PUSHBLOCK: params, the creating frame's local numbers (negative numbers name
  // detached locals of the enclosing block), and the body (ending with OP_ENDBLOCK).
  Assembler& block(uint16_t params, std::initializer_list<int16_t> locals, const Assembler& body);
  Assembler& blockShort(const Assembler& body);
  Assembler& mblock(uint16_t params, const Assembler& body);

  // Raw bytes, for malformed code (an unknown opcode, say).
  Assembler& raw(std::initializer_list<uint8_t> bytes);

  Label label();
  Assembler& bind(Label label);

  size_t offset() const { return code_.size(); }
  // The finished code with every jump resolved.
  std::vector<uint8_t> bytes() const;

 private:
  struct Fixup {
    size_t at;     // operand position
    size_t start;  // first byte of the jump instruction
    int width;     // operand bytes: 1, 2 or 3
    int label;
  };
  void put(int64_t value, int bytes, int64_t low, int64_t high);
  void putOperand(const Operand& operand, int bytes, int64_t low, int64_t high, size_t start, bool jump);
  void putText(const std::string& text);

  std::vector<uint8_t> code_;
  std::vector<long> labels_;  // offset of each label, -1 while unbound
  std::vector<Fixup> fixups_;
};

// Opcode of a name ("PUSHLOCAL" or "OP_PUSHLOCAL"); throws for an unknown name.
CvOpcode opcodeOf(std::string_view name);

// A module: its symbol table, the pcode of its functions and their native entries.
// The table is handed to the machine by install(). The machine keeps pointers into the
// table until cv_vmShutdown, so the table and the code are never freed: a Module that
// goes out of scope before the machine stops leaves them in place (test processes
// only), and only its native entries are given back.
class Module {
 public:
  Module();
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Index of the symbol of that name, adding a record with the given scope (and no
  // function) on first use.
  uint16_t sym(std::string_view name, uint8_t scope = CV_FS_PUBLIC);
  // A pcode function: the record of that name receives the scope and a native entry
  // that runs the code on the machine.
  uint16_t function(std::string_view name, uint8_t scope, const Assembler& code);
  // A native function record.
  uint16_t native(std::string_view name, uint8_t scope, CvFunc function);
  // The module's statics initialiser "(_INITSTATICS)" allocating count statics; returns
  // its symbol index for OP_SFRAME.
  uint16_t statics(uint16_t count);

  // Registers the table (cv_vmProcessSymbols), links plain names to the functions
  // their names have, and runs the statics initialiser.
  void install();
  // Registers the table only (for tests that run start-up themselves).
  void registerOnly();

  CvSymbol* table() { return store_->symbols.data(); }
  CvSymbol* record(std::string_view name);
  uint16_t count() const { return static_cast<uint16_t>(store_->symbols.size()); }

  struct Store {
    std::deque<std::string> names;
    std::vector<CvSymbol> symbols;
    std::deque<std::vector<uint8_t>> code;
  };

 private:
  Store* store_;
  std::vector<int> slots_;  // trampolines in use
  bool installed_ = false;
};

}  // namespace cvasm
