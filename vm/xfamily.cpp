// The out-of-line families of the translated loop (vm/xfamily.h).

#include "vm/xfamily.h"

#include "vm/vmstate.h"
#include "vm/xfast.h"

namespace {

// The slow path, called last (a jump), so the fast paths save no registers for it.
[[gnu::noinline]] uintptr_t slow(const CvXWord* ip) { return reinterpret_cast<uintptr_t>(cv_xSlow(ip)) | 1; }

// Where a family instruction goes on: on (S, L, N), or by its condition (F, T) to its
// last word's target; -1: its slow path, then on from where that says (low bit set).
template <CvXDest DST, int WORDS>
inline __attribute__((always_inline)) uintptr_t exit(const CvXWord* ip, int r) {
  // The family work answers -1 before it has dropped or written any operand, so the slow path can
  // run the whole instruction again from ip. Words are 8 bytes, which leaves the low bit of an
  // instruction address free for the mark; it must be cleared before the address is used.
  if (__builtin_expect(r < 0, 0)) return slow(ip);
  // With WORDS 5, a true condition goes on at ip + 5 and a false one at the address held in ip[4].
  if constexpr (DST == CvXDest::F) return reinterpret_cast<uintptr_t>(r ? ip + WORDS : ip[WORDS - 1].to);
  if constexpr (DST == CvXDest::T) return reinterpret_cast<uintptr_t>(r ? ip[WORDS - 1].to : ip + WORDS);
  // Here r is not looked at: a comparison with destination S answers 0 for a false result, which
  // is already on the stack, and still goes on to the next instruction.
  return reinterpret_cast<uintptr_t>(ip + WORDS);
}

}  // namespace

// The families with empty bodies have CV_XOUTABLE_ 0 in the header. Changing one to 1 needs a body
// here too, or its cv_x_ function would be declared and never defined.
#define CV_XDEFINE_Plain(name, words, opcode, a, b, c, d)
#define CV_XDEFINE_Call(name, words, opcode, a, b, c, d)
#define CV_XDEFINE_PopLocal(name, words, opcode, a, b, c, d)
#define CV_XDEFINE_RetValue(name, words, opcode, a, b, c, d)
#define CV_XDEFINE_Return(name, words, opcode, a, b, c, d)
#define CV_XDEFINE_Jump(name, words, opcode, a, b, c, d)
#define CV_XDEFINE_Message(name, words, opcode, a, b, c, d)
// The destination goes to both templates: binary uses it to place or drop values, exit to choose
// the way on. For 7 < 5 with destination F, binary drops its stack operands and answers 0, and
// exit takes the jump.
#define CV_XDEFINE_Binary(name, words, opcode, a, b, c, d)                                             \
  uintptr_t cv_x_##name(const CvXWord* ip) {                                                          \
    return exit<CvXDest::d, words>(ip, cvx::binary<opcode, CvXMode::a, CvXMode::b, CvXDest::d>(ip));  \
  }
// An index outside 1 to the array's length takes the slow path, as does a non-logical element when
// the destination is F or T.
#define CV_XDEFINE_ArrayPush(name, words, opcode, a, b, c, d)                                          \
  uintptr_t cv_x_##name(const CvXWord* ip) {                                                          \
    return exit<CvXDest::d, words>(ip, cvx::arrayPush<CvXMode::a, CvXMode::b, CvXDest::d>(ip));       \
  }
// A store leaves no value, so arrayPop takes three operand modes and no destination.
#define CV_XDEFINE_ArrayPop(name, words, opcode, a, b, c, d)                                           \
  uintptr_t cv_x_##name(const CvXWord* ip) {                                                          \
    return exit<CvXDest::d, words>(ip, cvx::arrayPop<CvXMode::a, CvXMode::b, CvXMode::c>(ip));        \
  }
// Counter 11, end 10, step 1 gives 0; with step -1 the test is 11 >= 10 and gives 1.
#define CV_XDEFINE_ForTest(name, words, opcode, a, b, c, d)                                            \
  uintptr_t cv_x_##name(const CvXWord* ip) {                                                          \
    return exit<CvXDest::d, words>(ip, cvx::forTest<CvXMode::a, CvXMode::b, CvXMode::c, CvXDest::d>(ip)); \
  }
// unary answers 1 for done, not the value it computed, so destination F or T would always be taken
// as true.
#define CV_XDEFINE_Unary(name, words, opcode, a, b, c, d)                                              \
  uintptr_t cv_x_##name(const CvXWord* ip) {                                                          \
    return exit<CvXDest::d, words>(ip, cvx::unary<opcode, CvXMode::a, CvXDest::d>(ip));               \
  }
#define CV_XDEFINE(name, words, family, opcode, a, b, c, d) CV_XDEFINE_##family(name, words, opcode, a, b, c, d)
// Takes the same arguments as CV_XDEFINE, because CV_XIF picks one of the two names and the list
// is applied afterwards.
#define CV_XSKIP(name, words, family, opcode, a, b, c, d)
// The condition is the one the header declares by, so listing an opcode as hot removes its
// declaration and its definition together.
#define CV_XOP(name, words, family, opcode, a, b, c, d) \
  CV_XIF(CV_XIS_OUT(name, family))(CV_XDEFINE, CV_XSKIP)(name, words, family, opcode, a, b, c, d)
#include "vm/xops.def"
#undef CV_XOP
