// The byte layouts cvrc writes: a little-endian byte builder, resource ids, and the
// .res file of a list of resources (see platform/res/res.h for the layout).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cvrc {

struct Id {
  bool ordinal = true;
  uint16_t number = 0;
  std::string name;  // Windows-1252, upper case
};

class Bytes {
 public:
  std::vector<uint8_t> v;
  void u8(uint32_t x) { v.push_back(static_cast<uint8_t>(x)); }
  void u16(uint32_t x) {
    u8(x);
    u8(x >> 8);
  }
  void u32(uint32_t x) {
    u16(x);
    u16(x >> 16);
  }
  // Windows-1252 text as UTF-16, with its terminating 0.
  void text(const std::string& s);
  // 0xFFFF and the ordinal, or the name as text.
  void id(const Id& id);
  // 0 when empty, else the id (menu and class fields of dialog templates).
  void idOrNone(const Id& id, bool present);
  void align4() {
    while (v.size() % 4) u8(0);
  }
  void bytes(const std::vector<uint8_t>& b) { v.insert(v.end(), b.begin(), b.end()); }
  size_t size() const { return v.size(); }
};

struct Resource {
  Id type, name;
  uint16_t flags = 0x1030;     // MOVEABLE | PURE | DISCARDABLE
  uint16_t language = 0x0409;  // English (United States), unless LANGUAGE says otherwise
  std::vector<uint8_t> data;
};

// Memory flags.
enum : uint16_t { kMoveable = 0x10, kPure = 0x20, kPreload = 0x40, kDiscardable = 0x1000 };

std::vector<uint8_t> writeRes(const std::vector<Resource>& resources);

}  // namespace cvrc
