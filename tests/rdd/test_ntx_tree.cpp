// The NTX file layer below the driver: key encoding and comparison, page geometry, the
// bytes a build writes, the B-tree's structure after many inserts and deletes (checked
// by the walker), moving through keys, the free-page list, and files that lie.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_build.h"
#include "rdd/ntx_format.h"
#include "rdd/ntx_key.h"
#include "rdd/ntx_tree.h"
#include "rdd/ntx_walk.h"
#include "runtime/numround.h"

namespace {

using ntx::Status;

// The buffer starts as question marks, so a byte the encoder fails to write shows up as a
// mismatch. The result has exactly len bytes and may hold zero bytes.
std::string encodeNumber(double v, bool floating, uint16_t len, uint16_t dec) {
  std::string out(len, '?');
  ntx::encodeNumber(v, floating, len, dec, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

TEST(NtxKey, NumbersSortAsTheirValues) {
  // A negative key starts with a comma, and each of its digits c becomes 92 - c, so '0' turns into
  // ',' and '9' into '#'. Thus -12 in five places goes from -0012 to ,,,+*. Larger magnitudes then
  // sort lower, and since a comma sorts below '0', negatives come before positives. The decimal
  // point stays as it is.
  struct Case {
    double value;
    bool floating;
    uint16_t length, decimals;
    const char* key;
  } cases[] = {
      {42, false, 5, 0, "00042"},
      {-1, false, 5, 0, ",,,,+"},
      {-12, false, 5, 0, ",,,+*"},
      {-1.5, true, 6, 2, ",,+.',"},
      {3.14159, true, 6, 2, "003.14"},
      {2.5, true, 5, 0, "00003"},        // rounded half away from zero
      {-0.3, true, 3, 0, "000"},         // minus zero is zero
      {-0.001, true, 6, 2, "000.00"},
      {7, false, 6, 2, "007.00"},        // an integer with the key's decimals
      {1234567, false, 5, 0, "12345"},   // too wide: cut
      {12345678901.0, true, 12, 0, "012345678901"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeNumber(c.value, c.floating, c.length, c.decimals), c.key) << c.value;
  }
  // Keys of numbers compare as the numbers do.
  const double values[] = {-1000, -12.5, -12, -1, -0.5, 0, 0.5, 1, 12, 12.5, 999};
  // Comparing neighbours is enough, because string order is transitive. The pair -12.5 and -12
  // differs just in the last digit, where the complement must make the larger magnitude the
  // smaller key.
  for (size_t i = 0; i + 1 < std::size(values); ++i) {
    EXPECT_LT(encodeNumber(values[i], true, 8, 1), encodeNumber(values[i + 1], true, 8, 1)) << values[i];
  }
}

// The digits made by hand are those printf makes, for values of every size.
TEST(NtxKey, NumbersAsPrintfPrintsThem) {
  // The fixed seed repeats the same values on every run, so a failure can be reproduced.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  for (int i = 0; i < 200000; ++i) {
    const uint16_t length = static_cast<uint16_t>(1 + random() % 24);
    const uint16_t decimals = static_cast<uint16_t>(random() % 4 == 0 ? 0 : random() % 6);
    // The magnitude is at most 10^16, which keeps the cast to long long below in range.
    const double value = mantissa(random) * std::pow(10.0, static_cast<double>(random() % 17));
    // Rounding comes first because the key rounds halves away from zero, while printf would turn
    // 2.5 into 2. A result of minus zero is replaced by plain 0, or printf would print a sign that
    // the key does not have.
    const double rounded = cv_numRound(value, decimals) == 0 ? 0 : cv_numRound(value, decimals);
    char text[700];
    if (decimals > 0) {
      std::snprintf(text, sizeof text, "%0*.*f", length, decimals, rounded);
    } else if (length < 10) {
      std::snprintf(text, sizeof text, "%0*lld", length, static_cast<long long>(rounded));
    } else {
      std::snprintf(text, sizeof text, "%0*.0f", length, rounded);
    }
    std::string expect(text);
    if (!expect.empty() && expect[0] == '-') {
      expect[0] = ',';
      // Zero padding goes after the sign, so the minus is at index 0 and the loop starts at 1. 92
      // is '0' plus ',' (48 + 44), which swaps '0' with ',' and '1' with '+'.
      for (size_t k = 1; k < expect.size(); ++k)
        if (expect[k] >= '0' && expect[k] <= '9') expect[k] = static_cast<char>(92 - expect[k]);
    }
    // The printf width already pads to length, so this can only cut. A number too wide for the key
    // keeps its leading characters, as 1234567 becomes 12345.
    expect.resize(length, '\0');
    ASSERT_EQ(encodeNumber(value, true, length, decimals), expect) << value << " " << length << "," << decimals;
  }
}

TEST(NtxKey, OtherTypes) {
  uint8_t key[10];
  ntx::encodeCharacter("ABC", 3, key, 5);
  // The explicit length keeps the two zero bytes in the expected string. Short character keys are
  // filled with zero bytes, not with blanks.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 5), std::string("ABC\0\0", 5));
  ntx::encodeCharacter("ABCDEFG", 7, key, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 5), "ABCDE");
  ntx::encodeDate("20270102", key, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 8), "20270102");
  ntx::encodeLogical(true, key, 1);
  EXPECT_EQ(key[0], 'T');
  ntx::encodeLogical(false, key, 1);
  EXPECT_EQ(key[0], 'F');
}

