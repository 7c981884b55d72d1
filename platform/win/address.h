// Pseudo-addresses: where the library puts an address in a number or a record, the
// interface gives a 32-bit number in 0x10000000 - 0x7FFFFFFF that names a live block
// (global memory, the record a message points to, a text copy, a by-reference cell).
//
// Every block has a size; an address anywhere inside a block resolves, and a read or
// write resolves the whole range it touches, so an unknown address or an access past a
// block's end gives nullptr (the caller then reads 0 or NIL and writes nothing). Blocks
// are laid out with a gap of at least 16 numbers between them, so running off the end
// of one never lands in the next, and the numbers of released blocks come back only
// after the whole space has been gone through once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kCvAddressFirst = 0x10000000;
constexpr uint32_t kCvAddressLast = 0x7FFFFFFF;

// A block of size bytes that the caller owns and keeps alive until it releases the
// address; 0 when the space is full.
uint32_t cv_addrRegister(void* block, uint32_t size, bool writable = true);
// A zeroed block owned by the registry, freed by cv_addrRelease; 0 when none is left.
uint32_t cv_addrAlloc(uint32_t size);
// Ends a block given by its first address (owned blocks are freed). False when the
// address is not the start of a live block.
bool cv_addrRelease(uint32_t address);
// The bytes address .. address + length - 1 when they all lie in one live block
// (for writing, in a writable one); nullptr otherwise.
void* cv_addrResolve(uint32_t address, uint32_t length);
void* cv_addrResolveWritable(uint32_t address, uint32_t length);
// Bytes from address to the end of its block; 0 when the address is in no block.
uint32_t cv_addrAvailable(uint32_t address);
// The zero-terminated text at an address, cut at the end of its block; "" for an
// unknown address.
std::string cv_addrString(uint32_t address);
// Live blocks (for reports and tests).
size_t cv_addrCount();

// A block registered for the life of a scope: the record of a sent message.
class CvAddrScope {
 public:
  CvAddrScope(void* block, uint32_t size, bool writable = true)
      : address_(cv_addrRegister(block, size, writable)) {}
  ~CvAddrScope() {
    if (address_) cv_addrRelease(address_);
  }
  CvAddrScope(const CvAddrScope&) = delete;
  CvAddrScope& operator=(const CvAddrScope&) = delete;
  uint32_t address() const { return address_; }

 private:
  uint32_t address_;
};
