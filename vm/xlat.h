// Fused instructions: an internal translation of a function's pcode that the
// interpreter runs instead of the original.
//
// The translation is a copy of the function's pcode, byte for byte the same length, in
// which the first bytes of some instruction sequences (a group) are replaced by one fused
// instruction:
//   [fused opcode, 125 and up][u24 record number][the rest of the group, unchanged]
// The record (CvXRec) holds the group's operands decoded once. Every other byte of the
// copy is the original, so jump offsets, block bodies, sequence recover addresses and
// every instruction outside the groups read exactly as in the original; a group never
// has a jump target inside it (only at its start), and a group is at least four bytes.
// A few fused instructions need no record: they replace one opcode byte and put it back.
//
// A fused instruction does the work of its group only on the values it was made for
// (whole numbers and doubles in locals and constants, elements of plain arrays). Before
// it changes anything it checks them; when one is of another kind it puts the group's
// original first bytes back into the copy and runs the original instructions there, so
// that group runs unfused from then on while the rest of the copy stays fused. The
// original instructions do all the rest, errors and messages included. Nothing
// observable tells the two apart: the stack, the locals, the line number in the frame and
// every value are what the original sequence leaves.
#pragma once

#include <cstdint>

#include "vm/symbol.h"

// The fused opcodes, numbered on from the last real opcode.
enum CvFusedOpcode : uint8_t {
  OP_XFOR = 125,     // [LINE] counter end step FORTEST JUMPFALSE: test and branch
  OP_XNEXT,          // [LINE] counter k PLUS POPLOCAL counter JUMP to an XFOR group
  OP_XSTORE,         // [LINE] expression POPLOCAL d [JUMP]
  OP_XSTOREPUSH,     // [LINE] expression DUPLICATE POPLOCAL d [ENDBLOCK]
  OP_XJUMPFALSE,     // [LINE] expression JUMPFALSE
  OP_XJUMPTRUE,      // [LINE] expression JUMPTRUE
  OP_XRETURN,        // [LINE] expression RETVALUE ENDPROC
  OP_XPUSH,          // [LINE] [PUSHSYM PUSHNIL] expression (the value stays on the stack)
  OP_XASTORE,        // [LINE] expression PUSHLOCAL a index ARRAYPOP
  OP_XCALL,          // [LINE] PUSHSYM PUSHNIL arguments FUNCTION|DO [POPLOCAL d | POP]
  OP_XSEND,          // [LINE] PUSHLOCAL o|PUSHSELF MESSAGE arguments SEND [POPLOCAL d | POP]
  OP_XSETMEMBER,     // [LINE] PUSHSELF|PUSHLOCAL o MESSAGE _m expression SEND 1 POP, in place
  OP_XPLUSRET,       // PLUS RETVALUE ENDPROC, of the two values on the stack (no record)
  OP_XMINUSRET,      // MINUS RETVALUE ENDPROC (no record)
  OP_XLEAFCALL,      // an XCALL whose callee is computed at the site (vm/fused_leaf.h),
                     // set by XCALL's first run; same record
  OP_XLEAFSEND,      // an XSEND whose method is computed at the site, set likewise
  OP_XLOOP,          // an XNEXT whose body is one XSTORE or XASTORE group that ends at it:
                     // body and step run round after round in one instruction; XNEXT's record
  OP_XLAST_
};
constexpr int CV_FUSED_COUNT = OP_XLAST_ - OP_XFOR;

// A leaf of an expression.
enum class CvXLeafKind : uint8_t {
  Local,   // frame local n
  Block,   // detached local -n of the block being evaluated
  Whole,   // whole-number constant
  Double,  // double constant (its width and decimals kept)
  Elem,    // element of the array in local n at a whole index (local m or constant k)
  Member,  // an instance variable read by a send with no argument to Self (n = 0) or to
           // the object in local n, answered in place (the value also goes to the return item)
};

struct CvXLeaf {
  CvXLeafKind kind;
  bool indexIsLocal;  // Elem: index in local m, else the constant k
  uint16_t decimals;  // Double
  int16_t n;          // Local/Block/Elem: the local number as in the pcode
  int16_t m;          // Elem: the index local
  union {
    int64_t k;                // Whole, Elem constant index
    double d;                 // Double
    const CvSymbol* message;  // Member
  };
};

