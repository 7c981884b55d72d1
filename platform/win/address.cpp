// The pseudo-address registry: live blocks in a map by first address, laid out by a
// cursor that moves up through the space and wraps.

#include "platform/win/address.h"

#include <cstdlib>
#include <map>

namespace {

// Hands out 32-bit numbers for memory blocks and turns such numbers back into pointers.
// Registering and allocating both end in place, which searches from the cursor and then once more
// from the start of the space. The resolving, measuring and text calls go through containing,
// which finds the block that starts at or below an address. Releasing takes only a block's first
// address.
struct Block {
  unsigned char* data;
  uint32_t size;
  bool writable;
  bool owned;
};

// With the rounding in spaceFor, a block of 20 bytes takes 48 numbers: 20 + 16 + 15 = 51, cut to a
// multiple of 16.
constexpr uint32_t kGap = 16;

// Never destroyed, like the handle table: owned blocks stay reachable to the end.
std::map<uint32_t, Block>& s_blocks = *new std::map<uint32_t, Block>;
uint32_t s_cursor = kCvAddressFirst;

// The space a block of size bytes takes: its bytes and the gap after it, rounded to 16.
uint64_t spaceFor(uint32_t size) { return (static_cast<uint64_t>(size) + kGap + 15) & ~uint64_t{15}; }

// The first free stretch of the given length at or after from, or 0.
uint32_t findFrom(uint32_t from, uint64_t length) {
  // Held in 64 bits so that adding a length cannot wrap round.
  uint64_t start = from;
  auto next = s_blocks.lower_bound(from);
  // A block that starts before from may still reach past it, so the search begins after that
  // block's space.
  if (next != s_blocks.begin()) {
    auto before = std::prev(next);
    uint64_t end = before->first + spaceFor(before->second.size);
    if (end > start) start = end;
  }
  for (;;) {
    if (start + length - 1 > kCvAddressLast) return 0;
    if (next == s_blocks.end() || start + length <= next->first) return static_cast<uint32_t>(start);
    start = next->first + spaceFor(next->second.size);
    ++next;
  }
}

uint32_t place(unsigned char* data, uint32_t size, bool writable, bool owned) {
  const uint64_t length = spaceFor(size);
  uint32_t address = findFrom(s_cursor, length);
  // The second search finds holes left below the cursor.
  if (!address) address = findFrom(kCvAddressFirst, length);
  if (!address) return 0;
  s_blocks.emplace(address, Block{data, size, writable, owned});
  const uint64_t after = address + length;
  s_cursor = after > kCvAddressLast ? kCvAddressFirst : static_cast<uint32_t>(after);
  return address;
}

const std::pair<const uint32_t, Block>* containing(uint32_t address) {
  auto it = s_blocks.upper_bound(address);
  if (it == s_blocks.begin()) return nullptr;
  --it;
  // An address equal to the end passes, so empty blocks and zero-length ranges resolve; the gap
  // keeps that number from being another block's start.
  if (address - it->first > it->second.size) return nullptr;
  return &*it;
}

}  // namespace

uint32_t cv_addrRegister(void* block, uint32_t size, bool writable) {
  if (!block && size) return 0;
  return place(static_cast<unsigned char*>(block), size, writable, false);
}

uint32_t cv_addrAlloc(uint32_t size) {
  // At least one byte is asked for, so null means only that memory ran out; the registered size
  // stays 0.
  auto* data = static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
  if (!data) return 0;
  uint32_t address = place(data, size, true, true);
  if (!address) std::free(data);
  return address;
}

bool cv_addrRelease(uint32_t address) {
  auto it = s_blocks.find(address);
  if (it == s_blocks.end()) return false;
  if (it->second.owned) std::free(it->second.data);
  s_blocks.erase(it);
  return true;
}

void* cv_addrResolve(uint32_t address, uint32_t length) {
  const auto* entry = containing(address);
  if (!entry) return nullptr;
  const uint32_t offset = address - entry->first;
  // Subtracting avoids overflow, as containing guarantees offset <= size. With size 10 and offset
  // 8, length 2 passes and 3 fails.
  if (length > entry->second.size - offset) return nullptr;
  return entry->second.data + offset;
}

void* cv_addrResolveWritable(uint32_t address, uint32_t length) {
  const auto* entry = containing(address);
  if (!entry || !entry->second.writable) return nullptr;
  const uint32_t offset = address - entry->first;
  if (length > entry->second.size - offset) return nullptr;
  return entry->second.data + offset;
}

uint32_t cv_addrAvailable(uint32_t address) {
  const auto* entry = containing(address);
  return entry ? entry->second.size - (address - entry->first) : 0;
}

size_t cv_addrCount() { return s_blocks.size(); }

std::string cv_addrString(uint32_t address) {
  const auto* entry = containing(address);
  // An empty block may be registered with a null pointer.
  if (!entry || !entry->second.data) return "";
  const uint32_t offset = address - entry->first;
  const char* p = reinterpret_cast<const char*>(entry->second.data) + offset;
  const uint32_t room = entry->second.size - offset;
  uint32_t n = 0;
  while (n < room && p[n]) ++n;
  return std::string(p, n);
}
