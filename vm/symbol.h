// Symbol records of compiled modules, module registration, and the dynamic symbol table.
//
// CvSymbol keeps the field order of the binary interface (name, scope, function, dynamic
// symbol); on a 64-bit build every field is pointer-sized, so the record is 32 bytes.
// The dynamic table is kept in descending unsigned byte order of the names. Beside it,
// two append-only registries give stable 32-bit handles: one for dynamic symbols (the
// dyn32 operand of macro-compiled pcode) and one for native functions (the number that
// OP_FUNCPTR pushes).
#pragma once

#include <cstdint>

using CvFunc = void (*)();

struct CvDynSymbol;

// Scope bits of a symbol record.
enum : uint8_t {
  CV_FS_PUBLIC = 0x00,
  CV_FS_STATIC = 0x02,
  CV_FS_FIRST = 0x04,
  CV_FS_INIT = 0x08,
  CV_FS_EXIT = 0x10,
  CV_FS_INITEXIT = 0x18,  // the module's statics initialiser "(_INITSTATICS)"
  CV_FS_MESSAGE = 0x20,
  CV_FS_MEMVAR = 0x80,
  CV_FS_RUNTIME = 0xFF,   // created at run time, freed at shutdown
};

struct CvSymbol {
  const char* name;  // upper case, NUL-terminated
  uint8_t scope;
  union {
    CvFunc function;      // native entry, or none
    intptr_t staticsBase; // in the statics initialiser's record, once OP_STATICS ran
  } value;
  CvDynSymbol* dynsym;
};

struct CvDynSymbol {
  uint16_t area;      // work area using this name as alias, 0 when none
  uint32_t memvar;    // handle of the current memory-variable cell, 0 when none
  CvSymbol* symbol;   // the record that registered the name (or supplied its function)
  CvFunc function;    // the function for the name, or none
  uint32_t calls;     // profiler: calls
  uint32_t time;      // profiler: accumulated time
  uint32_t recursion; // profiler: recursion depth
  uint32_t handle;    // index in the append-only registry (cv_dynsymByHandle)
};

struct CvModule {
  CvSymbol* symbols;
  uint16_t count;
  CvModule* next;
  uint8_t flags;  // OR of the scopes of all symbols
};

// Module registration.
void cv_vmProcessSymbols(CvSymbol* table, uint16_t count);
CvModule* cv_moduleFirst();
void cv_moduleAppend(CvModule* module);  // at the end of the list
// A new module record for the table, appended to the list; its flags start at 0.
CvModule* cv_moduleNew(CvSymbol* table, uint16_t count);
// Whether a symbol of this scope is entered into the dynamic table at registration.
inline bool cv_symbolEntersTable(uint8_t scope) {
  return scope == CV_FS_PUBLIC || (scope & (CV_FS_MEMVAR | CV_FS_MESSAGE | CV_FS_FIRST)) != 0;
}
void cv_moduleReleaseAll();
// Gives every public plain-name record of every registered module that has no function
// the function its dynamic symbol has: the link step that precedes start-up.
void cv_vmLinkSymbols();

// Dynamic symbol table.
CvDynSymbol* cv_dynsymNew(CvSymbol* symbol);
CvDynSymbol* cv_dynsymFindExact(const char* name);
CvDynSymbol* cv_dynsymGet(const char* name);
CvDynSymbol* cv_dynsymFind(const char* name);
using CvDynsymCallback = bool (*)(CvDynSymbol* dynsym, void* cargo);
void cv_dynsymEval(CvDynsymCallback callback, void* cargo);
void cv_dynsymRelease();
uint32_t cv_dynsymCount();
CvDynSymbol* cv_dynsymAt(uint32_t index);  // table order
uint32_t cv_dynsymLastIndex();             // insertion index left by the last search
CvSymbol* cv_symbolNew(const char* name);
// Copies at most 63 characters, upper-casing a-z, stopping before a blank or tab.
void cv_dynsymNormalize(const char* name, char out[64]);

// Append-only registry of dynamic symbols (dyn32 operands).
CvDynSymbol* cv_dynsymByHandle(uint32_t handle);

// Append-only registry of native functions (OP_FUNCPTR numbers). Handles start at 1.
uint32_t cv_funcHandle(CvFunc function);     // registers on first use
CvFunc cv_funcByHandle(uint32_t handle);     // none for an unknown handle

// Start symbol (Part of start-up): the first registered FIRST symbol that is not init/exit.
CvSymbol* cv_vmStartSymbol();
void cv_vmSetStartSymbol(CvSymbol* symbol);

// Module libraries: registration of a library's table (its placeholders receive the
// host's functions; new names enter the dynamic table) and execution of its pcode on
// the host's machine. The host exports them as "_cv_vmProcessDllSymbols" and
// "_cv_vmDllExecute".
void cv_vmProcessDllSymbols(CvSymbol* table, uint16_t count);
void cv_vmDllExecute(const uint8_t* pcode, CvSymbol* symbols);
