// A reader of DBF and DBT files written for the tests, independent of the driver: it
// reads the bytes as the layout says and reports what it finds wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace dbftest {

inline std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Field {
  std::string name;
  char type;
  unsigned length, offset;
};

struct Table {
  std::string error;  // empty when the file is sound
  uint32_t count = 0;        // from the header
  uint32_t present = 0;      // whole records the file holds
  unsigned headerLength = 0, recordLength = 0;
  std::vector<Field> fields;
  std::string bytes, memo;

  // Text of field f of record n (1-based), as stored.
  std::string raw(uint32_t n, const std::string& field) const {
    for (const Field& f : fields)
      if (f.name == field) return bytes.substr(headerLength + (n - 1) * recordLength + f.offset, f.length);
    return "";
  }
  bool deleted(uint32_t n) const { return bytes[headerLength + (n - 1) * recordLength] == '*'; }
  long number(uint32_t n, const std::string& field) const { return std::stol("0" + trim(raw(n, field))); }
  uint32_t block(uint32_t n, const std::string& field) const {
    const std::string t = trim(raw(n, field));
    return t.empty() ? 0 : static_cast<uint32_t>(std::stoul(t));
  }
  // The memo text of the field (up to the first end mark); "?" when it runs off the file.
  std::string memoText(uint32_t n, const std::string& field) const {
    const uint32_t b = block(n, field);
    if (b == 0) return "";
    const size_t at = static_cast<size_t>(b) * 512;
    if (at >= memo.size()) return "?";
    const size_t end = memo.find('\x1a', at);
    if (end == std::string::npos) return "?";
    return memo.substr(at, end - at);
  }
  static std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
  }
};

inline uint32_t le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

inline Table read(const std::string& name) {
  Table t;
  t.bytes = slurp(name);
  const std::string& b = t.bytes;
  if (b.size() < 32) {
    t.error = "shorter than a header";
    return t;
  }
  t.count = le(b, 4, 4);
  t.headerLength = le(b, 8, 2);
  t.recordLength = le(b, 10, 2);
  unsigned offset = 1;
  for (size_t at = 32; at + 32 <= t.headerLength && b[at] != '\x0d'; at += 32) {
    Field f;
    f.name = b.substr(at, 11).c_str();
    f.type = b[at + 11];
    f.length = f.type == 'C' ? le(b, at + 16, 2) : static_cast<unsigned char>(b[at + 16]);
    f.offset = offset;
    offset += f.length;
    t.fields.push_back(f);
  }
  if (offset != t.recordLength || t.recordLength == 0) {
    t.error = "record length differs from the fields";
    return t;
  }
  if (b.size() < t.headerLength) {
    t.error = "shorter than its header";
    return t;
  }
  t.present = static_cast<uint32_t>((b.size() - t.headerLength) / t.recordLength);
  if (t.count > t.present) t.error = "counts records the file does not hold";
  const std::string memoName = name.substr(0, name.size() - 4) + ".dbt";
  t.memo = slurp(memoName);
  return t;
}

}  // namespace dbftest
