// Dispatch benchmark: tight pcode loops run by cv_vmExecute, timed with a steady clock.
//
//   dispatch_bench [iterations]     (default 10000000)
//
// Three loops, each over `iterations` turns:
//   sum    FOR i := 1 TO n: x := x + i          (FORTEST, locals, PLUS, INC, jumps)
//   while  WHILE i < n: i++                      (LESS, conditional jump, INC)
//   call   FOR ...: LEAF()  with LEAF an empty pcode function (call and frame overhead)
// For each it prints the time per turn and the number of instructions dispatched per
// second. Never run as a test: the figures depend on the machine.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/symbol.h"
#include "vm/vm.h"

namespace {

// A minimal emitter: opcodes and little-endian operands, jumps patched by hand.
struct Code {
  std::vector<uint8_t> bytes;
  Code& op(uint8_t opcode) {
    bytes.push_back(opcode);
    return *this;
  }
  Code& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Code& u16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Code& s32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  size_t here() const { return bytes.size(); }
  // Emits a 16-bit jump to target (known, backwards) or returns the patch position.
  size_t jump16(uint8_t opcode, long target = -1) {
    const size_t at = here();
    op(opcode).u16(0);
    if (target >= 0) patch(at, static_cast<size_t>(target));
    return at;
  }
  void patch(size_t jumpAt, size_t target) {
    const int16_t offset = static_cast<int16_t>(static_cast<long>(target) - static_cast<long>(jumpAt));
    bytes[jumpAt + 1] = static_cast<uint8_t>(static_cast<uint16_t>(offset) & 0xFF);
    bytes[jumpAt + 2] = static_cast<uint8_t>(static_cast<uint16_t>(offset) >> 8);
  }
};

// Symbol table: 0 SUM, 1 WHILE, 2 CALL, 3 LEAF.
CvSymbol s_symbols[4];
Code s_sum, s_while, s_call, s_leaf;

void sumEntry() { cv_vmExecute(s_sum.bytes.data(), s_symbols); }
void whileEntry() { cv_vmExecute(s_while.bytes.data(), s_symbols); }
void callEntry() { cv_vmExecute(s_call.bytes.data(), s_symbols); }
void leafEntry() { cv_vmExecute(s_leaf.bytes.data(), s_symbols); }

// Locals: 1 n (parameter), 2 i, 3 x.
void buildSum() {
  Code& c = s_sum;
  c.op(OP_FRAME).u8(2).u8(1);
  c.op(OP_ZERO).op(OP_POPLOCALNEAR).u8(3);
  c.op(OP_ONE).op(OP_POPLOCALNEAR).u8(2);
  const size_t top = c.here();
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_PUSHLOCALNEAR).u8(1).op(OP_ONE).op(OP_FORTEST);
  const size_t exit = c.jump16(OP_JUMPFALSE);
  c.op(OP_PUSHLOCALNEAR).u8(3).op(OP_PUSHLOCALNEAR).u8(2).op(OP_PLUS).op(OP_POPLOCALNEAR).u8(3);
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_INC).op(OP_POPLOCALNEAR).u8(2);
  c.jump16(OP_JUMP, static_cast<long>(top));
  c.patch(exit, c.here());
  c.op(OP_PUSHLOCALNEAR).u8(3).op(OP_RETVALUE).op(OP_ENDPROC);
}

void buildWhile() {
  Code& c = s_while;
  c.op(OP_FRAME).u8(1).u8(1);
  c.op(OP_ZERO).op(OP_POPLOCALNEAR).u8(2);
  const size_t top = c.here();
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_PUSHLOCALNEAR).u8(1).op(OP_LESS);
  const size_t exit = c.jump16(OP_JUMPFALSE);
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_INC).op(OP_POPLOCALNEAR).u8(2);
  c.jump16(OP_JUMP, static_cast<long>(top));
  c.patch(exit, c.here());
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_RETVALUE).op(OP_ENDPROC);
}

void buildCall() {
  Code& c = s_call;
  c.op(OP_FRAME).u8(1).u8(1);
  c.op(OP_ONE).op(OP_POPLOCALNEAR).u8(2);
  const size_t top = c.here();
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_PUSHLOCALNEAR).u8(1).op(OP_ONE).op(OP_FORTEST);
  const size_t exit = c.jump16(OP_JUMPFALSE);
  c.op(OP_PUSHSYMNEAR).u8(3).op(OP_PUSHNIL).op(OP_DOSHORT).u8(0);
  c.op(OP_PUSHLOCALNEAR).u8(2).op(OP_INC).op(OP_POPLOCALNEAR).u8(2);
  c.jump16(OP_JUMP, static_cast<long>(top));
  c.patch(exit, c.here());
  c.op(OP_ENDPROC);
  s_leaf.op(OP_ENDPROC);
}

double run(CvSymbol* symbol, long iterations) {
  const auto start = std::chrono::steady_clock::now();
  cv_stackPushSymbol(symbol);
  cv_stackPushNil();
  cv_itemPutNL(cv_stackTop(), iterations);
  cv_stackPush();
  cv_vmDo(1);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

void report(const char* name, double seconds, long iterations, int instructionsPerTurn) {
  const double nsPerTurn = seconds * 1e9 / static_cast<double>(iterations);
  const double mips = static_cast<double>(iterations) * instructionsPerTurn / seconds / 1e6;
  std::printf("%-6s %10.3f s  %8.2f ns/turn  %8.1f M instructions/s\n", name, seconds, nsPerTurn, mips);
}

}  // namespace

int main(int argc, char** argv) {
  const long iterations = argc > 1 ? std::atol(argv[1]) : 10000000L;
  buildSum();
  buildWhile();
  buildCall();
  const char* names[] = {"BENCHSUM", "BENCHWHILE", "BENCHCALL", "BENCHLEAF"};
  const CvFunc entries[] = {sumEntry, whileEntry, callEntry, leafEntry};
  for (int i = 0; i < 4; ++i) {
    s_symbols[i].name = names[i];
    s_symbols[i].scope = CV_FS_PUBLIC;
    s_symbols[i].value.function = entries[i];
    s_symbols[i].dynsym = nullptr;
  }
  cv_cmdargFromMain(argc, argv);
  cv_vmProcessSymbols(s_symbols, 4);
  cv_vmInit(false);

  // Instructions per turn: sum 13 (4 loop test, 1 conditional jump, 4 body, 3 step,
  // 1 jump back), while 8, call 13 (the caller's 12 and LEAF's OP_ENDPROC).
  const double sumSeconds = run(&s_symbols[0], iterations);
  const double sum = cv_itemGetND(cv_stackReturn());
  report("sum", sumSeconds, iterations, 13);
  report("while", run(&s_symbols[1], iterations), iterations, 8);
  report("call", run(&s_symbols[2], iterations), iterations, 13);
  std::printf("sum of 1..%ld = %.0f\n", iterations, sum);
  return cv_vmShutdown();
}