TEST(NtxKey, Comparison) {
  // Here a is the key searched for and b the stored one. Without exact, a matches when b begins
  // with it; with exact, what b has beyond a must be blanks.
  struct Case {
    const char* a;
    const char* b;
    bool exact;
    int sign;
  } cases[] = {
      {"AB", "ABCD", false, 0},    // a prefix finds
      {"AB", "ABCD", true, -1},
      {"AB", "AB  ", true, 0},     // trailing blanks of the longer key are ignored
      {"AB  ", "AB", false, 0},
      {"ABC", "AB", false, 1},
      {"AA", "AB", false, -1},
      {"\xE9", "z", false, 1},     // unsigned bytes
      {"", "A", false, -1},
      {"", "", false, 0},
  };
  for (const Case& c : cases) {
    const int r = ntx::compareKeys(reinterpret_cast<const uint8_t*>(c.a), strlen(c.a),
                                   reinterpret_cast<const uint8_t*>(c.b), strlen(c.b), c.exact);
    // Only the sign of the result is compared, so the function may return any positive or negative
    // number.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(NtxFormat, Geometry) {
  struct Case {
    // The columns depend on each other. For key length 10 an item takes 10 + 8 = 18 bytes, half is
    // 49 / 2 = 24, and the slots start after the count and 50 offsets, at 2 + 2 * 50 = 102. A
    // build fills 2 * 49 / 3 = 32 keys. The 50 slots end at 102 + 50 * 18 = 1002, inside the
    // 1024-byte page.
    uint16_t key, max, half, slot0, item, build;
  } cases[] = {
      {10, 49, 24, 102, 18, 32}, {5, 66, 33, 136, 13, 44}, {6, 62, 31, 128, 14, 41},
      {3, 77, 38, 158, 11, 51},  {250, 2, 1, 8, 258, 1},
  };
  for (const Case& c : cases) {
    ntx::Header h;
    h.setKey(c.key, 0);
    EXPECT_EQ(h.maxKeys, c.max) << c.key;
    EXPECT_EQ(h.halfKeys, c.half) << c.key;
    EXPECT_EQ(ntx::slotBase(h.maxKeys), c.slot0) << c.key;
    EXPECT_EQ(h.itemSize, c.item) << c.key;
    EXPECT_EQ(ntx::buildKeysFor(h.maxKeys), c.build) << c.key;
    // max + 1 slots fit in the page
    EXPECT_LE(ntx::slotBase(h.maxKeys) + (h.maxKeys + 1u) * h.itemSize, ntx::kPageSize) << c.key;
  }
}

// Holds one index file and the tree on it. The fixture closes the file, not the tree, so the tree
// has to go first. A test that closes file_ itself must also set it to null, or TearDown would
// close it a second time.
class NtxTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvntxXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    name_ = dir_ + "/t.ntx";
  }
  void TearDown() override {
    tree_.reset();
    if (file_) cv_dbClose(file_);
    // The capacity is set outside any one tree, so the 16 chosen by the random test would
    // otherwise carry over into later tests.
    ntx::setCacheCapacity(0);
    ::unlink(name_.c_str());
    ::rmdir(dir_.c_str());
  }
  ntx::Header header(uint16_t keyLength, bool unique = false, bool descending = false) {
    ntx::Header h;
    h.setKey(keyLength, 0);
    // The tests pass finished keys to the tree, so this text merely fills the header field that
    // the byte test compares at offset 22.
    std::strcpy(h.expr, "KEY");
    h.unique = unique;
    h.descending = descending;
    return h;
  }
  // A new index of the given keys (record numbers from 1).
  void create(const ntx::Header& h, const std::vector<std::string>& keys = {}) {
    ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_CREATE | CV_DB_WRITE, &file_), 0);
    ntx::KeyCollector collector(h.keyLength, h.descending, h.unique);
    uint32_t rec = 0;
    // The record number grows before the call, so the first key belongs to record 1. Keys go in
    // unsorted; putting them in order is left to the build.
    for (const std::string& k : keys) collector.add(key(k, h.keyLength).data(), ++rec);
    tree_ = std::make_unique<ntx::Tree>();
    ASSERT_EQ(tree_->create(file_, h, collector, false), Status::Ok);
  }
  // Commits, then replaces both handle and tree, so whatever the test checks next must come from
  // the file and not from the old tree's memory. Changes made before the call are kept.
  void reopen() {
    ASSERT_EQ(tree_->commit(false), Status::Ok);
    tree_.reset();
    cv_dbClose(file_);
    // Cleared before the open, so that TearDown does not close the old handle again if the open
    // fails.
    file_ = nullptr;
    ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_WRITE, &file_), 0);
    tree_ = std::make_unique<ntx::Tree>();
    ASSERT_EQ(tree_->open(file_), Status::Ok) << tree_->lastReason();
  }
  // Makes a key of exactly length bytes: short text is filled up with zero bytes and long text is
  // cut. Tree::insert and Tree::remove take a bare pointer, so the buffer must have the full key
  // length.
  static std::vector<uint8_t> key(const std::string& text, uint16_t length) {
    std::vector<uint8_t> k(length, 0);
    ntx::encodeCharacter(text.data(), text.size(), k.data(), length);
    return k;
  }
  // Undoes the padding of key(), so entries compare equal to the plain strings a test started
  // from.
  static std::string text(const uint8_t* k, uint16_t length) {
    std::string s(reinterpret_cast<const char*>(k), length);
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }
  // Walks the open tree, so it can follow inserts and deletes without a commit in between. When
  // entries is given, it collects each key and record in the order the walker reports them; a
  // structural fault fails the test with the walker's own text.
  ntx::WalkReport walk(std::vector<std::pair<std::string, uint32_t>>* entries = nullptr) {
    ntx::WalkReport report;
    const uint16_t length = tree_->keyLength();
    const Status s = ntx::Walker::walk(*tree_, &report, [&](const uint8_t* k, uint32_t rec) {
      if (entries) entries->emplace_back(text(k, length), rec);
    });
    EXPECT_EQ(s, Status::Ok) << (report.problem ? report.problem : "");
    return report;
  }
  // Reads the file past the tree, so it shows what has been written, not what the tree may still
  // hold in memory.
  std::string contents() const {
    std::ifstream in(name_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The entries in order, read with first/next, and backwards with last/prev.
  std::vector<std::pair<std::string, uint32_t>> scan(bool backwards = false) {
    std::vector<std::pair<std::string, uint32_t>> out;
    ntx::Cursor c;
    EXPECT_EQ(backwards ? tree_->last(c) : tree_->first(c), Status::Ok);
    // Running off either end is no error: the status stays Ok and positioned turns false, which
    // ends the loop. An empty tree gives an empty list in the same way.
    while (c.positioned) {
      out.emplace_back(text(c.key, tree_->keyLength()), c.record);
      EXPECT_EQ(backwards ? tree_->prev(c) : tree_->next(c), Status::Ok);
    }
    return out;
  }

  std::string dir_, name_;
  CvDbFile* file_ = nullptr;
  std::unique_ptr<ntx::Tree> tree_;
};

// The bytes of a small index, against a file made here from the layout.
TEST_F(NtxTreeTest, BytesOfASmallBuild) {
  create(header(10), {"DELTA", "ALPHA", "CHARLIE"});
  // One header page and one key page. The string starts as zeros, so every byte not set below,
  // padding and unused slots included, must be zero in the file too.
  std::string expect(2048, '\0');
  auto* e = reinterpret_cast<uint8_t*>(expect.data());
  ntx::put16(e + 0, 15);
  ntx::put16(e + 2, 1);
  ntx::put32(e + 4, 1024);   // root
  ntx::put32(e + 8, 0);      // no free page
  ntx::put16(e + 12, 18);    // item size
  ntx::put16(e + 14, 10);    // key length
  ntx::put16(e + 16, 0);
  ntx::put16(e + 18, 49);    // keys per page
  ntx::put16(e + 20, 24);
  std::memcpy(e + 22, "KEY", 3);
  uint8_t* page = e + 1024;
  ntx::put16(page, 3);
  for (int i = 0; i <= 32; ++i) ntx::put16(page + 2 + 2 * i, 102 + 18 * i);  // 2 * 49 / 3 + 1 entries
  const char* sorted[] = {"ALPHA", "CHARLIE", "DELTA"};
  // DELTA, ALPHA and CHARLIE were added as records 1, 2 and 3, so in sorted order the records read
  // 2, 3, 1.
  const uint32_t recs[] = {2, 3, 1};
  for (int i = 0; i < 3; ++i) {
    // An item is a 4-byte child page, zero in a leaf, a 4-byte record number, then the key. The
    // key's zero padding is already in the expected string.
    ntx::put32(page + 102 + 18 * i, 0);
    ntx::put32(page + 102 + 18 * i + 4, recs[i]);
    std::memcpy(page + 102 + 18 * i + 8, sorted[i], strlen(sorted[i]));
  }
  EXPECT_EQ(contents(), expect);
}

TEST_F(NtxTreeTest, EmptyTableGivesOneEmptyPage) {
  create(header(10));
  const std::string bytes = contents();
  ASSERT_EQ(bytes.size(), 2048u);
  EXPECT_EQ(ntx::get32(reinterpret_cast<const uint8_t*>(bytes.data()) + 4), 1024u);
  EXPECT_EQ(ntx::get16(reinterpret_cast<const uint8_t*>(bytes.data()) + 1024), 0u);
  reopen();
  EXPECT_TRUE(scan().empty());
  EXPECT_EQ(walk().keys, 0u);
}

// A build of many keys: leaves of 2 * max / 3 keys, level pages no fuller, every key
// there in order, and every page's offset entries past 2 * max / 3 + 1 zero.
TEST_F(NtxTreeTest, BuildLayout) {
  std::vector<std::string> keys;
  // 7919 and 5000 share no factor, so the products modulo 5000 give each value from 0 to 4999
  // once, in scattered order. Adding 100000 keeps all numbers at six digits, which makes text
  // order the numeric order.
  for (int i = 0; i < 5000; ++i) keys.push_back("K" + std::to_string(i * 7919 % 5000 + 100000));
  create(header(10), keys);
  reopen();
  std::vector<std::pair<std::string, uint32_t>> entries;
  const ntx::WalkReport report = walk(&entries);
  EXPECT_EQ(report.keys, 5000u);
  EXPECT_EQ(report.fullestPage, 32u);
  // A page of 32 keys has 33 children, so two levels hold at most 32 + 33 * 32 = 1088 keys. 5000
  // keys therefore need a third level.
  EXPECT_GE(report.depth, 3u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
  const std::string bytes = contents();
  for (size_t off = 1024; off < bytes.size(); off += 1024) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + off;
    for (int i = 33; i <= 49; ++i) ASSERT_EQ(ntx::get16(p + 2 + 2 * i), 0u) << off;
  }
  // The walker and the cursor are separate ways through the tree and must agree, forwards here and
  // backwards below.
  EXPECT_EQ(scan(), entries);
  std::vector<std::pair<std::string, uint32_t>> back = scan(true);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, entries);
}

