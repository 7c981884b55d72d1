// The memory manager: guarded, counted blocks on one list in allocation order, so that
// overruns are caught when a block is freed and leaks can be listed at shutdown.
//
// Block layout (x86-64):
//   offset  0  u32  guard 0x19730403
//   offset  4  u32  caller's size in bytes
//   offset  8  u16  line of the allocating procedure
//   offset 10  char[66] procedure name, NUL-terminated, at most 65 characters
//   offset 76  u8   where the storage came from: 0 the C heap, n a pool slot of n * 16 bytes
//   offset 78  u16  holders beyond the first (a string's text shared by several items,
//                   see cv_xshare in vm/memory.h)
//   offset 80  ptr  previous block      offset 88  ptr  next block
//   offset 96  the caller's bytes (16-byte aligned, as malloc's result is)
//   offset 96 + size  u32 guard 0x19730403 (unaligned, read and written with memcpy)
//
// Storage. A block of up to kPoolLimit bytes in all (header, caller's bytes, trailer)
// lives in a pool slot: slots come in classes of 16-byte steps, are cut from 64 KiB
// slabs taken from the C heap, and a freed slot goes on its class's free list to serve
// the next block of that class. A pooled block is resized in place while the new size
// still fits its slot. Larger blocks, and every block of a build with the address
// sanitizer (so that it still sees each block on its own), come from malloc. Where the
// storage comes from changes nothing the memory manager reports: statistics, the list
// and its order, and the guards are the same for both kinds.

#include "vm/memory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <cstring>

#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/trace.h"

namespace {

constexpr uint32_t kGuard = 0x19730403;
constexpr uint32_t kFreedGuard = 0xDEADF00D;  // written into freed headers to catch a second free
constexpr size_t kNameField = 66;

struct BlockHeader {
  uint32_t guard;
  uint32_t size;
  uint16_t line;
  char procedure[kNameField];
  uint8_t slotClass;  // 0: malloc; n: a pool slot of n * kSlotStep bytes
  uint8_t unused;
  uint16_t shares;    // holders beyond the first
  BlockHeader* prev;
  BlockHeader* next;
};
static_assert(sizeof(BlockHeader) == 96, "the header layout above");
static_assert(sizeof(BlockHeader) == CV_XHEADER && offsetof(BlockHeader, shares) == CV_XSHARES_AT,
              "vm/memory.h reads the holders' count at this place");
static_assert(sizeof(BlockHeader) % 16 == 0, "the caller's bytes must stay 16-byte aligned");

constexpr size_t kOverhead = sizeof(BlockHeader) + sizeof(uint32_t);
// The header stores the size in 32 bits; larger requests are treated as exhaustion.
constexpr size_t kMaxSize = UINT32_MAX;

BlockHeader* s_first = nullptr;
BlockHeader* s_last = nullptr;
long s_blocks = 0;
long s_peakBlocks = 0;
long s_bytes = 0;
long s_peakBytes = 0;

// The names last recorded, as found (source) and as stored (cut to 65 characters): a
// procedure and the functions it calls take turns asking for blocks. An entry whose
// source lies in a pool slab may be in a block: freeing or moving a slot must forget it
// then. Entries in none of them need that only for a block from the C heap.
constexpr int kCachedNames = 4;
const char* s_nameSources[kCachedNames] = {};  // together, for the lookup's comparisons
bool s_nameInSlab[kCachedNames] = {};
char s_names[kCachedNames][kNameField] = {};
int s_nameNext = 0;      // the entry the next new name replaces
int s_namesInSlabs = 0;  // entries with s_nameInSlab set

// Whether blocks record the trace position instead of the procedure: the trace level is
// read once per process, so it is asked once (-1: not yet).
int s_recordTrace = -1;

// ---- storage: pool slots and the C heap ----

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr size_t kSlotStep = 16;
constexpr size_t kPoolLimit = 1024;  // largest block, in all, that a slot holds
constexpr size_t kSlabSize = 64 * 1024;
static_assert(kPoolLimit / kSlotStep <= UINT8_MAX, "the class must fit the header byte");

BlockHeader* s_freeSlots[kPoolLimit / kSlotStep + 1] = {};
char* s_slabNext = nullptr;
char* s_slabEnd = nullptr;

// The slabs' start addresses in ascending order (plain C heap: the registry is the
// memory manager's own bookkeeping, not a block).
char** s_slabs = nullptr;
size_t s_slabCount = 0;
size_t s_slabCapacity = 0;

bool registerSlab(char* slab) {
  if (s_slabCount == s_slabCapacity) {
    const size_t capacity = s_slabCapacity ? 2 * s_slabCapacity : 64;
    auto* grown = static_cast<char**>(std::realloc(s_slabs, capacity * sizeof(char*)));
    if (!grown) return false;
    s_slabs = grown;
    s_slabCapacity = capacity;
  }
  size_t at = s_slabCount;
  while (at > 0 && std::less<char*>()(slab, s_slabs[at - 1])) {
    s_slabs[at] = s_slabs[at - 1];
    --at;
  }
  s_slabs[at] = slab;
  ++s_slabCount;
  return true;
}

// Whether an address lies in a slab.
bool inSlab(const char* address) {
  const auto a = reinterpret_cast<uintptr_t>(address);
  size_t low = 0, high = s_slabCount;  // the first slab above the address is at high
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (reinterpret_cast<uintptr_t>(s_slabs[middle]) <= a) low = middle + 1; else high = middle;
  }
  return low > 0 && a - reinterpret_cast<uintptr_t>(s_slabs[low - 1]) < kSlabSize;
}

