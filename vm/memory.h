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