// The longest keys (two per page): a build and inserts of many keys need many levels.
TEST_F(NtxTreeTest, LongestKeysHaveNoLevelLimit) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back(std::to_string(100000 + i));
  create(header(250), keys);
  reopen();
  EXPECT_EQ(walk().keys, 3000u);
  // These keys sort after all built ones, and their records from 5000 up do not collide with the
  // built records 1 to 3000.
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(tree_->insert(key(std::to_string(200000 + i), 250).data(), 5000 + i), Status::Ok);
  const ntx::WalkReport report = walk();
  EXPECT_EQ(report.keys, 6000u);
  // With two keys and three children a page, even full pages need 8 levels for 6000 keys, as 3^8 -
  // 1 = 6560. Pages that are partly filled push the depth past 10.
  EXPECT_GT(report.depth, 10u);
}

// Inserts and deletes at random against a model; the walker checks the structure
// after every round, and the file is reopened between rounds.
TEST_F(NtxTreeTest, RandomInsertsAndDeletesKeepTheTreeSound) {
  ntx::setCacheCapacity(16);  // the cache recycles pages all the time
  create(header(6));
  std::mt19937 random(7);
  // The set orders by key text, then by record, which is the order the tree must keep. Its
  // contents can therefore be compared with the walk as they stand.
  std::set<std::pair<std::string, uint32_t>> model;
  uint32_t nextRec = 1;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 3000; ++i) {
      // About two steps in three insert, so a round of 3000 adds roughly 1000 entries on balance.
      // An empty model forces an insert, because there is nothing to delete.
      if (model.empty() || random() % 3 != 0) {
        const std::string k = std::to_string(random() % 2000);  // many equal keys
        ASSERT_EQ(tree_->insert(key(k, 6).data(), nextRec), Status::Ok);
        // The number moves on only after the insert has used it, and is never used twice, so equal
        // keys still form distinct pairs.
        model.emplace(k, nextRec++);
      } else {
        auto it = model.begin();
        std::advance(it, random() % model.size());
        bool removed = false;
        // Key and record together name the entry; with many equal keys, the key alone would not
        // say which one to take out.
        ASSERT_EQ(tree_->remove(key(it->first, 6).data(), it->second, &removed), Status::Ok);
        ASSERT_TRUE(removed);
        model.erase(it);
      }
    }
    std::vector<std::pair<std::string, uint32_t>> entries;
    const ntx::WalkReport report = walk(&entries);
    const std::vector<std::pair<std::string, uint32_t>> expect(model.begin(), model.end());
    ASSERT_EQ(entries, expect);
    // Pages of 6-byte keys have a half of 31. For 6000 entries the logarithm to base 31 is about
    // 2.5, so the limit is 1 + 3 + 1 = 5 levels.
    EXPECT_LE(report.depth, 1 + static_cast<uint32_t>(std::ceil(std::log(double(model.size())) / std::log(31.0))) + 1);
    reopen();
  }
  // Deleting everything leaves an empty tree; its pages went to the free list and
  // inserts take them again before the file grows.
  for (const auto& [k, rec] : model) ASSERT_EQ(tree_->remove(key(k, 6).data(), rec), Status::Ok);
  ntx::WalkReport emptied = walk();
  EXPECT_EQ(emptied.keys, 0u);
  EXPECT_GT(emptied.freePages, 10u);
  const uint64_t end = tree_->fileEnd();
  for (uint32_t i = 0; i < 500; ++i) ASSERT_EQ(tree_->insert(key(std::to_string(i), 6).data(), i + 1), Status::Ok);
  EXPECT_EQ(tree_->fileEnd(), end);
  EXPECT_EQ(walk().keys, 500u);
}