// A new slot of the class, cut from the current slab or from a new one; none when the
// C heap is exhausted. The rest of a slab too short for the slot is left unused.
__attribute__((noinline)) BlockHeader* cutSlot(size_t slotClass) {
  const size_t bytes = slotClass * kSlotStep;
  if (static_cast<size_t>(s_slabEnd - s_slabNext) < bytes) {
    auto* slab = static_cast<char*>(std::malloc(kSlabSize));
    if (!slab) return nullptr;
    if (!registerSlab(slab)) {
      std::free(slab);
      return nullptr;
    }
    s_slabNext = slab;
    s_slabEnd = slab + kSlabSize;
  }
  auto* slot = reinterpret_cast<BlockHeader*>(s_slabNext);
  s_slabNext += bytes;
  return slot;
}

// Storage for a block of total bytes (header, caller's bytes and trailer), its origin
// recorded in the header; none on exhaustion.
// With zero, the caller's bytes are zero: a block from the C heap is taken with calloc,
// which writes nothing on fresh pages from the system (large arrays: their first touch
// is then the program's own).
inline BlockHeader* takeStorage(size_t total, bool zero = false) {
  if (kPooled && total <= kPoolLimit) {
    const size_t slotClass = (total + kSlotStep - 1) / kSlotStep;
    BlockHeader* slot = s_freeSlots[slotClass];
    if (__builtin_expect(slot != nullptr, 1)) {
      s_freeSlots[slotClass] = slot->next;
    } else {
      slot = cutSlot(slotClass);
      if (!slot) return nullptr;
    }
    slot->slotClass = static_cast<uint8_t>(slotClass);
    if (zero) std::memset(reinterpret_cast<char*>(slot) + sizeof(BlockHeader), 0, total - sizeof(BlockHeader));
    return slot;
  }
  auto* header = static_cast<BlockHeader*>(zero ? std::calloc(1, total) : std::malloc(total));
  if (header) header->slotClass = 0;
  return header;
}

// Gives the storage back: a slot to its class's free list (linked through the header's
// next field; the guard word already marks it freed), anything else to the C heap.
inline void releaseStorage(BlockHeader* header) {
  if (const uint8_t slotClass = header->slotClass) {
    header->next = s_freeSlots[slotClass];
    s_freeSlots[slotClass] = header;
  } else {
    std::free(header);
  }
}

