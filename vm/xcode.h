// The translated form the interpreter runs: each function's pcode (and each block's, and
// each macro's) translated once into instructions of 8-byte words,
//
//   word 0   the handler's address in the loop (its number in builds without computed
//            goto): the loop jumps through it, so dispatch costs one load and one jump;
//   word 1   the descriptor: the translated opcode (CvXOp), and the offset in the pcode
//            of the first pcode instruction it stands for;
//   word 2.. its operands, decoded once: frame slot numbers (base-relative: slot 1 is
//            self, slot n + 1 local n), constant items of the translation, symbol
//            records, jump targets as instruction addresses, caches of the call sites.
//
// The operators and stores read operands that a push right before them gave from where
// they lie (a local, a constant) and hand their result to the instruction right after
// them (a store into a local, a conditional jump), by the modes of vm/xops.def. An
// instruction does its work in line for the values it was made for (numbers, plain
// arrays, strings for the comparisons); for any other value it first pushes the
// operands it read in place, as the pcode would have, and runs the operator's own
// function, then the store or the jump, so that errors, messages and every value are
// what the pcode gives (vm/xslow.cpp).
//
// The original pcode stays as it is: listings, the debugger's lines, block bodies and
// the macro compiler read it. Translations of compiled functions (and the blocks in
// them) are kept until the process ends; those of transient code (a macro run, a
// macro-compiled block) live as long as the run or the block body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vm/item.h"
#include "vm/pcode.h"
#include "vm/symbol.h"

enum class CvXFamily : uint8_t { Plain, Call, Binary, ArrayPush, ArrayPop, ForTest, Unary, PopLocal, RetValue, Return, Jump, Message };
// Operand modes and result destinations (vm/xops.def).
enum class CvXMode : uint8_t { N, S, L, I, K };
enum class CvXDest : uint8_t { N, S, L, F, T };

enum CvXOp : uint16_t {
#define CV_XOP(name, words, family, opcode, a, b, c, d) XO_##name,
#include "vm/xops.def"
#undef CV_XOP
  XO_COUNT_
};
constexpr int CV_XOP_COUNT = XO_COUNT_;

// Pairs of family instructions that the loop runs as one (vm/xpairs.def, chosen by
// measurement): the first falls through to the second, and its head word takes the
// pair's handler, whose label follows the opcodes' in cv_xlabels. Both keep their words,
// so either still runs alone (the second when a jump reaches it, the first when the
// pair's work takes a slow path).
struct CvXPairInfo {
  CvXOp first, second;
};
inline constexpr CvXPairInfo cv_xpairs[] = {
#define CV_XPAIR(a, b) {XO_##a, XO_##b},
#include "vm/xpairs.def"
#undef CV_XPAIR
    {XO_COUNT_, XO_COUNT_},  // the end
};
constexpr int CV_XPAIR_COUNT = static_cast<int>(sizeof cv_xpairs / sizeof cv_xpairs[0]) - 1;

// Calls of built-in functions that the loop computes in line: the call's instructions
// stay as they are, the first takes the handler, which does the function's work for the
// common arguments (and only while the symbol still names the built-in function and no
// profiler, call trace or keyboard poll watches calls); anything else runs the call's
// own instructions. Their labels follow the pairs' in cv_xlabels.
//   LEN_PUSH    PUSHFUNC LEN, PUSHLOCAL n, FUNCTION 1
//   LEN_STORE   PUSHFUNC LEN, PUSHLOCAL n, FUNCTION_L 1 => slot
enum CvXBuiltin : uint8_t { XB_LEN_PUSH, XB_LEN_STORE, CV_XBUILTIN_COUNT };
// The native function a built-in call stands for; none when the run-time library that
// holds it is not in the program.
CvFunc cv_xbuiltinNative(CvXBuiltin builtin);

struct CvXOpInfo {
  const char* name;
  uint8_t words;
  CvXFamily family;
  uint8_t opcode;  // the pcode instruction it stands for
  CvXMode mode[3];
  CvXDest dest;
};

