// Opcode numbers, operand layouts and instruction lengths, derived from vm/opcodes.def.
//
// pcode byte layout: one opcode byte, then the operands, little-endian, unaligned. Jump
// offsets are signed and relative to the first byte of the jump instruction.
#pragma once

#include <cstdint>
#include <cstring>

enum class CvOperands : uint8_t {
  None,
  U8,          // u8
  S8,          // s8
  U16,         // u16
  S16,         // s16
  S24,         // s24
  S32,         // s32
  Sym8,        // symbol index, 8 bits
  Sym16,       // symbol index, 16 bits
  Dyn32,       // 32-bit dynamic-symbol handle (macro-compiled code only)
  Frame,       // u8 locals, u8 params
  Double,      // 8-byte IEEE double, u8 width, u8 decimals
  Parameter,   // sym16, u8 parameter number
  Statics,     // sym16, u16 count
  LocalName,   // u16 index, NUL-terminated name
  StaticName,  // u8 global, u16 index, NUL-terminated name
  ModuleName,  // NUL-terminated text
  Str16,       // u16 length, bytes
  Str8,        // u8 length, bytes
  Block,       // u16 size (whole instruction), u16 params, u16 nrefs, nrefs x u16, code
  BlockShort,  // u8 size (whole instruction), code
  MBlock,      // u16 size (whole instruction), u16 params, code
  MacroArg,    // u8 flags, then one symbol-push instruction that belongs to it
};

enum CvOpcode : uint8_t {
#define CV_OPCODE(code, name, layout) OP_##name = code,
#include "vm/opcodes.def"
#undef CV_OPCODE
};

constexpr int CV_OPCODE_COUNT = 125;

struct CvOpcodeInfo {
  const char* name;  // "OP_PUSHLOCAL"
  CvOperands operands;
};

inline constexpr CvOpcodeInfo cv_opcodeInfo[CV_OPCODE_COUNT] = {
#define CV_OPCODE(code, name, layout) {"OP_" #name, CvOperands::layout},
#include "vm/opcodes.def"
#undef CV_OPCODE
};

// ---- little-endian operand readers ----
inline uint16_t cv_pcU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t cv_pcS16(const uint8_t* p) { return static_cast<int16_t>(cv_pcU16(p)); }
inline int32_t cv_pcS24(const uint8_t* p) {
  int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v & 0x800000) ? v - 0x1000000 : v;
}
inline uint32_t cv_pcU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t cv_pcS32(const uint8_t* p) { return static_cast<int32_t>(cv_pcU32(p)); }
inline double cv_pcDouble(const uint8_t* p) {
  double d;
  std::memcpy(&d, p, sizeof d);  // little-endian host assumed for the 8-byte double
  return d;
}

// Length of the instruction at pc for a walk that steps into block bodies: a block's
// header only (the instructions of its body follow it), else cv_pcodeLength.
inline uint32_t cv_pcodeStepLength(const uint8_t* pc);

// Length in bytes of the instruction at pc (opcode included). For OP_MACROPUSHARG the
// symbol-push instruction that follows it is included. 0 for an opcode above 124.
inline uint32_t cv_pcodeLength(const uint8_t* pc) {
  if (pc[0] >= CV_OPCODE_COUNT) return 0;
  switch (cv_opcodeInfo[pc[0]].operands) {
    case CvOperands::None: return 1;
    case CvOperands::U8: case CvOperands::S8: case CvOperands::Sym8: return 2;
    case CvOperands::U16: case CvOperands::S16: case CvOperands::Sym16: case CvOperands::Frame: return 3;
    case CvOperands::S24: return 4;
    case CvOperands::S32: case CvOperands::Dyn32: case CvOperands::Statics: return 5;
    case CvOperands::Parameter: return 4;
    case CvOperands::Double: return 11;
    case CvOperands::LocalName: return 3 + static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(pc + 3))) + 1;
    case CvOperands::StaticName: return 4 + static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(pc + 4))) + 1;
    case CvOperands::ModuleName: return 1 + static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(pc + 1))) + 1;
    case CvOperands::Str16: return 3 + cv_pcU16(pc + 1);
    case CvOperands::Str8: return 2 + pc[1];
    case CvOperands::Block: case CvOperands::MBlock: return cv_pcU16(pc + 1);
    case CvOperands::BlockShort: return pc[1];
    case CvOperands::MacroArg:
      switch (pc[2]) {
        case OP_PUSHSYMNEAR: return 2 + 2;
        case OP_MPUSHSYM: return 2 + 5;
        default: return 2 + 3;
      }
  }
  return 0;
}

inline uint32_t cv_pcodeStepLength(const uint8_t* pc) {
  if (pc[0] == OP_PUSHBLOCK) return 7 + 2u * cv_pcU16(pc + 5);
  if (pc[0] == OP_PUSHBLOCKSHORT) return 2;
  return cv_pcodeLength(pc);
}