inline BlockHeader* headerOf(const void* block) {
  return reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(block)) - sizeof(BlockHeader));
}
inline void* bodyOf(BlockHeader* header) { return reinterpret_cast<char*>(header) + sizeof(BlockHeader); }

inline void writeTrailer(BlockHeader* header) {
  std::memcpy(static_cast<char*>(bodyOf(header)) + header->size, &kGuard, sizeof kGuard);
}
inline bool trailerIntact(BlockHeader* header) {
  uint32_t guard;
  std::memcpy(&guard, static_cast<char*>(bodyOf(header)) + header->size, sizeof guard);
  return guard == kGuard;
}

// Whether a frame above the bottom one is open. Compared as addresses, the test also
// keeps out the moments when the stack is being built or grown: slot items are then
// allocated while the frame pointer is not yet, or no longer, inside the slot array.
inline bool frameAboveBottom() {
  const auto slots = reinterpret_cast<uintptr_t>(cv_stack.items);
  const auto base = reinterpret_cast<uintptr_t>(cv_stack.base);
  return base > slots && base < slots + cv_stack.allocated * sizeof(CvItem*);
}

// Fills an entry with a new name (the cache's slow path).
__attribute__((noinline)) const char* cacheName(const char* name) {
  const int i = s_nameNext;
  s_nameNext = (i + 1) % kCachedNames;
  if (s_nameSources[i] && s_nameInSlab[i]) --s_namesInSlabs;
  if (!::memccpy(s_names[i], name, '\0', kNameField - 1)) s_names[i][kNameField - 1] = '\0';
  s_nameSources[i] = name;
  s_nameInSlab[i] = inSlab(name);
  if (s_nameInSlab[i]) ++s_namesInSlabs;
  return s_names[i];
}

// The cut copy of a procedure name, from the cache or made now.
inline const char* cutName(const char* name) {
  static_assert(kCachedNames == 4, "the comparisons below");
  if (s_nameSources[0] == name) return s_names[0];
  if (s_nameSources[1] == name) return s_names[1];
  if (s_nameSources[2] == name) return s_names[2];
  if (s_nameSources[3] == name) return s_names[3];
  return cacheName(name);
}

// Records who asked for the block: the trace position while tracing at debug level,
// otherwise the running procedure once more than the bottom frame is open.
inline void recordCaller(BlockHeader* header) {
  const char* name = nullptr;
  int line = 0;
  if (__builtin_expect(s_recordTrace < 0, 0)) s_recordTrace = cv_traceLevel() >= CV_TR_DEBUG;
  if (s_recordTrace) {
    name = cv_traceFile();
    line = cv_traceLine();
  } else if (frameAboveBottom()) {
    const CvItem* frame = *cv_stack.base;
    if ((frame->type & ITEM_MASK_KIND) == ITEM_SYMBOL && frame->item.asSymbol.value) {
      name = frame->item.asSymbol.value->name;
      line = frame->item.asSymbol.lineno;
    }
  }
  header->line = static_cast<uint16_t>(line);
  if (name) {
    // Most blocks are asked for by one of the procedures that asked for the last ones:
    // their cut names are kept, and a block costs a fixed-size copy of one.
    std::memcpy(header->procedure, cutName(name), kNameField);
  } else {
    header->procedure[0] = '\0';
  }
}

// A name that lived in a block being freed or moved may be replaced by another at the
// same address: the cache must not outlive it.
__attribute__((noinline)) void forgetNamesIn(const BlockHeader* header) {
  const auto body = reinterpret_cast<uintptr_t>(bodyOf(const_cast<BlockHeader*>(header)));
  for (int i = 0; i < kCachedNames; ++i) {
    if (s_nameSources[i] && reinterpret_cast<uintptr_t>(s_nameSources[i]) - body < header->size) {
      if (s_nameInSlab[i]) --s_namesInSlabs;
      s_nameSources[i] = nullptr;
    }
  }
}
inline void forgetCachedName(const BlockHeader* header) {
  if (header->slotClass == 0 || __builtin_expect(s_namesInSlabs != 0, 0)) forgetNamesIn(header);
}

