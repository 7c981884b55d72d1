// Codeblocks: bodies with detached locals, creation and evaluation.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

struct CvBlockBody {
  const uint8_t* code;  // ends with OP_ENDBLOCK
  CvItem* locals;       // [0] long header: bodies sharing the array; [1..count] value-cell refs
  uint16_t count;
  CvSymbol* symbols;    // module symbol table, none for macro-compiled blocks
  uint32_t references;  // block items holding the body
  bool ownsCode;
};

// Body for OP_PUSHBLOCK: code, number of local references and the u16 numbers as they
// lie in the pcode (little-endian).
CvBlockBody* cv_blockNew(const uint8_t* code, uint16_t count, const uint8_t* localNumbers, CvSymbol* symbols);
CvBlockBody* cv_blockNewMacro(const uint8_t* code, uint32_t length);
void cv_blockRelease(CvItem* block);
void cv_blockGcRelease(void* body);
void cv_blockMark(CvBlockBody* body);
void cv_blockRun(const CvItem* block);
CvItem* cv_blockLocal(const CvItem* block, int n);
// Pushes a block item for a new body (step 4 of creation).
void cv_blockPush(CvBlockBody* body, uint16_t params);
