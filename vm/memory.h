// The memory manager: every block carries a header with guard word, size, the procedure
// and line that asked for it, and links in allocation order; and a trailing guard word.
#pragma once

#include <cstddef>
#include <cstdint>

void* cv_xgrab(size_t size);     // fatal 9006 on exhaustion
void* cv_xalloc(size_t size);    // none on exhaustion
void* cv_xrealloc(void* block, size_t size);
void cv_xfree(void* block);
size_t cv_xsize(const void* block);

struct CvMemoryStats {
  long blocks, peakBlocks;
  long bytes, peakBytes;
};
CvMemoryStats cv_xstats();
// Calls fn(number, size, procedure, line) for every live block in allocation order.
void cv_xeachBlock(void (*fn)(long number, size_t size, const char* procedure, int line, void* cargo), void* cargo);

// Duplicates a counted text into a new block (NUL added).
char* cv_xstrdup(const char* text, size_t length);

// MEMORY(n): memory figures in kilobytes and the allocator's and stack's counters.
void CV_FUNC_MEMORY();

// Allocator for standard containers whose storage the memory report must see
// (std::vector<T, CvXAllocator<T>>). Exhaustion is fatal 9006, like cv_xgrab.
template <class T>
struct CvXAllocator {
  using value_type = T;
  CvXAllocator() noexcept = default;
  template <class U>
  CvXAllocator(const CvXAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(cv_xgrab(n * sizeof(T))); }
  void deallocate(T* p, size_t) noexcept { cv_xfree(p); }
  template <class U>
  bool operator==(const CvXAllocator<U>&) const noexcept { return true; }
};