inline void linkLast(BlockHeader* header) {
  header->next = nullptr;
  header->prev = s_last;
  if (s_last) s_last->next = header; else s_first = header;
  s_last = header;
}

inline void unlink(BlockHeader* header) {
  if (header->prev) header->prev->next = header->next; else s_first = header->next;
  if (header->next) header->next->prev = header->prev; else s_last = header->prev;
}

inline void countIn(size_t size) {
  if (++s_blocks > s_peakBlocks) s_peakBlocks = s_blocks;
  s_bytes += static_cast<long>(size);
  if (s_bytes > s_peakBytes) s_peakBytes = s_bytes;
}

__attribute__((always_inline)) inline void* grab(size_t size, bool zero = false) {
  if (size > kMaxSize) return nullptr;
  BlockHeader* header = takeStorage(size + kOverhead, zero);
  if (!header) return nullptr;
  header->guard = kGuard;
  header->size = static_cast<uint32_t>(size);
  header->shares = 0;
  recordCaller(header);
  linkLast(header);
  writeTrailer(header);
  countIn(size);
  return bodyOf(header);
}

}  // namespace

// Exhaustion: the collector gives its reserve back and asks for a collection at the
// next safe point (vm/gc.h); the allocation is tried once more before it fails.
__attribute__((noinline)) void* grabAgain(size_t size, bool zero) {
  return size <= kMaxSize && cv_gcMemoryLow() ? grab(size, zero) : nullptr;
}

void* cv_xgrab(size_t size) {
  void* block = grab(size);
  if (__builtin_expect(!block, 0) && !(block = grabAgain(size, false))) {
    cv_errorFatal(CV_FATAL_XGRAB, nullptr, nullptr, nullptr);
  }
  return block;
}

void* cv_xalloc(size_t size) {
  void* block = grab(size);
  return block ? block : grabAgain(size, false);
}

void* cv_xgrabZero(size_t size) {
  void* block = grab(size, true);
  if (!block && !(block = grabAgain(size, true))) cv_errorFatal(CV_FATAL_XGRAB, nullptr, nullptr, nullptr);
  return block;
}

namespace {

// The part of a resize that moves the block: a new slot, or the C heap's realloc.
__attribute__((noinline)) void* moveBlock(BlockHeader* header, size_t size) {
  const uint32_t oldSize = header->size;
  const size_t total = size + kOverhead;
  BlockHeader* moved;
  if (header->slotClass == 0) {
    // A failed realloc leaves the block where it was (kept as a number: the compiler
    // cannot tell that the second try only follows a failure).
    const auto original = reinterpret_cast<uintptr_t>(header);
    moved = static_cast<BlockHeader*>(std::realloc(header, total));
    if (!moved && cv_gcMemoryLow()) moved = static_cast<BlockHeader*>(std::realloc(reinterpret_cast<void*>(original), total));
    if (!moved) cv_errorFatal(CV_FATAL_XREALLOC, nullptr, nullptr, nullptr);
  } else {
    moved = takeStorage(total);
    if (!moved && cv_gcMemoryLow()) moved = takeStorage(total);
    if (!moved) cv_errorFatal(CV_FATAL_XREALLOC, nullptr, nullptr, nullptr);
    const uint8_t slotClass = moved->slotClass;
    std::memcpy(moved, header, sizeof(BlockHeader));
    cv_xcopy(bodyOf(moved), bodyOf(header), oldSize < size ? oldSize : size);
    moved->slotClass = slotClass;
    releaseStorage(header);
  }
  if (moved != header) {
    // The neighbours still point at the old address; repair the links.
    if (moved->prev) moved->prev->next = moved; else s_first = moved;
    if (moved->next) moved->next->prev = moved; else s_last = moved;
  }
  moved->size = static_cast<uint32_t>(size);
  writeTrailer(moved);
  s_bytes += static_cast<long>(size) - static_cast<long>(oldSize);
  if (s_bytes > s_peakBytes) s_peakBytes = s_bytes;
  return bodyOf(moved);
}

}  // namespace

