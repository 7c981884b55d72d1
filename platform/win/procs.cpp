// The procedure registry: an append-only vector, with a map for finding a registered
// function again.

#include "platform/win/procs.h"

#include <map>
#include <tuple>
#include <vector>

namespace {

// Procedures are kept in a table whose index gives the handle, and the map returns the existing
// handle for a known kind, function and data. Lookups check range and kind before cv_procCall
// casts the function back and calls it.
std::vector<CvProc> s_procs;
std::map<std::tuple<int, CvAnyFn, uintptr_t>, uint32_t> s_known;

}  // namespace

uint32_t cv_procRegister(CvProcKind kind, CvAnyFn fn, uintptr_t data) {
  if (!fn) return 0;
  auto key = std::make_tuple(static_cast<int>(kind), fn, data);
  if (auto it = s_known.find(key); it != s_known.end()) return it->second;
  // At most 0x1000000 entries fit; the last has index 0xFFFFFF and handle 0x0FFFFFFF.
  if (s_procs.size() > kCvProcLast - kCvProcFirst) return 0;
  s_procs.push_back(CvProc{kind, fn, data});
  uint32_t handle = kCvProcFirst + static_cast<uint32_t>(s_procs.size() - 1);
  s_known.emplace(key, handle);
  return handle;
}

// The pointer holds only until the next registration, which may move the table.
const CvProc* cv_procGet(uint32_t handle, CvProcKind kind) {
  if (handle < kCvProcFirst || handle - kCvProcFirst >= s_procs.size()) return nullptr;
  const CvProc& proc = s_procs[handle - kCvProcFirst];
  return proc.kind == kind ? &proc : nullptr;
}

CvProcKind cv_procKind(uint32_t handle) {
  if (handle < kCvProcFirst || handle - kCvProcFirst >= s_procs.size()) return CvProcKind{};
  return s_procs[handle - kCvProcFirst].kind;
}

LRESULT cv_procCall(uint32_t handle, CvProcKind kind, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const CvProc* proc = cv_procGet(handle, kind);
  // These kinds do not have the window procedure's form, so the cast below must not reach them.
  if (!proc || kind == CvProcKind::Timer || kind == CvProcKind::Foreign || kind == CvProcKind::Export) return 0;
  return reinterpret_cast<CvWindowProcFn>(proc->fn)(proc->data, hwnd, message, wParam, lParam);
}