// One million ascending keys (invoice numbers): the tree stays within
// ceil(log_{max/2} n) + 1 levels.
TEST_F(NtxTreeTest, AscendingAppendsStayShallow) {
  create(header(8));
  const uint32_t n = 1000000;
  for (uint32_t i = 1; i <= n; ++i) {
    char k[9];
    // Eight digits with leading zeros make text order the numeric order. The ninth byte holds the
    // terminator, which is not part of the 8-byte key.
    std::snprintf(k, sizeof k, "%08u", i);
    ASSERT_EQ(tree_->insert(reinterpret_cast<const uint8_t*>(k), i), Status::Ok);
  }
  reopen();
  const ntx::WalkReport report = walk();
  EXPECT_EQ(report.keys, n);
  // Ascending keys keep landing at the right edge, so pages split off behind them get no more
  // keys. The bound therefore reckons with half-filled pages.
  const double half = tree_->header().halfKeys;
  // The half for 8-byte keys lies between the 31 of 6-byte keys and the 24 of 10-byte keys. The
  // logarithm of a million to such a base is between 4 and 5, so the bound is 5 + 1 = 6.
  const uint32_t bound = static_cast<uint32_t>(std::ceil(std::log(double(n)) / std::log(half))) + 1;
  EXPECT_LE(report.depth, bound) << "half " << half;
  RecordProperty("depth", static_cast<int>(report.depth));
}