void* cv_xrealloc(void* block, size_t size) {
  if (!block) cv_errorFatal(CV_FATAL_XREALLOC_NULL, nullptr, nullptr, nullptr);
  BlockHeader* header = headerOf(block);
  if (header->guard != kGuard || header->shares != 0) cv_errorFatal(CV_FATAL_XREALLOC_INVALID, nullptr, nullptr, nullptr);
  if (!trailerIntact(header)) cv_errorFatal(CV_FATAL_OVERFLOW, nullptr, nullptr, nullptr);
  if (size > kMaxSize) cv_errorFatal(CV_FATAL_XREALLOC, nullptr, nullptr, nullptr);
  forgetCachedName(header);
  if (header->slotClass == 0 || size + kOverhead > header->slotClass * kSlotStep) return moveBlock(header, size);
  // Still fits its slot: only the size, the trailer and the counts change.
  const uint32_t oldSize = header->size;
  header->size = static_cast<uint32_t>(size);
  writeTrailer(header);
  s_bytes += static_cast<long>(size) - static_cast<long>(oldSize);
  if (s_bytes > s_peakBytes) s_peakBytes = s_bytes;
  return block;
}

void cv_xfree(void* block) {
  if (!block) cv_errorFatal(CV_FATAL_XFREE_NULL, nullptr, nullptr, nullptr);
  BlockHeader* header = headerOf(block);
  // A block that other holders still share is no block to free.
  if (header->guard != kGuard || header->shares != 0) cv_errorFatal(CV_FATAL_XFREE_INVALID, nullptr, nullptr, nullptr);
  if (!trailerIntact(header)) cv_errorFatal(CV_FATAL_OVERFLOW, nullptr, nullptr, nullptr);
  forgetCachedName(header);
  unlink(header);
  --s_blocks;
  s_bytes -= static_cast<long>(header->size);
  header->guard = kFreedGuard;
  releaseStorage(header);
}

size_t cv_xsize(const void* block) { return block ? headerOf(block)->size : 0; }

char* cv_xforever(char* storage, size_t length) {
  auto* header = reinterpret_cast<BlockHeader*>(storage);
  std::memset(header, 0, sizeof(BlockHeader));  // guard 0: cv_xfree refuses it
  header->size = static_cast<uint32_t>(length + 1);
  header->shares = CV_XSHARES_FOREVER;
  return static_cast<char*>(bodyOf(header));
}

namespace {

// The empty text and the 256 texts of one byte, held forever: an item of one of them
// takes no block (texts cut a byte at a time are the most common of all).
struct alignas(16) ShortText {
  BlockHeader header;
  char text[16];
};
constexpr std::array<ShortText, 257> shortTexts() {
  std::array<ShortText, 257> all{};
  for (int i = 0; i < 257; ++i) {
    all[i].header.size = i < 256 ? 2 : 1;
    all[i].header.shares = CV_XSHARES_FOREVER;
    all[i].text[0] = static_cast<char>(i < 256 ? i : 0);
  }
  return all;
}
constinit std::array<ShortText, 257> s_shortTexts = shortTexts();

}  // namespace

char* cv_xshortText(int byte) { return s_shortTexts[byte < 0 ? 256 : byte & 0xFF].text; }

