// Codeblocks: bodies with detached locals, creation and evaluation.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/memvar.h"
#include "vm/symbol.h"

struct CvBlockBody {
  const uint8_t* code;  // ends with OP_ENDBLOCK
  CvItem* locals;       // [0] long header: bodies sharing the array; [1..count] value-cell refs
  uint16_t count;
  CvSymbol* symbols;    // module symbol table, none for macro-compiled blocks
  uint32_t references;  // block items holding the body
  bool ownsCode;
  bool ownsXcode;
  // The translation the loop runs (vm/xcode.h): a compiled block's, kept with its
  // function's, or one made on the first evaluation and owned; none before.
  struct CvXCode* xcode;
};

// Body for OP_PUSHBLOCK: code, number of local references and the 16-bit numbers as they
// lie in the pcode (little-endian). Each number names a variable of the creating frame:
// n > 0 its local n; n < 0 (read as signed 16 bits) detached local -n of the block that
// the creating frame is evaluating, so a block made inside a block shares the outer
// block's variables. The inner block addresses the i-th entry of its list as -i.
// A local that holds a reference (a parameter passed with @) is captured at the variable
// it designates, never at a stack index that a returning frame gives back.
CvBlockBody* cv_blockNew(const uint8_t* code, uint16_t count, const uint8_t* localNumbers, CvSymbol* symbols);
CvBlockBody* cv_blockNewMacro(const uint8_t* code, uint32_t length);
// Drops one reference of the block item's body (cv_itemClear calls it); the last one
// releases the detached locals and the body.
void cv_blockRelease(CvItem* block);
// The collector's release of an unreachable body.
void cv_blockGcRelease(void* body);
// Marks the values reachable from the body (its detached locals' cells).
void cv_blockMark(CvBlockBody* body);
void cv_blockRun(const CvItem* block);
// Runs a body's code through its translation (vm/execute.cpp).
void cv_vmRunBlock(CvBlockBody* body);
// Detached local n (1-based) followed through its reference; a scratch NIL item when n
// is out of range, so a stray number never addresses outside the array.
CvItem* cv_blockLocal(const CvItem* block, int n);
// The common case of cv_blockLocal, in line: a value-cell reference to a cell that holds
// no reference, reached in one step; none when cv_blockLocal must do more.
inline CvItem* cv_blockLocalCell(const CvItem* block, int n) {
  if (!CV_IS_BLOCK(block)) return nullptr;
  const CvBlockBody* body = block->item.asBlock.value;
  if (!body || !body->locals || n < 1 || n > body->count) return nullptr;
  const CvItem* ref = &body->locals[n];
  if (!CV_IS_MEMVAR(ref)) return nullptr;
  CvItem* value = &cv_memvarCell(static_cast<uint32_t>(ref->item.asRefer.index))->item;
  return CV_IS_BYREF(value) ? nullptr : value;
}
// Pushes a block item for a new body (step 4 of creation).
void cv_blockPush(CvBlockBody* body, uint16_t params);