TEST_F(NtxTreeTest, SeekFirstLastAndPrefix) {
  // In tree order the entries are AA 2, BA 4, BB 1, BB 3, BB 6, CC 5. The record numbers expected
  // below follow from this.
  create(header(8), {"BB", "AA", "BB", "BA", "CC", "BB"});
  ntx::Cursor c;
  const auto k = [](const char* s) { return reinterpret_cast<const uint8_t*>(s); };
  ASSERT_EQ(tree_->seek(c, k("BB"), 2, ntx::kBeforeEqual, false), Status::Ok);
  EXPECT_TRUE(c.positioned);
  EXPECT_EQ(c.record, 1u);   // equal keys stand in record order
  // kBeforeEqual lands on the first of the equal entries, kAfterEqual on the first entry beyond
  // them, here CC.
  ASSERT_EQ(tree_->seek(c, k("BB"), 2, ntx::kAfterEqual, false), Status::Ok);
  EXPECT_EQ(text(c.key, 8), "CC");
  ASSERT_EQ(tree_->prev(c), Status::Ok);
  EXPECT_EQ(c.record, 6u);   // the last BB
  ASSERT_EQ(tree_->seek(c, k("B"), 1, ntx::kBeforeEqual, false), Status::Ok);
  EXPECT_EQ(text(c.key, 8), "BA");
  EXPECT_EQ(tree_->compare(c, k("B"), 1, false), 0);
  ASSERT_EQ(tree_->seek(c, k("D"), 1, ntx::kBeforeEqual, false), Status::Ok);
  // A search beyond the last key returns Ok without a position, so callers must check positioned
  // as well as the status.
  EXPECT_FALSE(c.positioned);
  ASSERT_EQ(tree_->seek(c, k("BB"), 2, 3, true), Status::Ok);  // the entry of record 3
  EXPECT_EQ(c.record, 3u);
}

