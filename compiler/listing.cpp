// The listing: one line per instruction, "offset  OP_NAME operands", symbol operands
// with their names, jumps with their targets; codeblock bodies are listed inline.

#include "compiler/listing.h"

#include <cstdio>

#include "vm/pcode.h"

namespace cvc {

namespace {

// Turns pcode back into text by decoding it one instruction at a time. cv_listModule prints the
// symbol table and then calls listCode for each function's pcode; listCode appends to the shared
// string o and calls itself for the body of a codeblock. The origin argument is the offset of the
// buffer within its function, so lines inside a nested block show offsets that can be compared
// with those around it.
void listCode(const CompiledModule& mod, const uint8_t* pc, size_t len, size_t origin, std::string& o) {
  char buf[160];
  auto sym = [&](unsigned i) { return i < mod.symbols.size() ? mod.symbols[i].name : std::string("?"); };
  for (size_t i = 0; i < len;) {
    const uint8_t* p = pc + i;
    uint32_t n = cv_pcodeLength(p);
    // A length of 0, or an instruction that runs past the buffer, leaves no known start for the
    // next one, so this buffer's listing ends here: with len 5, an instruction of 3 bytes at
    // offset 4 stops it.
    if (!n || i + n > len) {
      std::snprintf(buf, sizeof buf, "%6zu  (bad opcode %u)\n", origin + i, p[0]);
      o += buf;
      return;
    }
    std::string operands;
    switch (cv_opcodeInfo[p[0]].operands) {
      case CvOperands::U8: operands = std::to_string(p[1]); break;
      case CvOperands::S8:
        operands = std::to_string(static_cast<int8_t>(p[1]));
        // The displacement counts from the jump's own opcode, not from the instruction after it: a
        // jump at 10 with -4 shows "(to 6)".
        if (p[0] >= OP_JUMPNEAR && p[0] <= OP_JUMPTRUEFAR) operands += " (to " + std::to_string(origin + i + static_cast<int8_t>(p[1])) + ")";
        break;
      case CvOperands::U16: operands = std::to_string(cv_pcU16(p + 1)); break;
      case CvOperands::S16:
        operands = std::to_string(cv_pcS16(p + 1));
        if (p[0] >= OP_JUMPNEAR && p[0] <= OP_JUMPTRUEFAR) operands += " (to " + std::to_string(origin + i + cv_pcS16(p + 1)) + ")";
        break;
      case CvOperands::S24: operands = std::to_string(cv_pcS24(p + 1)) + " (to " + std::to_string(origin + i + cv_pcS24(p + 1)) + ")"; break;
      case CvOperands::S32: operands = std::to_string(cv_pcS32(p + 1)); break;
      case CvOperands::Sym8: operands = std::to_string(p[1]) + " " + sym(p[1]); break;
      case CvOperands::Sym16: operands = std::to_string(cv_pcU16(p + 1)) + " " + sym(cv_pcU16(p + 1)); break;
      case CvOperands::Frame: operands = "locals " + std::to_string(p[1]) + ", params " + std::to_string(p[2]); break;
      case CvOperands::Double:
        std::snprintf(buf, sizeof buf, "%.17g width %u decimals %u", cv_pcDouble(p + 1), p[9], p[10]);
        operands = buf;
        break;
      case CvOperands::Parameter: operands = sym(cv_pcU16(p + 1)) + ", " + std::to_string(p[3]); break;
      case CvOperands::Statics: operands = sym(cv_pcU16(p + 1)) + ", " + std::to_string(cv_pcU16(p + 3)); break;
      case CvOperands::Str16: operands = "\"" + std::string(reinterpret_cast<const char*>(p + 3), n - 3) + "\""; break;
      case CvOperands::Str8: operands = "\"" + std::string(reinterpret_cast<const char*>(p + 2), n - 2) + "\""; break;
      case CvOperands::MacroArg: operands = "flags " + std::to_string(p[1]) + ", then " + cv_opcodeInfo[p[2]].name; break;
      default: break;
    }
    std::snprintf(buf, sizeof buf, "%6zu  %s %s\n", origin + i, cv_opcodeInfo[p[0]].name, operands.c_str());
    o += buf;
    if (p[0] == OP_PUSHBLOCK || p[0] == OP_PUSHBLOCKSHORT) {
      // n covers the whole block instruction, off only the part before the body. For a block at 12
      // with n 30 and off 9, the body is 21 bytes listed from offset 21, and i += n then steps
      // over it.
      const size_t off = cv_pcodeStepLength(p);
      if (p[0] == OP_PUSHBLOCK) {
        std::string refs = "        params " + std::to_string(cv_pcU16(p + 3)) + ", detached locals:";
        for (unsigned r = 0; r < cv_pcU16(p + 5); ++r) refs += " " + std::to_string(cv_pcS16(p + 7 + 2 * r));
        o += refs + "\n";
      }
      listCode(mod, p + off, n - off, origin + i + off, o);
    }
    i += n;
  }
}

}  // namespace

std::string cv_listModule(const CompiledModule& mod) {
  std::string o = "module " + mod.name + "\nsymbols:\n";
  char buf[128];
  for (size_t i = 0; i < mod.symbols.size(); ++i) {
    const CompiledSymbol& s = mod.symbols[i];
    // A negative function index marks a symbol that has no pcode in this module.
    std::snprintf(buf, sizeof buf, "%5zu  %-32s scope 0x%02X%s\n", i, s.name.c_str(), s.scope, s.function >= 0 ? "  (defined)" : "");
    o += buf;
  }
  for (const CompiledFunction& f : mod.functions) {
    o += "\nfunction " + f.name + " (" + std::to_string(f.pcode.size()) + " bytes)\n";
    listCode(mod, f.pcode.data(), f.pcode.size(), 0, o);
  }
  return o;
}

}  // namespace cvc
