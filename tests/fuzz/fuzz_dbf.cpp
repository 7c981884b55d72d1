// Fuzz target: random bytes as a DBF table and its DBT memo file, held in memory behind
// a file table of the database file layer (tests/fuzz/memfile.h). The input is a 2-byte length, the table's
// bytes, then the memo file's. The header and descriptors are read as the driver's
// open reads them; when they pass, every record (at most 300) is read, each field turned
// into a value and written back as text, and each memo text read. A corrupt file must be
// refused or read within its bytes: the sanitizers and libFuzzer's limits catch a read
// past a buffer, a crash or a loop.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rdd/dbf.h"
#include "rdd/fileio.h"
#include "tests/fuzz/memfile.h"
#include "vm/memory.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

using fuzzfile::MemoryFile;

void exercise(MemoryFile& table, MemoryFile& memo, bool shared) {
  uint8_t h[32];
  if (cv_dbReadAll(&table.base, h, sizeof h, 0) != 0) return;
  CvDbfHeader header;
  if (!cv_dbfParseHeader(h, &header)) return;
  const uint64_t size = table.bytes.size();
  // What the driver's open checks before it reads the descriptors.
  if (header.headerLength < 65 || header.headerLength > size) return;
  const size_t span = header.headerLength - 32u;
  std::vector<uint8_t> bytes(span);
  check(cv_dbReadAll(&table.base, bytes.data(), span, 32) == 0);
  std::vector<CvDbfFieldDesc> fields(span / 32 + 1);
  bool hasMemo = header.hasMemo;
  const int count = cv_dbfParseFields(bytes.data(), span, header, fields.data(), &hasMemo);
  if (count <= 0) return;
  check(static_cast<size_t>(count) <= span / 32);
  uint32_t records = header.count;
  if (shared) {
    records = static_cast<uint32_t>((size - header.headerLength) / header.recordLength);
  } else if (header.headerLength + static_cast<uint64_t>(records) * header.recordLength > size) {
    return;  // counts records the file does not hold: refused
  }
  std::vector<char> record(header.recordLength);
  std::vector<char> copy(header.recordLength);
  CvItem value;
  value.type = ITEM_NIL;
  for (uint32_t n = 1; n <= records && n <= 300; ++n) {
    const uint64_t at = header.headerLength + static_cast<uint64_t>(n - 1) * header.recordLength;
    check(cv_dbReadAll(&table.base, record.data(), record.size(), at) == 0);
    for (int i = 0; i < count; ++i) {
      const CvDbfFieldDesc& d = fields[static_cast<size_t>(i)];
      check(d.offset >= 1 && d.offset + d.length <= header.recordLength);
      CvField field{d.type, 0, d.length, d.decimals, 1, nullptr, nullptr};
      const char* text = record.data() + d.offset;
      if (d.type == ITEM_MEMO) {
        char* memoText = nullptr;
        uint32_t length = 0;
        if (cv_dbtReadText(hasMemo ? &memo.base : nullptr, cv_dbfMemoBlock(text), &memoText, &length) == 0 &&
            memoText) {
          check(length <= memo.bytes.size());
          cv_xfree(memoText);
        }
        continue;
      }
      cv_dbfTextToItem(&field, text, &value);
      const int code = cv_dbfItemToText(&field, copy.data() + d.offset, &value);
      check(code == 0 || (code == 34 && d.type == ITEM_DOUBLE));
      cv_itemClear(&value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t tableSize = std::min<size_t>(static_cast<size_t>(data[0] | data[1] << 8), size - 2);
  MemoryFile table, memo;
  fuzzfile::fill(table, data + 2, tableSize);
  fuzzfile::fill(memo, data + 2 + tableSize, size - 2 - tableSize);
  exercise(table, memo, false);
  exercise(table, memo, true);
  return 0;
}
