// The host side of module libraries: merging a library's symbol table with the host's,
// and running its pcode on the host's machine.

#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"

void cv_vmProcessDllSymbols(CvSymbol* table, uint16_t count) {
  // The module record keeps the library's table for exit procedures and shutdown; the
  // library must therefore stay loaded until the process ends.
  CvModule* module = cv_moduleNew(table, count);

  for (uint16_t i = 0; i < count; ++i) {
    CvSymbol* symbol = &table[i];
    const uint8_t scope = symbol->scope;
    module->flags |= scope;
    if (!cv_symbolEntersTable(scope)) continue;
    CvDynSymbol* found = cv_dynsymFindExact(symbol->name);
    if (found && found->function && symbol->value.function) {
      // A placeholder: the library's record calls the host's function from now on.
      symbol->value.function = found->function;
    } else {
      cv_dynsymNew(symbol);
    }
  }

  // A library loaded once the machine runs has missed start-up's statics initialisers.
  // Without its own, the module's OP_SFRAME would read the initialiser's entry point as
  // a statics base and every static of the library would be lost, so they run now, in
  // table order, as start-up runs them. Init procedures stay a start-up matter.
  if (!cv_stack.items || (module->flags & CV_FS_INITEXIT) != CV_FS_INITEXIT) return;
  for (uint16_t i = 0; i < count; ++i) {
    CvSymbol* symbol = &table[i];
    if ((symbol->scope & CV_FS_INITEXIT) != CV_FS_INITEXIT || !symbol->value.function) continue;
    cv_stackPushSymbol(symbol);
    cv_stackPushNil();
    cv_vmDo(0);
  }
}

void cv_vmDllExecute(const uint8_t* pcode, CvSymbol* symbols) { cv_vmExecute(pcode, symbols); }
