// The machine's C stack: how much of it is left where native code re-enters the machine,
// the fatal error "Stack overflow" before it runs out, and a thread that gives the
// machine a stack of its own size.
//
// Every re-entry of the machine from native code (cv_vmExecute, cv_vmDo, cv_vmSend, and
// so every EVAL, AEVAL, error block, INLINE method and macro) costs C stack. Instead of
// counting levels, each entry compares the address of one of its locals with a floor:
// the lowest address of the running thread's stack plus a reserve in which the report
// of the fatal error and any native function called between two checks still fit.
// Below the floor the machine ends with fatal error 9023 "Stack overflow", the call
// trace and exit code 1, its output flushed.
#pragma once

#include <cstddef>
#include <cstdint>

// The stack address below which cv_cstackCheck reports the overflow; 0 (no check) until
// cv_cstackInit has run on the machine's thread.
extern uintptr_t cv_cstackFloor;

// Records the bounds of the calling thread's stack and sets the floor; cv_vmInit calls
// it, so the machine's thread is the one that started it.
void cv_cstackInit();

// Bytes of C stack left above the floor at the caller (0 when below it, SIZE_MAX before
// cv_cstackInit).
size_t cv_cstackLeft();

// The fatal error 9023 "Stack overflow".
[[noreturn]] void cv_cstackOverflow();

// The check, for every place that re-enters the machine or recurses on program data.
// The probe is a local's address, not the frame address: asking for that would make the
// compiler keep a frame pointer in the function.
[[gnu::always_inline]] inline void cv_cstackCheck() {
  char probe;
  if (__builtin_expect(reinterpret_cast<uintptr_t>(&probe) < cv_cstackFloor, 0)) cv_cstackOverflow();
}
// The same as a call, for a function whose frame layout an address-taken local would
// disturb (the interpreter loop).
[[gnu::noinline]] void cv_cstackCheckCall();

// Runs entry(argc, argv) on a new thread whose stack is the machine's size
// (cv_cstackMachineSize) and returns its result; the calling thread waits and takes no
// asynchronous signals meanwhile, so they reach the machine's thread as they reached the
// process's only thread before. Where no such thread can be made the entry runs on the
// calling thread.
int cv_cstackRun(int (*entry)(int, char**), int argc, char** argv);

// The stack size cv_cstackRun asks for: CORVINA_STACK megabytes when that is set, else
// 1 GiB (4 GiB in a sanitizer build, whose frames are several times larger); at most a
// quarter of an address-space limit. Only the pages recursion touches are ever used.
size_t cv_cstackMachineSize();
