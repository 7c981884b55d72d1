// The two functions a module library finds on the process image by name. Only these
// are exported from the executable (see exports.list).

#include <cstdint>

#include "vm/symbol.h"

extern "C" {
__attribute__((visibility("default"))) void _cv_vmProcessDllSymbols(CvSymbol* table, uint16_t count) {
  cv_vmProcessDllSymbols(table, count);
}

__attribute__((visibility("default"))) void _cv_vmDllExecute(const uint8_t* pcode, CvSymbol* symbols) {
  cv_vmDllExecute(pcode, symbols);
}
}
