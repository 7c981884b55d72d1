// The handle table: every handle the interface gives out (windows, menus, DCs, GDI
// objects, cursors, icons, accelerator tables, global memory, metafiles, timers without
// a window, drop records) is a 32-bit number with a kind.
//
// Two pools of numbers:
//   0x00000100 - 0x00004E1F  windows and menus (below 0x10000, since library code splits
//                            values with LOWORD, and below 20000 so that no menu handle
//                            equals a menu item id);
//   0x00010000 - 0x0EFFFFFF  every other kind.
// (0x0F000000 - 0x0FFFFFFF are procedure handles, 0x10000000 - 0x7FFFFFFF
// pseudo-addresses, so the three never meet.)
//
// Freed numbers are reused last, first in first out: a number is taken again only when
// the pool has no fresh numbers left, or when more than kReuseDepth numbers have been
// freed after it. A stale handle therefore rarely reaches a new object. A handle of
// the wrong kind fails exactly like a number that was never issued.
#pragma once

#include <cstddef>
#include <cstdint>

enum class CvHandleKind : uint8_t {
  None = 0,
  // The low pool.
  Window,
  Menu,
  // The high pool.
  DC,
  Pen,
  Brush,
  Font,
  Bitmap,
  Palette,
  Region,
  MetaFile,
  Cursor,
  Icon,
  Accelerator,
  Global,
  Timer,
  Drop,
  Resource,  // a found resource (FindResource) and its loaded form (LoadResource)
  // New kinds go here (either developer may append).
  Count
};

constexpr uint32_t kCvLowPoolFirst = 0x100;
constexpr uint32_t kCvLowPoolLast = 0x4E1F;
constexpr uint32_t kCvHighPoolFirst = 0x10000;
constexpr uint32_t kCvHighPoolLast = 0x0EFFFFFF;
constexpr size_t kCvHandleReuseDepth = 65536;

constexpr bool cv_handleKindIsLow(CvHandleKind kind) {
  return kind == CvHandleKind::Window || kind == CvHandleKind::Menu;
}

// A new handle for object (not null) of the given kind; 0 when the pool is spent.
uint32_t cv_handleNew(CvHandleKind kind, void* object);
// The object behind a live handle of that kind; nullptr for anything else.
void* cv_handleGet(uint32_t handle, CvHandleKind kind);
// The kind of a live handle; None for anything else.
CvHandleKind cv_handleKind(uint32_t handle);
// Takes the handle out of use and returns its object; nullptr (and nothing freed) when
// the handle is not a live handle of that kind.
void* cv_handleFree(uint32_t handle, CvHandleKind kind);
// Live handles of a kind (for reports and tests).
size_t cv_handleCount(CvHandleKind kind);
// Calls visit(handle, object) for every live handle of a kind, lowest number first.
// The visitor may free handles.
void cv_handleForEach(CvHandleKind kind, void (*visit)(uint32_t handle, void* object, void* context), void* context);

template <class T>
T* cv_handleAs(uint32_t handle, CvHandleKind kind) {
  return static_cast<T*>(cv_handleGet(handle, kind));
}