TEST_F(NtxTreeTest, DescendingAndUnique) {
  // Of equal keys the first record stays: B keeps 1 and A keeps 2, while records 4 and 5 get no
  // entry.
  create(header(4, true, true), {"B", "A", "C", "B", "A"});
  // The new tree is given just the file, so the descending order and the uniqueness tested below
  // must have been stored in it.
  reopen();
  std::vector<std::pair<std::string, uint32_t>> expect = {{"C", 3}, {"B", 1}, {"A", 2}};
  EXPECT_EQ(scan(), expect);
  bool inserted = true;
  // A refused duplicate is not an error: the status is Ok and only the flag tells. The flag starts
  // as true, so a call that leaves it alone fails the test.
  ASSERT_EQ(tree_->insert(key("B", 4).data(), 9, &inserted), Status::Ok);
  EXPECT_FALSE(inserted);
  ASSERT_EQ(tree_->insert(key("D", 4).data(), 9, &inserted), Status::Ok);
  EXPECT_TRUE(inserted);
  expect.insert(expect.begin(), {"D", 9});
  EXPECT_EQ(scan(), expect);
  EXPECT_EQ(walk().keys, 4u);
}

// A cursor whose entry a change took away moves on from where the entry stood.
TEST_F(NtxTreeTest, StaleCursorMovesFromWhereItsKeyStood) {
  std::vector<std::string> keys;
  for (int i = 0; i < 400; ++i) keys.push_back(std::to_string(1000 + i));
  create(header(6), keys);
  ntx::Cursor c;
  ASSERT_EQ(tree_->seek(c, key("1200", 6).data(), 6, ntx::kBeforeEqual, false), Status::Ok);
  ASSERT_EQ(c.record, 201u);
  ASSERT_EQ(tree_->remove(key("1200", 6).data(), 201), Status::Ok);
  // Taking out the neighbour as well means that next cannot simply step to 1201; it has to find
  // the first entry still present after 1200.
  ASSERT_EQ(tree_->remove(key("1201", 6).data(), 202), Status::Ok);
  ASSERT_EQ(tree_->next(c), Status::Ok);
  EXPECT_EQ(text(c.key, 6), "1202");
  ASSERT_EQ(tree_->seek(c, key("1300", 6).data(), 6, ntx::kBeforeEqual, false), Status::Ok);
  ASSERT_EQ(tree_->remove(key("1300", 6).data(), 301), Status::Ok);
  ASSERT_EQ(tree_->prev(c), Status::Ok);
  EXPECT_EQ(text(c.key, 6), "1299");
}

