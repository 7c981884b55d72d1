// The memo file's blocks (rdd/dbf.h has the layout): reading a text from its block, and
// a new file's block 0.
#include <cerrno>
#include <cstring>

#include "rdd/dbf.h"
#include "vm/memory.h"

namespace {

constexpr uint32_t kMaxText = 0x40000000u;  // a text without an end mark beyond this is corrupt

}  // namespace

int cv_dbtReadText(CvDbFile* memo, uint32_t block, char** text, uint32_t* length) {
  *text = nullptr;
  *length = 0;
  if (block == 0 || !memo) return 0;
  const uint64_t start = static_cast<uint64_t>(block) * CV_DBT_BLOCK;
  uint32_t capacity = 0, used = 0;
  char* buffer = nullptr;
  uint32_t pieceSize = 1024;
  for (;;) {
    if (used + pieceSize + 1 > capacity) {
      capacity = used + pieceSize + 1;
      buffer = static_cast<char*>(buffer ? cv_xrealloc(buffer, capacity) : cv_xgrab(capacity));
    }
    size_t done = 0;
    if (int e = cv_dbRead(memo, buffer + used, pieceSize, start + used, &done)) {
      cv_xfree(buffer);
      return e;
    }
    if (const void* mark = std::memchr(buffer + used, 0x1A, done)) {
      used = static_cast<uint32_t>(static_cast<const char*>(mark) - buffer);
      break;
    }
    used += static_cast<uint32_t>(done);
    if (done < pieceSize) break;  // the file ends without the mark
    if (used >= kMaxText) {
      cv_xfree(buffer);
      return EFBIG;
    }
    if (pieceSize < 1024 * 1024) pieceSize *= 2;
  }
  if (used == 0) {
    cv_xfree(buffer);
    return 0;
  }
  buffer[used] = '\0';
  *text = buffer;
  *length = used;
  return 0;
}

CvErrCode cv_dbtInit(CvDbFile* memo) {
  uint8_t block[CV_DBT_BLOCK] = {};
  block[0] = 1;  // next free block 1, little-endian
  if (cv_dbWriteAll(memo, block, sizeof block, 0) != 0) return CV_FAILURE;
  return cv_dbTruncate(memo, CV_DBT_BLOCK) == 0 ? CV_SUCCESS : CV_FAILURE;
}

