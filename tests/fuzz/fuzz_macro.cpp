// Fuzz target: random texts through the macro compiler in every mode. Compiled code is
// walked instruction by instruction: each must be a known opcode whose operands lie inside
// the buffer, every jump must land inside it, every codeblock must end with OP_ENDBLOCK and
// the code must end with OP_ENDPROC. Nothing is run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "macro/context.h"
#include "macro/macro.h"
#include "macro/parser.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/pcode.h"
#include "vm/startup.h"
#include "vm/symbol.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void walk(const uint8_t* code, uint32_t length, uint8_t last) {
  check(length > 0 && code[length - 1] == last);
  uint32_t pc = 0;
  while (pc < length - 1) {
    const uint8_t* p = code + pc;
    check(p[0] < CV_OPCODE_COUNT);
    // Operand bytes must be inside the buffer before the length is read from them.
    check(pc + 3 <= length || cv_opcodeInfo[p[0]].operands == CvOperands::None ||
          cv_opcodeInfo[p[0]].operands == CvOperands::U8);
    const uint32_t n = cv_pcodeLength(p);
    check(n > 0 && pc + n <= length - 1);
    switch (p[0]) {
      case OP_JUMP: case OP_JUMPFALSE: case OP_JUMPTRUE: {
        const int64_t target = static_cast<int64_t>(pc) + cv_pcS16(p + 1);
        check(target >= 0 && target <= static_cast<int64_t>(length - 1));
        break;
      }
      case OP_MPUSHBLOCK:
        check(n >= 6);
        walk(p + 5, n - 5, OP_ENDBLOCK);
        break;
      case OP_PUSHDOUBLE: case OP_PUSHLONG: case OP_PUSHSTR: case OP_MACROPUSHARG:
      default:
        break;
    }
    pc += n;
  }
}

bool start() {
  cv_vmInit(false);
  // Variables for text substitution, one of them referring to itself.
  auto put = [](const char* name, const char* value) {
    CvItem text{};
    cv_itemPutC(&text, value);
    cv_memvarCreate(cv_dynsymGet(name), true, &text);
    cv_itemCopy(&cv_memvarTable[cv_dynsymGet(name)->memvar].item, &text);
    cv_itemClear(&text);
  };
  put("A", "B");
  put("B", "&A&A.");
  put("C", "&C&C");
  put("X", "1,2");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start();
  (void)started;
  const char* text = reinterpret_cast<const char*>(data);
  const auto length = static_cast<uint32_t>(size);

  if (CvMacro* m = cv_macroCompile(text, length)) {
    walk(m->code->data, m->code->length, OP_ENDPROC);
    cv_macroFree(m);
  }
  static const uint32_t modes[] = {
      CV_MACRO_POP, CV_MACRO_PUSH | CV_MACRO_LISTS, CV_MACRO_PUSH | CV_MACRO_LISTS | CV_MACRO_PARELIST,
      CV_MACRO_PUSH | CV_MACRO_TYPECHECK, CV_MACRO_PUSH | CV_MACRO_ALIASED};
  static const uint32_t features[] = {0, 1, 2, 11, 8};
  for (size_t i = 0; i < sizeof modes / sizeof modes[0]; ++i) {
    CvMacro m;
    cv_macroContextInit(&m, text, length, modes[i], features[i]);
    if (cv_macroParse(&m) == 0 && cv_macroOk(&m)) walk(m.code->data, m.code->length, OP_ENDPROC);
    cv_macroContextFree(&m);
  }

  char* copy = cv_xstrdup(text, size);
  uint32_t n = length;
  char* out = cv_macroTextSubst(copy, &n);
  check(out[n] == '\0');
  if (out != copy) cv_xfree(out);
  cv_xfree(copy);
  return 0;
}