// Headers and pages that lie are reported as corrupt, never followed.
TEST_F(NtxTreeTest, LyingFilesAreCorrupt) {
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back(std::to_string(1000 + i));
  create(header(10), keys);
  ASSERT_EQ(tree_->commit(false), Status::Ok);
  tree_.reset();
  cv_dbClose(file_);
  file_ = nullptr;
  const std::string good = contents();
  // 200 keys do not fit in one built page of 32, so the root has children. Its address is taken
  // from the header, and the child patches at root + 102 hit the first item of a branch page.
  const uint32_t root = ntx::get32(reinterpret_cast<const uint8_t*>(good.data()) + 4);
  // Each patch writes width bytes at offset. The values just miss a rule: an item of 19 bytes
  // where a 10-byte key gives 18, 50 keys where 49 is the maximum, or a slot at 1020 whose 18
  // bytes would run past 1024.
  struct Patch {
    const char* what;
    uint32_t offset;
    uint32_t value;
    int width;
    bool onOpen;  // found by open (else by the walk)
  } patches[] = {
      {"key length 0", 14, 0, 2, true},
      {"key length 251", 14, 251, 2, true},
      {"item size", 12, 19, 2, true},
      {"keys per page above the formula", 18, 50, 2, true},
      {"root not on a page", 4, 1500, 4, true},
      {"root past the end", 4, 1024 * 100, 4, true},
      {"free head not on a page", 8, 2000, 4, true},
      {"pending", 1023, 1, 1, false},
      {"page count above max", root, 50, 2, false},
      {"slot offset outside the page", root + 2, 1020, 2, false},
      {"child past the end", root + 102, 1024 * 100, 4, false},
      {"child is the page itself", root + 102, root, 4, false},
  };
  for (const Patch& p : patches) {
    // Every round starts from the good bytes, so the file has one fault at a time.
    std::string bad = good;
    auto* b = reinterpret_cast<uint8_t*>(bad.data());
    if (p.width == 1) b[p.offset] = static_cast<uint8_t>(p.value);
    if (p.width == 2) ntx::put16(b + p.offset, p.value);
    if (p.width == 4) ntx::put32(b + p.offset, p.value);
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the open below reads it.
    std::ofstream(name_, std::ios::binary | std::ios::trunc).write(bad.data(), static_cast<std::streamsize>(bad.size()));
    ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_READ, &file_), 0);
    ntx::Tree tree;
    const Status opened = tree.open(file_);
    if (p.onOpen) {
      EXPECT_EQ(opened, Status::Corrupt) << p.what;
    } else {
      ASSERT_EQ(opened, Status::Ok) << p.what;
      ntx::WalkReport report;
      EXPECT_EQ(ntx::Walker::walk(tree, &report), Status::Corrupt) << p.what;
      ntx::Cursor c;
      if (!tree.pending()) {
        // Moving through the keys ends at the fault with an error, never loops.
        Status s = tree.first(c);
        // The limit lies far above the 200 keys, so a page that is its own child cannot hang the
        // test. Reaching the limit leaves s Ok and the cursor positioned, which the next check
        // rejects.
        for (int i = 0; s == Status::Ok && c.positioned && i < 1000; ++i) s = tree.next(c);
        EXPECT_TRUE(s == Status::Corrupt || !c.positioned) << p.what;
      }
    }
    cv_dbClose(file_);
    file_ = nullptr;
  }
}

