// The translated families and the loop (vm/execute.cpp). The family instructions run
// most often over the program tests and the benchmark kernels (vm/xhot.def, made by
// bench/xprofile) are done in line in the loop; the others are functions here
// (vm/xfamily.cpp), one per translated opcode, which do the instruction's work (vm/xfast.h,
// else its slow path) and answer where the loop goes on. A slow path may have run code:
// it answers with the low bit set, and the loop looks at the action request then.
// Keeping the rarer ones out of the loop keeps the loop small, for the compiler (the
// loop compiles in seconds) and for the processor.
#pragma once

#include <cstdint>

#include "vm/xcode.h"

// ---- whether a translated opcode is hot: CV_XIF(CV_XIS_HOT(name))(yes, no) ----
#define CV_XPROBE() ~, 1
#define CV_XSECOND(a, b, ...) b
#define CV_XIS_PROBE(...) CV_XSECOND(__VA_ARGS__, 0, ~)
#define CV_XCAT(a, b) CV_XCAT_(a, b)
#define CV_XCAT_(a, b) a##b
#define CV_XIS_HOT(name) CV_XIS_PROBE(CV_XCAT(CV_XHOT_, name))
#define CV_XIF(c) CV_XCAT(CV_XIF_, c)
#define CV_XIF_1(yes, no) yes
#define CV_XIF_0(yes, no) no
#include "vm/xhot.def"

// Families that may run out of line.
#define CV_XOUTABLE_Plain 0
#define CV_XOUTABLE_Call 0
#define CV_XOUTABLE_Binary 1
#define CV_XOUTABLE_ArrayPush 1
#define CV_XOUTABLE_ArrayPop 1
#define CV_XOUTABLE_ForTest 1
#define CV_XOUTABLE_Unary 1
#define CV_XOUTABLE_PopLocal 0
#define CV_XOUTABLE_RetValue 0
#define CV_XOUTABLE_Return 0
#define CV_XOUTABLE_Jump 0
#define CV_XOUTABLE_Message 0
// 1 for an opcode that vm/xfamily.cpp defines.
#define CV_XIS_OUT(name, family) CV_XIF(CV_XOUTABLE_##family)(CV_XIF(CV_XIS_HOT(name))(0, 1), 0)

#define CV_XDECLARE(name) uintptr_t cv_x_##name(const CvXWord* ip);
#define CV_XNOTHING(name)
#define CV_XOP(name, words, family, opcode, a, b, c, d) CV_XIF(CV_XIS_OUT(name, family))(CV_XDECLARE, CV_XNOTHING)(name)
#include "vm/xops.def"
#undef CV_XOP
