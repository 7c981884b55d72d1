// Codecs and checks of the NTX header and pages (byte layout in rdd/ntx_format.h).
#include "rdd/ntx_format.h"

#include <algorithm>

namespace ntx {

namespace {

// Converts headers and pages between file bytes and memory, and judges whether bytes read from a
// file can be used. decodeHeader accepts any content, so checkHeader must pass before the header's
// geometry is relied on by normalizePage. Both checks answer nullptr or the reason for refusal.
// Texts are cut to 249 characters, which leaves room for the final zero.
void putText(uint8_t* out, const char* text) {
  const size_t n = strnlen(text, kExprSize - 1);
  std::memcpy(out, text, n);
  std::memset(out + n, 0, kExprSize - n);
}

void getText(const uint8_t* in, char* text) {
  size_t n = 0;
  while (n < kExprSize - 1 && in[n]) ++n;
  std::memcpy(text, in, n);
  text[n] = '\0';
}

}  // namespace

void encodeHeader(const Header& h, uint8_t* out) {
  // Clears the gaps between fields too, so no stale memory reaches the file.
  std::memset(out, 0, kHeaderWritten);
  put16(out + kOffSignature, h.signature);
  put16(out + kOffVersion, h.version);
  put32(out + kOffRoot, h.root);
  put32(out + kOffFree, h.freeHead);
  put16(out + kOffItemSize, h.itemSize);
  put16(out + kOffKeyLength, h.keyLength);
  put16(out + kOffKeyDecimals, h.keyDecimals);
  put16(out + kOffMaxKeys, h.maxKeys);
  put16(out + kOffHalfKeys, h.halfKeys);
  putText(out + kOffExpr, h.expr);
  out[kOffUnique] = h.unique ? 1 : 0;
  out[kOffDescending] = h.descending ? 1 : 0;
  out[kOffPending] = h.pending ? 1 : 0;
  putText(out + kOffFor, h.forExpr);
}

void decodeHeader(const uint8_t* in, Header* h) {
  h->signature = get16(in + kOffSignature);
  h->version = get16(in + kOffVersion);
  h->root = get32(in + kOffRoot);
  h->freeHead = get32(in + kOffFree);
  h->itemSize = get16(in + kOffItemSize);
  h->keyLength = get16(in + kOffKeyLength);
  h->keyDecimals = get16(in + kOffKeyDecimals);
  h->maxKeys = get16(in + kOffMaxKeys);
  h->halfKeys = get16(in + kOffHalfKeys);
  getText(in + kOffExpr, h->expr);
  h->unique = in[kOffUnique] != 0;
  // Only 1 means descending, while any non-zero byte sets unique or pending.
  h->descending = in[kOffDescending] == 1;
  h->pending = in[kOffPending] != 0;
  getText(in + kOffFor, h->forExpr);
}

const char* checkHeader(const Header& h, uint64_t fileSize) {
  if (h.keyLength == 0 || h.keyLength > kMaxKeyLength) return "key length out of range";
  if (h.itemSize != h.keyLength + 8) return "item size does not match the key length";
  // Other producers may pack fewer keys per page than the formula allows, never more
  // (the slots would leave the page); fewer than two keys make no tree.
  if (h.maxKeys < 2 || h.maxKeys > maxKeysFor(h.keyLength)) return "keys per page out of range";
  if (h.keyDecimals > h.keyLength) return "key decimals out of range";
  if (h.expr[0] == '\0') return "no key expression";
  if (h.pending) return nullptr;
  const auto pageOk = [fileSize](uint32_t offset) {
    // The sum is 64 bits wide: 4294966272 + 1024 would wrap to 0 in 32 bits and pass.
    return offset % kPageSize == 0 && offset >= kHeaderSize && offset + uint64_t{kPageSize} <= fileSize;
  };
  if (!pageOk(h.root)) return "root page offset out of range";
  if (h.freeHead != 0 && !pageOk(h.freeHead)) return "free page offset out of range";
  return nullptr;
}

const char* normalizePage(uint8_t* image, const Geometry& g, uint64_t fileEnd) {
  const uint32_t n = get16(image);
  if (n > g.maxKeys) return "page holds more keys than it can";
  bool inOrder = true;
  // Slot n is included, as it holds the right-most child. With keys of 10 bytes and 49 keys per
  // page, the base is 102 and the item size 18, so slot 2 belongs at 138.
  for (uint32_t i = 0; i <= n; ++i) {
    const uint32_t at = get16(image + 2 + 2 * i);
    if (at < g.base || at + g.itemSize > kPageSize) return "slot offset outside the page";
    if (at != g.base + i * g.itemSize) inOrder = false;
  }
  if (!inOrder) {
    // Slots may trade places, so they are read from a copy; their offsets were checked above.
    uint8_t copy[kPageSize];
    std::memcpy(copy, image, kPageSize);
    for (uint32_t i = 0; i <= n; ++i)
      std::memcpy(image + g.base + i * g.itemSize, copy + get16(copy + 2 + 2 * i), g.itemSize);
    // Slots past n carry nothing; clear them so that later inserts start clean.
    const uint32_t used = g.base + (n + 1) * g.itemSize;
    std::memset(image + used, 0, kPageSize - used);
  }
  // Children can be read by position only now that the slots are in order.
  PageView page(image, g);
  for (uint32_t i = 0; i <= n; ++i) {
    const uint32_t c = page.child(i);
    if (c == 0) continue;
    if (c % kPageSize != 0 || c < kHeaderSize || c + uint64_t{kPageSize} > fileEnd) return "child page offset out of range";
  }
  // Entries past n may still be 0 or point to old places.
  page.fillOffsets();
  return nullptr;
}

}  // namespace ntx