// Other producers may keep a page's items in any physical order: the offset table says
// where each slot is.
TEST_F(NtxTreeTest, PagesAreReadThroughTheirOffsetTable) {
  create(header(10), {"AA", "BB", "CC", "DD"});
  ASSERT_EQ(tree_->commit(false), Status::Ok);
  tree_.reset();
  cv_dbClose(file_);
  file_ = nullptr;
  std::string bytes = contents();
  auto* page = reinterpret_cast<uint8_t*>(bytes.data()) + 1024;
  // Slots 0 and 3 change places in the page; the offset table follows them.
  uint8_t item[18];
  std::memcpy(item, page + 102, 18);
  std::memcpy(page + 102, page + 102 + 3 * 18, 18);
  std::memcpy(page + 102 + 3 * 18, item, 18);
  // Slot 0 now lies at 102 + 54 = 156 and slot 3 at 102, so reading the items in physical order
  // would give DD first.
  ntx::put16(page + 2, 102 + 3 * 18);
  ntx::put16(page + 2 + 3 * 2, 102);
  std::ofstream(name_, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_WRITE, &file_), 0);
  tree_ = std::make_unique<ntx::Tree>();
  ASSERT_EQ(tree_->open(file_), Status::Ok);
  const std::vector<std::pair<std::string, uint32_t>> expect = {{"AA", 1}, {"BB", 2}, {"CC", 3}, {"DD", 4}};
  EXPECT_EQ(scan(), expect);
  // AB belongs between AA and BB, so the insert also has to work through the swapped offsets. The
  // reopen and the walk then check the page it wrote.
  ASSERT_EQ(tree_->insert(key("AB", 10).data(), 5), Status::Ok);
  reopen();
  EXPECT_EQ(scan().size(), 5u);
  EXPECT_EQ(walk().keys, 5u);
}

// A stop during a build leaves a file that does not open as a sound index.
TEST_F(NtxTreeTest, StopDuringBuildLeavesNoSoundLookingFile) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back(std::to_string(100000 + i));
  // Round number at breaks that write of the build. The loop has no upper limit: it ends with the
  // first build that finishes before its fault is due, so every write of the build has been broken
  // once by then.
  for (uint64_t at = 1;; ++at) {
    ::unlink(name_.c_str());
    const ntx::Header h = header(10);
    ntx::KeyCollector collector(h.keyLength, false, false);
    for (size_t i = 0; i < keys.size(); ++i) collector.add(key(keys[i], 10).data(), static_cast<uint32_t>(i + 1));
    ntx::Tree tree;
    // The fault lets up to 7 bytes of the write through and strikes once. Later writes would
    // succeed, so the build itself has to stop at the error instead of completing the file.
    cv_dbFaultInstall({CvDbFault::Kind::Short, at, 7});
    ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_CREATE | CV_DB_WRITE, &file_), 0);
    const Status built = tree.create(file_, h, collector, false);
    // Read before the fault is removed, since the check below needs to know whether this round's
    // write was ever reached.
    const bool hit = cv_dbFaultHit();
    cv_dbFaultRemove();
    cv_dbClose(file_);
    file_ = nullptr;
    ASSERT_EQ(cv_dbOpen(name_.c_str(), CV_DB_READ, &file_), 0);
    ntx::Tree reread;
    const Status opened = reread.open(file_);
    if (!hit) {
      EXPECT_EQ(built, Status::Ok);
      ASSERT_EQ(opened, Status::Ok);
      ntx::WalkReport report;
      EXPECT_EQ(ntx::Walker::walk(reread, &report), Status::Ok);
      EXPECT_EQ(report.keys, keys.size());
      cv_dbClose(file_);
      file_ = nullptr;
      break;
    }
    EXPECT_NE(built, Status::Ok) << at;
    // Either open rejects the file or the tree reports itself pending; both keep a half-built
    // index from being taken for a finished one.
    EXPECT_TRUE(opened == Status::Corrupt || reread.pending()) << "write " << at;
    cv_dbClose(file_);
    file_ = nullptr;
  }
}

}  // namespace
