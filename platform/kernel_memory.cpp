// Global memory blocks behind handles of kind Global, each with one pseudo-address for
// its whole life (platform/kernel.h).

#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"
#include "platform/win/address.h"
#include "platform/win/handles.h"

namespace {

struct GlobalBlock {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint32_t address = 0;  // registered on the first lock, released with the block
  UINT flags = 0;
  int locks = 0;
};

GlobalBlock* blockOf(HGLOBAL memory) { return cv_handleAs<GlobalBlock>(memory, CvHandleKind::Global); }

// At least one byte, so a block of size 0 still has an address of its own.
uint8_t* allocate(uint32_t size, bool zero) {
  const size_t n = size ? size : 1;
  return static_cast<uint8_t*>(zero ? std::calloc(n, 1) : std::malloc(n));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, uint32_t bytes) {
  if (bytes > kCvGlobalMax) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto* block = new GlobalBlock;
  block->bytes = allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
  block->size = bytes;
  block->flags = flags;
  if (!block->bytes) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const HGLOBAL handle = cv_handleNew(CvHandleKind::Global, block);
  if (!handle) {
    std::free(block->bytes);
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, uint32_t bytes, UINT flags) {
  GlobalBlock* block = blockOf(memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (bytes > kCvGlobalMax || (block->locks > 0 && bytes != block->size)) {
    // A locked block keeps its address, so it cannot move to new bytes.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  uint8_t* bytesNew = allocate(bytes, true);
  if (!bytesNew) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // New bytes past the old size are zero whatever the flags ask (calloc).
  (void)flags;
  std::memcpy(bytesNew, block->bytes, bytes < block->size ? bytes : block->size);
  if (block->address) {
    cv_addrRelease(block->address);
    block->address = 0;
  }
  std::free(block->bytes);
  block->bytes = bytesNew;
  block->size = bytes;
  return memory;
}

uint32_t GlobalLock(HGLOBAL memory) {
  GlobalBlock* block = blockOf(memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!block->address) block->address = cv_addrRegister(block->bytes, block->size ? block->size : 1);
  if (!block->address) return 0;
  ++block->locks;
  return block->address;
}

BOOL GlobalUnlock(HGLOBAL memory) {
  GlobalBlock* block = blockOf(memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (block->locks > 0) --block->locks;
  return block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  auto* block = static_cast<GlobalBlock*>(cv_handleFree(memory, CvHandleKind::Global));
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
  }
  if (block->address) cv_addrRelease(block->address);
  std::free(block->bytes);
  delete block;
  return 0;
}

uint32_t GlobalSize(HGLOBAL memory) {
  const GlobalBlock* block = blockOf(memory);
  return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL memory) {
  const GlobalBlock* block = blockOf(memory);
  return block ? static_cast<UINT>(block->locks & 0xFF) | (block->flags & GMEM_DISCARDABLE) : 0x8000;
}

uint8_t* cv_globalBytes(HGLOBAL memory, uint32_t* size) {
  GlobalBlock* block = blockOf(memory);
  if (size) *size = block ? block->size : 0;
  return block ? block->bytes : nullptr;
}

HGLOBAL cv_globalFromBytes(const void* bytes, uint32_t size, UINT flags) {
  const HGLOBAL memory = GlobalAlloc(flags & ~GMEM_ZEROINIT, size);
  if (memory && size) std::memcpy(cv_globalBytes(memory, nullptr), bytes, size);
  return memory;
}