// The operators a group computes.
enum class CvXOp : uint8_t { None, Plus, Minus, Mult, Mod, Equal, ExactlyEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// Expression shapes, postfix: One `a`; Two `a b op1`; RightNest `a b c op2 op1`
// (a op1 (b op2 c)); LeftNest `a b op1 c op2` ((a op1 b) op2 c).
enum class CvXShape : uint8_t { One, Two, RightNest, LeftNest };

// An argument of a fused call, pushed as its own instruction would push it.
enum class CvXArgKind : uint8_t {
  Local,     // PUSHLOCAL / PUSHLOCALNEAR n: a copy of the local
  Integer,   // ZERO, ONE, PUSHBYTE, PUSHINT: an integer of width 10
  Long,      // PUSHLONG: a long with its constant width
  Nil,       // PUSHNIL
  Computed,  // the group's expression (at most one argument)
};
struct CvXArg {
  CvXArgKind kind;
  int16_t n;
  int32_t k;
};
constexpr int CV_XARGS_MAX = 4;

// What a fused call does with the call's value.
enum class CvXAfter : uint8_t { Push, Store, Drop, Nothing };

// A data-member slot as the class layer answered it for one class (slot 0: none yet).
struct CvXSlotCache {
  uint32_t generation;
  uint16_t handle;
  uint16_t slot;
};

struct CvItem;
struct CvXRec;
// A record's evaluator, chosen by the translator for the group's shape and operators
// (vm/fused.h): writes the value of the group's expression into dest, releasing what dest
// held, and answers true; answers false, and changes nothing, for a value it does not handle.
using CvXStoreFn = bool (*)(const CvXRec& r, CvItem* dest);
// A conditional jump's evaluator: the group's line, then its condition: 1 holds, 0 does
// not, -1 (nothing changed but the line) for a value it does not handle.
using CvXTestFn = int (*)(const CvXRec& r);

constexpr uint8_t CV_XGO_FAR0 = 0x81, CV_XGO_FAR1 = 0x82;

// 256 bytes each (aligned so): a record number becomes an offset with one shift.
struct alignas(256) CvXRec {
  // The expression's evaluator (groups with an expression); XSTORE's does its whole work,
  // line and local included (dest unused)
  CvXStoreFn store;
  CvXTestFn test;       // XJUMPFALSE/XJUMPTRUE: the condition's evaluator
  const uint8_t* orig;  // the group's first byte in the original pcode
  int32_t next;         // offset of the instruction after the group
  int32_t target;       // jumps: offset of the target; XNEXT: offset of its XFOR group
  uint16_t line;        // a leading LINE's number (hasLine)
  // The exits' labels (vm/execute_fused.inc, XGO): exit 0 is the next instruction
  // (XNEXT: the loop's body), exit 1 the target (XNEXT: the loop's exit); the offset
  // plus 128, or CV_XGO_FAR0/1 for an offset the labels do not cover
  uint8_t go[2];
  bool hasLine;
  CvXShape shape;
  CvXOp op1, op2;
  bool members;         // a leaf is a member read
  bool endsBlock;       // XSTOREPUSH: ENDBLOCK follows, the value is the block's
  bool stepUp;          // XFOR: the step is not negative
  bool lineReplaced;    // XNEXT: its FOR test starts with a LINE
  bool lineDead;        // XFOR, XJUMPFALSE, XJUMPTRUE: both ways on start with a LINE,
                        // which replaces this one
  // XNEXT: its FOR test, copied (leaf[2] is the end, stepUp the step's sign); offsets
  // from the NEXT group's start
  bool forHasLine, forLineDead;
  bool stepWatch;       // XNEXT: a line of its own or of its FOR test (the debugger's)
  bool argStep;         // XCALL: the computed argument is frame local + or - a whole constant
  uint16_t forLine;
  int32_t stepLine;     // XNEXT: the line its step and test leave in the frame, -1 none
  int32_t forBody, forExit;
  int16_t dest;         // XSTORE/XSTOREPUSH/XNEXT: the local
  int32_t symbol;       // XPUSH: the symbol index pushed with a NIL first, -1 none
  CvXLeaf leaf[3];      // XFOR: counter, end; XNEXT: counter, increment
  CvXLeaf element;      // XASTORE: the element written (an Elem leaf)
  // XCALL / XSEND
  uint8_t argc;
  bool isFunction;      // FUNCTION (a value) rather than DO
  bool selfObject;      // XSEND: PUSHSELF rather than a local
  // XCALL: no argument is computed, or the first is (the call's own road evaluates it
  // straight into its slot)
  bool computedFirst;
  int16_t object;       // XSEND: the local holding the object
  CvXAfter after;
  // XCALL whose value is pushed: PLUS or MINUS, RETVALUE, ENDPROC follow (`RETURN x +
  // f()`: the value is the right operand), else None
  CvXOp thenReturn;
  int32_t rest;         // offset of the instruction after the call (FUNCTION/DO/SEND)
  CvXArg args[CV_XARGS_MAX];
  // Member reads (by leaf) and XSETMEMBER's write: the slot the class layer answered for
  // the class, under its table generation
  mutable CvXSlotCache memberSlot[3];
  mutable CvXSlotCache setSlot;
  // XCALL: the last function called and its pcode, when it has any (a cache that a
  // changed function record only misses)
  mutable CvFunc calledFunction;
  mutable const struct CvXFunction* calledPcode;
  // XCALL: what the site knows of the last function it reached as a one-expression
  // callee (vm/fused_leaf.h); none before its first call
  mutable struct CvXLeafSite* leafSite;
  // XCALL: where calledFunction's translation starts running for this site, when it is
  // known (none before the first call in line): past its FRAME, whose missing slots
  // (calledSlots NILs) the call pushes itself, when the site passes no more arguments
  // than it has parameters; at the FRAME otherwise (calledSkip 0, calledSlots 0)
  mutable const uint8_t* calledEntry;
  mutable uint16_t calledSlots;
  mutable uint8_t calledSkip;
};

// A compiled function's pcode, as its native entry runs it (cv_vmRegisterPcode).
struct CvXFunction {
  const uint8_t* pcode;
  uint32_t length;
  CvSymbol* symbols;
  const uint8_t** translation;
};
// The pcode that the native entry runs, or none.
const CvXFunction* cv_xlatFunctionOf(CvFunc entry);

static_assert(sizeof(CvXRec) == 256, "a record is 256 bytes");

// The records, in one array that only grows (a grown array leaves the old one in place,
// so a record read through an old pointer stays valid).
extern const CvXRec* cv_xrecs;

// The translation of a function's pcode: a copy with fused instructions, made once and
// kept until the process ends; the pcode itself when nothing in it could be fused or
// fusing is off. Only pcode that stays in place for the life of the process (compiled
// modules, loaded programs) may be translated.
const uint8_t* cv_xlatTranslate(const uint8_t* pcode, uint32_t length, CvSymbol* symbols);

// Fusing is on unless CORVINA_NOFUSE is set in the environment (for comparisons).
bool cv_xlatEnabled();
