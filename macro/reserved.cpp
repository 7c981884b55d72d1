// The macro compiler's side of the reserved-name lookup (macro/reserved.h).

#include "macro/reserved.h"

#include "macro/codegen.h"

const char* cv_macroReservedName(const char* name, uint32_t length) {
  // Every entry of the table is a string literal, so its data ends in a zero byte.
  std::string_view r = cv_reservedLookup(std::string_view(name, length));
  return r.empty() ? nullptr : r.data();
}
