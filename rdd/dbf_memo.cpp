// The DBT memo file: reading a text from its block, writing one in place or at the next
// free block (allocation under a lock of the memo file on shared tables).
#include <cerrno>
#include <cstring>

#include "rdd/dbf_methods.h"
#include "vm/memory.h"

namespace {

uint32_t readLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint16_t readError(CvDbfArea* a, int e) {
  if (e == EFBIG) return cv_waError(&a->area, 32, 1012, a->memoName, 0, 0);
  return cv_waError(&a->area, 23, 1010, a->memoName, static_cast<uint16_t>(e == EIO ? 0 : e), 0);
}

}  // namespace

CvErrCode cv_dbtRead(CvDbfArea* a, uint32_t block, CvItem* out) {
  char* text = nullptr;
  uint32_t length = 0;
  if (int e = cv_dbtReadText(a->memo, block, &text, &length)) {
    readError(a, e);
    return CV_FAILURE;
  }
  if (text)
    cv_itemPutCPtr(out, text, length);
  else
    cv_itemPutCL(out, "", 0);
  cv_itemSetMemo(out);
  return CV_SUCCESS;
}

CvErrCode cv_dbtLength(CvDbfArea* a, uint32_t block, uint32_t* length) {
  char* text = nullptr;
  if (int e = cv_dbtReadText(a->memo, block, &text, length)) {
    readError(a, e);
    return CV_FAILURE;
  }
  if (text) cv_xfree(text);
  return CV_SUCCESS;
}

CvErrCode cv_dbtWrite(CvDbfArea* a, const char* text, uint32_t length, uint32_t previous, uint32_t* block) {
  if (!a->memo) {
    cv_waError(&a->area, 24, 1011, a->memoName, 0, 0);
    return CV_FAILURE;
  }
  // The text, at least two end marks, then end marks to the end of its last block.
  const uint64_t blocks = (static_cast<uint64_t>(length) + 2 + CV_DBT_BLOCK - 1) / CV_DBT_BLOCK;
  const size_t bytes = static_cast<size_t>(blocks * CV_DBT_BLOCK);
  uint8_t* buffer = static_cast<uint8_t*>(cv_xgrab(bytes));
  std::memcpy(buffer, text, length);
  std::memset(buffer + length, 0x1A, bytes - length);
  int e = 0;
  if (previous != 0 && length <= CV_DBT_BLOCK - 2) {
    e = cv_dbWriteAll(a->memo, buffer, bytes, static_cast<uint64_t>(previous) * CV_DBT_BLOCK);
    cv_xfree(buffer);
    if (e) {
      cv_waError(&a->area, 24, 1011, a->memoName, static_cast<uint16_t>(e == EIO ? 0 : e), 0);
      return CV_FAILURE;
    }
    *block = previous;
    return CV_SUCCESS;
  }
  // Allocation: peers of a shared table read and bump the next free block one at a time.
  const bool locked = a->shared;
  if (locked && (e = cv_dbfLockWait(a->memo, CV_DBT_LOCK, 1)) != 0) {
    cv_xfree(buffer);
    cv_waError(&a->area, 41, 1011, a->memoName, 0, 0);
    return CV_FAILURE;
  }
  uint32_t next = a->shared ? 0 : a->memoNext;
  if (next == 0) {
    uint8_t head[4];
    e = cv_dbReadAll(a->memo, head, 4, 0);
    next = e ? 0 : readLE32(head);
    // Never below the end of the file: a stale or zero pointer must not make a new
    // text overwrite texts (or the header block) already there.
    uint64_t size = 0;
    if (!e && (e = cv_dbSize(a->memo, &size)) == 0) {
      const uint64_t end = (size + CV_DBT_BLOCK - 1) / CV_DBT_BLOCK;
      if (next < end) next = end > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(end);
      if (next == 0) next = 1;
    }
  }
  if (!e && static_cast<uint64_t>(next) + blocks > 0xFFFFFFFFu) e = EFBIG;
  if (!e) e = cv_dbWriteAll(a->memo, buffer, bytes, static_cast<uint64_t>(next) * CV_DBT_BLOCK);
  uint8_t head[4];
  writeLE32(head, static_cast<uint32_t>(next + blocks));
  if (!e) e = cv_dbWriteAll(a->memo, head, 4, 0);
  if (locked) cv_dbLock(a->memo, CV_DBT_LOCK, 1, false);
  cv_xfree(buffer);
  if (e) {
    a->memoNext = 0;
    cv_waError(&a->area, 24, 1011, a->memoName, static_cast<uint16_t>(e == EIO ? 0 : e), 0);
    return CV_FAILURE;
  }
  if (!a->shared) a->memoNext = static_cast<uint32_t>(next + blocks);
  *block = next;
  return CV_SUCCESS;
}
