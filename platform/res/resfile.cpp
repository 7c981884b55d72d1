// The .res reader: every entry checked against the bytes it was given.

#include <cstring>

#include "platform/win/codepage.h"
#include "platform/res/res.h"
#include "platform/win/record.h"

namespace {

constexpr size_t kTail = 16;  // DataVersion, MemoryFlags, LanguageId, Version, Characteristics

// Reads an ordinal or a string at p[at, end); advances at. False when it runs past end.
bool readId(const uint8_t* p, size_t& at, size_t end, CvResId& id) {
  if (at + 2 > end) return false;
  uint32_t first = cv_get16(p, at);
  if (first == 0xFFFF) {
    if (at + 4 > end) return false;
    id.ordinal = true;
    id.number = static_cast<uint16_t>(cv_get16(p, at + 2));
    at += 4;
    return true;
  }
  id.ordinal = false;
  id.name.clear();
  while (true) {
    if (at + 2 > end) return false;
    uint32_t c = cv_get16(p, at);
    at += 2;
    if (c == 0) break;
    uint8_t b = cv_cpFromUnicode(CP_1252, c);
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
    id.name += static_cast<char>(b);
  }
  return true;
}

}  // namespace

bool cv_resLooksLikeRes(const uint8_t* b, size_t size) {
  static const uint8_t kEmpty[16] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
  return b && size >= 32 && std::memcmp(b, kEmpty, 16) == 0;
}

bool CvResFile::parse(const uint8_t* bytes, size_t size, bool copy) {
  entries_.clear();
  owned_.clear();
  if (!cv_resLooksLikeRes(bytes, size)) return false;
  const uint8_t* p = bytes;
  if (copy) {
    owned_.assign(bytes, bytes + size);
    p = owned_.data();
  }
  std::vector<CvResEntry> found;
  size_t at = 0;
  while (at < size) {
    if (size - at < 8) return entries_.clear(), owned_.clear(), false;
    uint32_t dataSize = cv_get32(p, at), headerSize = cv_get32(p, at + 4);
    if (headerSize < 8 + 4 + 4 + kTail || headerSize > size - at || dataSize > size - at - headerSize)
      return entries_.clear(), owned_.clear(), false;
    size_t headerEnd = at + headerSize;
    size_t q = at + 8;
    CvResEntry e;
    if (!readId(p, q, headerEnd, e.type) || !readId(p, q, headerEnd, e.name)) return entries_.clear(), owned_.clear(), false;
    q = at + ((q - at + 3) & ~size_t(3));
    if (q + kTail > headerEnd) return entries_.clear(), owned_.clear(), false;
    e.flags = static_cast<uint16_t>(cv_get16(p, q + 4));
    e.language = static_cast<uint16_t>(cv_get16(p, q + 6));
    e.data = p + headerEnd;
    e.size = dataSize;
    bool marker = dataSize == 0 && e.type.ordinal && e.type.number == 0;
    if (!marker) found.push_back(std::move(e));
    size_t next = headerEnd + dataSize;
    next = (next + 3) & ~size_t(3);
    if (next < at + 8) return entries_.clear(), owned_.clear(), false;
    at = next;
  }
  entries_ = std::move(found);
  return true;
}

const CvResEntry* CvResFile::find(const CvResId& type, const CvResId& name) const {
  for (const CvResEntry& e : entries_)
    if (e.type == type && e.name == name) return &e;
  return nullptr;
}

CvResEntry* CvResFile::find(const CvResId& type, const CvResId& name) {
  return const_cast<CvResEntry*>(static_cast<const CvResFile*>(this)->find(type, name));
}

CvResId cv_resId(const char* name) {
  CvResId id;
  uintptr_t v = reinterpret_cast<uintptr_t>(name);
  if (v < 0x10000) {
    id.ordinal = true;
    id.number = static_cast<uint16_t>(v);
    return id;
  }
  if (name[0] == '#') {
    unsigned long n = 0;
    bool digits = name[1] != '\0';
    for (const char* c = name + 1; *c; ++c) {
      if (*c < '0' || *c > '9' || n > 0xFFFF) {
        digits = false;
        break;
      }
      n = n * 10 + static_cast<unsigned long>(*c - '0');
    }
    if (digits && n <= 0xFFFF) {
      id.ordinal = true;
      id.number = static_cast<uint16_t>(n);
      return id;
    }
  }
  id.ordinal = false;
  for (const char* c = name; *c; ++c) id.name += (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
  return id;
}
