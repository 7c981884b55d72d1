// The procedure registry: procedure values (window and dialog procedures, hooks, timer
// procedures, foreign functions, built-in exports) are 32-bit handles
// 0x0F000000 + index in an append-only table, each with a kind, so CallWindowProc cannot
// call a foreign function and a library call cannot call a window procedure. No thunks,
// no executable memory: a procedure is a native function and one data word, which the
// function receives first (the library's dispatcher keeps its window slot there).
// Registering the same function, data and kind again gives the same handle.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

enum class CvProcKind : uint8_t { Window = 1, Dialog, Hook, Timer, Foreign, Export };

constexpr uint32_t kCvProcFirst = 0x0F000000;
constexpr uint32_t kCvProcLast = 0x0FFFFFFF;

// Window, dialog and hook procedures share one form; a dialog procedure's result says
// whether it handled the message, a hook's likewise.
using CvWindowProcFn = LRESULT (*)(uintptr_t data, HWND, UINT, WPARAM, LPARAM);
// Timer procedures: (data, window, WM_TIMER, timer id, tick count).
using CvTimerProcFn = void (*)(uintptr_t data, HWND, UINT, UINT, DWORD);
// Any function, stored as a generic function pointer and cast back by kind.
using CvAnyFn = void (*)();

struct CvProc {
  CvProcKind kind;
  CvAnyFn fn;
  uintptr_t data;
};

// A handle for fn with data; 0 when fn is null or the registry is full.
uint32_t cv_procRegister(CvProcKind kind, CvAnyFn fn, uintptr_t data = 0);
// The entry behind a handle of that kind; nullptr for anything else.
const CvProc* cv_procGet(uint32_t handle, CvProcKind kind);
// The kind of a handle; 0 when it is no procedure.
CvProcKind cv_procKind(uint32_t handle);

inline uint32_t cv_procWindow(CvWindowProcFn fn, uintptr_t data = 0) {
  return cv_procRegister(CvProcKind::Window, reinterpret_cast<CvAnyFn>(fn), data);
}
inline uint32_t cv_procDialog(CvWindowProcFn fn, uintptr_t data = 0) {
  return cv_procRegister(CvProcKind::Dialog, reinterpret_cast<CvAnyFn>(fn), data);
}
inline uint32_t cv_procHook(CvWindowProcFn fn, uintptr_t data = 0) {
  return cv_procRegister(CvProcKind::Hook, reinterpret_cast<CvAnyFn>(fn), data);
}
inline uint32_t cv_procTimer(CvTimerProcFn fn, uintptr_t data = 0) {
  return cv_procRegister(CvProcKind::Timer, reinterpret_cast<CvAnyFn>(fn), data);
}

// Calls a procedure of the window form (kind Window, Dialog or Hook as asked); a handle
// of another kind or none gives 0 and calls nothing.
LRESULT cv_procCall(uint32_t handle, CvProcKind kind, HWND, UINT, WPARAM, LPARAM);