char* cv_xstrdup(const char* text, size_t length) {
  auto* copy = static_cast<char*>(cv_xgrab(length + 1));
  if (length) cv_xcopy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

CvMemoryStats cv_xstats() { return {s_blocks, s_peakBlocks, s_bytes, s_peakBytes}; }

void cv_xeachBlock(void (*fn)(long number, size_t size, const char* procedure, int line, void* cargo), void* cargo) {
  // Only the blocks that exist now are listed, even if fn allocates.
  BlockHeader* last = s_last;
  long number = 0;
  for (BlockHeader* header = s_first; header;) {
    BlockHeader* next = header->next;  // taken first: fn may free the block it is shown
    const bool isLast = header == last;
    fn(++number, header->size, header->procedure, header->line, cargo);
    if (isLast) break;
    header = next;
  }
}

// ---------------------------------------------------------------- MEMORY()

namespace {

// Value of a "Name:   123 kB" line of a /proc text file, in kilobytes; -1 when absent.
long procValueKb(const char* path, const char* name) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[8192];
  ssize_t total = 0;
  while (total < static_cast<ssize_t>(sizeof buffer) - 1) {
    ssize_t n = ::read(fd, buffer + total, sizeof buffer - 1 - static_cast<size_t>(total));
    if (n <= 0) break;
    total += n;
  }
  ::close(fd);
  buffer[total] = '\0';
  const size_t nameLength = std::strlen(name);
  for (const char* line = buffer; *line;) {
    if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
      return std::strtol(line + nameLength + 1, nullptr, 10);
    }
    const char* eol = std::strchr(line, '\n');
    if (!eol) break;
    line = eol + 1;
  }
  return -1;
}

long availablePhysicalKb() {
  long kb = procValueKb("/proc/meminfo", "MemAvailable");
  if (kb >= 0) return kb;
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return static_cast<long>(static_cast<unsigned long long>(info.freeram) * info.mem_unit / 1024);
}

long totalPhysicalKb() {
  long kb = procValueKb("/proc/meminfo", "MemTotal");
  if (kb >= 0) return kb;
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return static_cast<long>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / 1024);
}

long availablePageFileKb() {
  long kb = procValueKb("/proc/meminfo", "SwapFree");
  if (kb >= 0) return kb;
  struct sysinfo info {};
  if (::sysinfo(&info) != 0) return 0;
  return static_cast<long>(static_cast<unsigned long long>(info.freeswap) * info.mem_unit / 1024);
}

// The address space the process may still take: its limit (or the 47-bit user space of
// a 64-bit process when unlimited) less what it maps now.
long availableVirtualKb() {
  unsigned long long limitKb = (1ULL << 47) / 1024;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) limitKb = limit.rlim_cur / 1024;
  long used = procValueKb("/proc/self/status", "VmSize");
  if (used < 0) used = 0;
  return static_cast<unsigned long long>(used) >= limitKb ? 0 : static_cast<long>(limitKb - static_cast<unsigned long long>(used));
}

}  // namespace

CV_FUNC(MEMORY) {
  long value = 0;
  switch (cv_parnl(1)) {
    case 0:
    case 2: value = availablePhysicalKb(); break;
    case 1: {
      // A 32-bit figure with every bit set reads as 4194303 KB; larger amounts saturate there.
      constexpr long kAllBits = 0xFFFFFFFFL / 1024;
      value = availablePhysicalKb();
      if (value > kAllBits) value = kAllBits;
      break;
    }
    case 3: value = availableVirtualKb(); break;
    case 101: value = totalPhysicalKb(); break;
    case 102: value = 1; break;
    case 103: value = availablePageFileKb(); break;
    case 1001: value = s_bytes; break;
    case 1002: value = s_peakBytes; break;
    case 1003: value = cv_stack.items ? static_cast<long>(cv_stack.allocated) : 0; break;
    case 1004: value = cv_stack.items ? static_cast<long>(cv_stack.allocated * sizeof(CvItem)) : 0; break;
    case 1005: value = cv_stack.items ? cv_stackTopIndex() : 0; break;
    default: break;
  }
  // Kilobyte figures of a 64-bit machine can pass the 32-bit range of a long item.
  cv_retnlen(static_cast<double>(value), 0, 0);
}
