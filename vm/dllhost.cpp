// The host side of module libraries: merging a library's symbol table with the host's,
// and running its pcode on the host's machine.

#include "vm/memory.h"
#include "vm/symbol.h"
#include "vm/vm.h"

void cv_vmProcessDllSymbols(CvSymbol* table, uint16_t count) {
  // The module record keeps the library's table for exit procedures and shutdown; the
  // library must therefore stay loaded until the process ends.
  auto* module = static_cast<CvModule*>(cv_xgrab(sizeof(CvModule)));
  module->symbols = table;
  module->count = count;
  module->next = nullptr;
  module->flags = 0;
  cv_moduleAppend(module);

  for (uint16_t i = 0; i < count; ++i) {
    CvSymbol* symbol = &table[i];
    const uint8_t scope = symbol->scope;
    module->flags |= scope;
    if (scope != CV_FS_PUBLIC && !(scope & (CV_FS_MEMVAR | CV_FS_MESSAGE | CV_FS_FIRST))) continue;
    CvDynSymbol* found = cv_dynsymFindExact(symbol->name);
    if (found && found->function && symbol->value.function) {
      // A placeholder: the library's record calls the host's function from now on.
      symbol->value.function = found->function;
    } else {
      cv_dynsymNew(symbol);
    }
  }
}

void cv_vmDllExecute(const uint8_t* pcode, CvSymbol* symbols) { cv_vmExecute(pcode, symbols); }
