// A compiled module: its symbol table and the pcode of its functions, ready to be
// written as C++ (cvc) or loaded into the machine in memory (cvrun).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cvc {

struct CompiledSymbol {
  std::string name;  // upper case
  uint8_t scope = 0;
  int function = -1;  // index into CompiledModule::functions, -1 for a plain name
};

struct CompiledFunction {
  std::string name;
  int symbol = 0;  // its record
  std::vector<uint8_t> pcode;
};

struct CompiledModule {
  std::string name;  // the module's name (upper case), used for the registration routine
  std::vector<CompiledSymbol> symbols;
  std::vector<CompiledFunction> functions;
};

}  // namespace cvc
