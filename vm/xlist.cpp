// The translated form as text (cvc --list, cvrun --xlist): one instruction a line, with
// the pcode offset it starts at, its translated opcode and its operands.

#include <cstdio>
#include <string>

#include "vm/xcode.h"

namespace {

const char* modeName(CvXMode mode) {
  switch (mode) {
    case CvXMode::S: return "stack";
    case CvXMode::L: return "slot";
    case CvXMode::I: return "whole";
    case CvXMode::K: return "const";
    default: return "";
  }
}

// Strings are copied by their stored length, so a zero byte inside one does not end it, and quotes
// or line breaks in the text come out as they are. Numbers go through the 64-byte buffer, which
// cuts a very long double at 63 characters.
std::string itemText(const CvItem* item) {
  char text[64];
  switch (item->type) {
    case ITEM_NIL: return "NIL";
    case ITEM_INTEGER: case ITEM_LONG:
      std::snprintf(text, sizeof text, "%d", item->item.asInteger.value);
      return text;
    case ITEM_DOUBLE:
      std::snprintf(text, sizeof text, "%.*f", item->item.asDouble.decimal, item->item.asDouble.value);
      return text;
    case ITEM_LOGICAL: return item->item.asLogical.value ? ".T." : ".F.";
    case ITEM_STRING: return "\"" + std::string(item->item.asString.value, item->item.asString.length) + "\"";
    default: return "?";
  }
}

// Walks the code word by word: in each instruction word 0 is the label, word 1 the descriptor and
// the operands start at word 2. Text is appended to out, so a nested block's listing lands right
// after the instruction that pushes it.
void listCode(const CvXCode* code, const std::string& indent, std::string& out) {
  const CvXWord* words = code->words.data();
  const size_t count = code->words.size();
  char line[160];
  for (size_t i = 0; i < count;) {
    const CvXWord* ip = words + i;
    const CvXOpInfo& info = cv_xopInfo[ip[1].desc.op];
    // The first column is the index in translated words, the bracketed one the pcode offset. Jump
    // targets print as word indexes, so look them up in the first column.
    std::snprintf(line, sizeof line, "%s%6zu  [%5u]  %-22s", indent.c_str(), i, ip[1].desc.offset, info.name);
    out += line;
    // Overwrites the shared line buffer, so whatever it holds must be appended to out before this
    // is called.
    const auto target = [&](const CvXWord& w) {
      std::snprintf(line, sizeof line, " -> %zu", static_cast<size_t>(w.to - words));
      out += line;
    };
    if (info.family == CvXFamily::Call) {
      std::snprintf(line, sizeof line, " %ld", static_cast<long>(ip[2].n));
      out += line;
      if (info.dest == CvXDest::L) {
        std::snprintf(line, sizeof line, " => slot %ld", static_cast<long>(ip[5].n));
        out += line;
      }
    } else if (info.family == CvXFamily::Plain) {
      switch (ip[1].desc.op) {
        case XO_JUMP: case XO_SEQEND: target(ip[2]); break;
        case XO_MACROPUSHINDEX: target(ip[3]); break;
        case XO_PUSHK: out += " " + itemText(ip[2].item); break;
        case XO_PUSHSYM: case XO_PUSHFUNC: case XO_SFRAME: case XO_STATICS: case XO_PUSHMEMVAR:
        case XO_PUSHMEMVARREF: case XO_POPMEMVAR: case XO_PARAMETER: case XO_PUSHVARIABLE:
        case XO_POPVARIABLE: case XO_PUSHFIELD: case XO_POPFIELD: case XO_PUSHALIASEDFIELD:
        case XO_POPALIASEDFIELD: case XO_PUSHALIASEDVAR: case XO_POPALIASEDVAR:
          out += " ";
          out += ip[2].symbol->name;
          break;
        case XO_PUSHBLOCK: case XO_PUSHBLOCKSHORT: case XO_MPUSHBLOCK: case XO_LOCALNAME:
        case XO_STATICNAME: case XO_MODULENAME: case XO_MACROPUSHARG:
          break;
        default:
          // Prints the remaining words as raw numbers: an instruction of 4 words shows words 2 and
          // 3.
          for (int w = 2; w < info.words; ++w) {
            std::snprintf(line, sizeof line, " %ld", static_cast<long>(ip[w].n));
            out += line;
          }
          break;
      }
    } else {
      // Operand k sits in word 2 + k whatever the modes of the others: with a stack left operand
      // and a slot right one, the slot number is read from word 3.
      for (int k = 0; k < 3; ++k) {
        const CvXMode mode = info.mode[k];
        if (mode == CvXMode::N) continue;
        out += " ";
        out += modeName(mode);
        if (mode == CvXMode::L) {
          std::snprintf(line, sizeof line, " %ld", static_cast<long>(ip[2 + k].n));
          out += line;
        } else if (mode == CvXMode::I || mode == CvXMode::K) {
          out += " " + itemText(ip[2 + k].item);
        }
      }
      // A destination, slot or jump target, is in the instruction's last word; without one this
      // word is not used.
      const CvXWord& last = ip[info.words - 1];
      switch (info.dest) {
        case CvXDest::L:
          std::snprintf(line, sizeof line, " => slot %ld", static_cast<long>(last.n));
          out += line;
          break;
        case CvXDest::F: out += " false"; target(last); break;
        case CvXDest::T: out += " true"; target(last); break;
        default: break;
      }
      if (info.family == CvXFamily::Message) {
        out += " ";
        out += ip[3].symbol->name;
      }
    }
    if (ip[1].desc.line) {
      std::snprintf(line, sizeof line, "  (line %u)", ip[1].desc.line);
      out += line;
    }
    // A label other than the opcode's own means another handler runs here. The builtin labels come
    // after those of the opcodes and the pairs, hence the two counts added to the index.
    if (cv_xlabels && ip[0].label != cv_xlabels[ip[1].desc.op]) {
      const bool builtin = ip[0].label == cv_xlabels[CV_XOP_COUNT + CV_XPAIR_COUNT + XB_LEN_PUSH] ||
                           ip[0].label == cv_xlabels[CV_XOP_COUNT + CV_XPAIR_COUNT + XB_LEN_STORE];
      out += builtin ? "  (the call computed in line)" : "  (runs with the next, as one)";
    }
    out += "\n";
    // Done after the line break so that the block starts on its own line; its word indexes begin
    // again at 0.
    if (ip[1].desc.op == XO_PUSHBLOCK || ip[1].desc.op == XO_PUSHBLOCKSHORT) {
      if (const CvXCode* block = ip[3].code) listCode(block, indent + "    ", out);
    }
    // The table's word count is the only step to the next instruction, so it must match what the
    // translation lays down.
    i += info.words;
  }
}

}  // namespace

std::string cv_xlatListing(const CvXCode* code) {
  std::string out;
  listCode(code, "", out);
  return out;
}
