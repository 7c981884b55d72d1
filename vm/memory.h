// The memory manager: every block carries a header with guard word, size, the procedure
// and line that asked for it, and links in allocation order; and a trailing guard word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

void* cv_xgrab(size_t size);     // fatal 9006 on exhaustion
void* cv_xalloc(size_t size);    // none on exhaustion
void* cv_xgrabZero(size_t size); // cv_xgrab with every byte zero
void* cv_xrealloc(void* block, size_t size);
void cv_xfree(void* block);
size_t cv_xsize(const void* block);

// ---- blocks with several holders (the texts of strings) ----
// A string's text is shared by the items that copy it: its block counts its holders
// beyond the first in its header, and whoever would write into a shared text copies it
// first (cv_itemUnshareC, vm/item.h). A text made outside the memory manager that lives
// until the process ends (a constant of the translated code) is held forever: never
// counted, never freed, never written.
constexpr size_t CV_XHEADER = 96;     // the header's size (vm/memory.cpp)
constexpr size_t CV_XSHARES_AT = 78;  // where it keeps the holders' count
constexpr uint16_t CV_XSHARES_FULL = 0xFFFE;
constexpr uint16_t CV_XSHARES_FOREVER = 0xFFFF;
inline uint16_t* cv_xsharesOf(const void* block) {
  return reinterpret_cast<uint16_t*>(static_cast<char*>(const_cast<void*>(block)) - CV_XHEADER + CV_XSHARES_AT);
}
// One more holder: false when the count is full (the caller copies the text instead).
inline bool cv_xshare(const void* block) {
  uint16_t* shares = cv_xsharesOf(block);
  if (*shares >= CV_XSHARES_FULL) return *shares == CV_XSHARES_FOREVER;
  ++*shares;
  return true;
}
// One holder less: true when it was the last (the caller frees the block then).
inline bool cv_xunshare(const void* block) {
  uint16_t* shares = cv_xsharesOf(block);
  if (*shares == 0) return true;
  if (*shares != CV_XSHARES_FOREVER) --*shares;
  return false;
}
// Whether anybody else holds the block (a block held forever counts as shared).
inline bool cv_xshared(const void* block) { return *cv_xsharesOf(block) != 0; }
// A text held forever in storage of CV_XHEADER + length + 1 bytes that its owner keeps
// until the process ends: the header is written, the text (length bytes and a NUL) is
// the caller's to write at the address returned.
char* cv_xforever(char* storage, size_t length);

struct CvMemoryStats {
  long blocks, peakBlocks;
  long bytes, peakBytes;
};
CvMemoryStats cv_xstats();
// Calls fn(number, size, procedure, line) for every live block in allocation order.
void cv_xeachBlock(void (*fn)(long number, size_t size, const char* procedure, int line, void* cargo), void* cargo);

// Copies count bytes between storage that does not overlap. Up to 16 bytes (most texts
// of items) are moved in line with two overlapping loads and stores of one width,
// instead of through a library call.
inline void cv_xcopy(void* dest, const void* source, size_t count) {
  auto* d = static_cast<char*>(dest);
  const auto* s = static_cast<const char*>(source);
  if (count > 16) {
    std::memcpy(d, s, count);
  } else if (count >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + count - 8, 8);
    std::memcpy(d, &head, 8);
    std::memcpy(d + count - 8, &tail, 8);
  } else if (count >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, s, 4);
    std::memcpy(&tail, s + count - 4, 4);
    std::memcpy(d, &head, 4);
    std::memcpy(d + count - 4, &tail, 4);
  } else if (count) {
    d[0] = s[0];
    d[count / 2] = s[count / 2];
    d[count - 1] = s[count - 1];
  }
}

// The empty text (byte -1) or the text of one byte, held forever; for items only (the
// caller neither writes nor frees it: cv_itemUnshareC copies it first).
char* cv_xshortText(int byte);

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