inline constexpr CvXOpInfo cv_xopInfo[CV_XOP_COUNT] = {
#define CV_XOP(name, words, family, opcode, a, b, c, d) \
  {#name, words, CvXFamily::family, opcode, {CvXMode::a, CvXMode::b, CvXMode::c}, CvXDest::d},
#include "vm/xops.def"
#undef CV_XOP
};

struct CvXCode;
struct CvXFunction;

union CvXWord {
  const void* label;
  intptr_t n;
  CvItem* item;
  CvSymbol* symbol;
  const CvXWord* to;
  const uint8_t* pcode;
  const char* text;
  CvXCode* code;
  CvFunc function;
  const CvXFunction* callee;
  struct {  // a send's cache (vm/execute.cpp)
    uint32_t generation;
    uint16_t classHandle;
    uint16_t slot;  // a data member's slot; 0: a compiled method (the word before)
  } send;
  struct {
    uint16_t op;  // CvXOp
    uint16_t line;  // the line an instruction whose LINE was dropped sets before its slow path, or 0
    uint32_t offset;  // of its first pcode instruction
  } desc;
};
static_assert(sizeof(CvXWord) == 8, "a word is 8 bytes");

// The translation of one unit of pcode: a function's body, a block's body, a macro.
struct CvXCode {
  const uint8_t* pcode;
  uint32_t length;
  CvSymbol* symbols;
  std::vector<CvXWord> words;
  // Constant items the instructions point at, never moved; a string constant's text
  // lies in texts, held forever (vm/memory.h): pushing it shares it.
  std::deque<CvItem> constants;
  std::deque<std::unique_ptr<char[]>> texts;
  // Blocks defined in this code, translated with it; owned.
  std::vector<CvXCode*> blocks;
  // Where each pcode offset that can be reached other than by falling through starts
  // in the words (jump targets, recover addresses), sorted by offset.
  std::vector<std::pair<uint32_t, uint32_t>> targets;
  // A first FRAME, which a call from the loop does itself (skipping it) when it passes
  // no more arguments than the function has parameters: its operands, and the word
  // after it; frameParams -1: none.
  int frameLocals = 0;
  int frameParams = -1;
  uint32_t body = 0;
  int level;  // what the translation was made with (cv_xlatLevel)
  bool forever = false;  // its string constants' texts are held forever (CvXLife::Process)

  const CvXWord* start() const { return words.data(); }
  // The instruction that the pcode at a target offset became.
  const CvXWord* at(uint32_t offset) const;
  ~CvXCode();
};

// A compiled function's pcode, as its native entry runs it (cv_vmRegisterPcode).
struct CvXFunction {
  const uint8_t* pcode;
  uint32_t length;
  CvSymbol* symbols;
  const uint8_t** translation;  // the entry's slot: a CvXCode once the first call made it
};
// The pcode that a native entry runs, or none.
const CvXFunction* cv_xlatFunctionOf(CvFunc entry);
// The translation of a compiled function, made on its first call.
CvXCode* cv_xlatFunctionCode(const CvXFunction* function);

// Deletes a transient translation (none: nothing).
void cv_xlatRelease(CvXCode* code);

// How long a translation lives, which decides two things: the texts of its string
// constants are held forever (never counted) only in a translation kept until the
// process ends, and real strings that its copies share otherwise; code that runs once
// (a macro's) keeps its LINEs, whose analysis would cost more than it saves.
enum class CvXLife : uint8_t {
  Process,    // a compiled function's, and the blocks in it
  Transient,  // a block body's, translated on its first evaluation and owned by it
  Once,       // a macro's: deleted when the run ends
};
// Translates pcode (length 0: up to the last instruction reached from the start). The
// form follows cv_xlatLevel; the caller deletes a translation that is not kept for the
// process (cv_xlatRelease).
CvXCode* cv_xlatTranslate(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, CvXLife life);

// What the translation makes, by the environment variable CORVINA_NOFUSE:
//   2 (unset)  the translated loop: operand and destination kinds, and the joins of
//              instructions (a call's symbol and NIL, a store into the return item with
//              the end, threaded loop tests, dropped LINEs);
//   1 (set)    the plain loop: operand and destination kinds only;
//   0 ("stack") one instruction for each pcode instruction, operands decoded (for
//              comparisons).
int cv_xlatLevel();

// The loop's handler addresses, by translated opcode (filled on the loop's first run).
extern const void* const* cv_xlabels;  // the opcodes', the pairs', the built-in calls'
void cv_xlabelsInit();

// Writes the translated form of code as text, one instruction a line (cvc --list).
std::string cv_xlatListing(const CvXCode* code);
