// The translation of raw codes into key codes.

#include <algorithm>
#include <array>
#include <utility>

#include "terminal/keycodes.h"

namespace {

// Key code <- raw codes. A range row lists its first key and first raw code and a count:
// key k + i <- raw r + i. The identity rows are part of the table.
struct Row {
  int key;
  int raws[5];
  int count;  // raw codes used; negative: a range of -count keys
};

constexpr Row kRows[] = {
    {1, {1, 327, 711, 1095, 1479}, 5},
    {2, {2, 589, 1357}, 3},
    {3, {3, 337, 721, 1105, 1489}, 5},
    {4, {4, 333, 717, 1101, 1485}, 5},
    {5, {5, 328, 332, 712, 1096}, 5},
    {5, {1480}, 1},
    {6, {6, 335, 719, 1103, 1487}, 5},
    {7, {7, 339, 723, 1107, 1491}, 5},
    {8, {8}, 1},
    {9, {9}, 1},
    {10, {10, 1308}, 2},
    {11, {11}, 1},
    {12, {12}, 1},
    {13, {13, 668, 1052, 1436}, 4},
    {14, {14}, 1},
    {15, {15}, 1},
    {16, {16}, 1},
    {17, {17}, 1},
    {18, {18, 329, 713, 1097, 1481}, 5},
    {19, {19, 331, 715, 1099, 1483}, 5},
    {20, {20}, 1},
    {21, {21}, 1},
    {22, {22, 338, 722, 1106, 1490}, 5},
    {23, {23, 591, 1359}, 3},
    {24, {24, 336, 720, 1104, 1488}, 5},
    {25, {25}, 1},
    {26, {26, 587, 1355}, 3},
    {27, {27, 513, 538}, 3},
    {28, {28, 315}, 2},
    {29, {29, 539, 583, 1351}, 4},
    {30, {30, 519, 593, 1361}, 4},
    {31, {31, 524, 585, 1353}, 4},
    {32, {32}, 1},
    {42, {311, 695}, 2},
    {43, {334, 718}, 2},
    {45, {330, 714}, 2},
    {47, {1077, 1461}, 2},
    {53, {716}, 1},
    {127, {127}, 1},
    {257, {385}, 1},
    {259, {515}, 1},
    {269, {397}, 1},
    {270, {398}, 1},
    {271, {655}, 1},
    {272, {400}, -10},
    {284, {412, 1180}, 2},
    {286, {414}, -9},
    {300, {428}, -7},
    {311, {439}, 1},
    {330, {458}, 1},
    {334, {462}, 1},
    {376, {386}, -4},
    {380, {390, 460}, 2},
    {381, {391}, -5},
    {397, {584, 1352}, 2},
    {398, {586}, 1},
    {399, {588}, 1},
    {400, {590}, 1},
    {401, {592, 1360}, 2},
    {402, {594, 1362}, 2},
    {403, {595, 1363}, 2},
    {404, {527}, 1},
    {405, {1333}, 1},
    {406, {567}, 1},
    {407, {455, 1223}, 2},
    {408, {456, 1224}, 2},
    {409, {457, 1225}, 2},
    {411, {459, 1227}, 2},
    {413, {461, 1229}, 2},
    {415, {463, 1231}, 2},
    // Alt+Down, the one Alt cursor key the pattern of 407-419 was missing.
    {416, {464, 1232}, 2},
    {417, {465, 1233}, 2},
    {418, {466, 1234}, 2},
    {419, {467, 1235}, 2},
    {420, {1205}, 1},
    {421, {399}, 1},
    {-1, {316}, -9},
    {-10, {699}, -10},
    {-20, {571}, -10},
    {-30, {443}, -10},
    {-40, {343}, 1},
    {-41, {344}, 1},
    {-42, {727}, 1},
    {-43, {728}, 1},
    {-44, {599}, 1},
    {-45, {600}, 1},
    {-46, {471}, 1},
    {-47, {472}, 1},
};

// Pairs (raw, key) sorted by raw code, and the rows by key code with their raw codes.
struct Table {
  std::array<std::pair<int, int>, 256> pairs{};
  size_t pairCount = 0;
  std::array<CvKeyRow, 160> rows{};
  std::array<int, 256> raws{};
  size_t rowCount = 0;

  void add(int key, int raw) {
    pairs[pairCount++] = {raw, key};
    if (rowCount == 0 || rows[rowCount - 1].key != key) {
      rows[rowCount++] = {key, &raws[pairCount - 1], 0};
    }
    raws[pairCount - 1] = raw;
    ++rows[rowCount - 1].count;
  }

  Table() {
    for (const Row& row : kRows) {
      if (row.count < 0) {
        // Keys of a range run down for negative key codes (-1 ... -9), up otherwise.
        const int step = row.key < 0 ? -1 : 1;
        for (int i = 0; i < -row.count; ++i) add(row.key + step * i, row.raws[0] + i);
      } else {
        for (int i = 0; i < row.count; ++i) add(row.key, row.raws[i]);
      }
    }
    std::sort(pairs.begin(), pairs.begin() + static_cast<long>(pairCount));
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

int cv_keyTranslate(int raw, int mask) {
  if (mask & CV_INKEY_NOTRANS) return raw;
  // Ctrl+1, Ctrl+= and Ctrl+; give no key.
  if (raw == 514 || raw == 525 || raw == 551) return 0;
  const Table& t = table();
  const auto* end = t.pairs.begin() + static_cast<long>(t.pairCount);
  const auto* it = std::lower_bound(t.pairs.begin(), end, raw,
                                    [](const std::pair<int, int>& p, int r) { return p.first < r; });
  return it != end && it->first == raw ? it->second : raw;
}

size_t cv_keyTableRows(const CvKeyRow** rows) {
  const Table& t = table();
  *rows = t.rows.data();
  return t.rowCount;
}
