// The NTX tree alone, below the driver and the machine: a build of N keys of 12 bytes,
// N random seeks, a scan in key order, and N ascending and N random inserts. Prints one
// line per step: name, count, seconds, microseconds per operation.
//
//   build/default/bench/ntx_tree_bench [N] [DIR]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_build.h"
#include "rdd/ntx_tree.h"

namespace {

// Times an NTX index through its life: bulk build from collected keys, two passes of seeks, an
// ordered walk, then single inserts. The ascending inserts go into a second, empty tree, the
// random ones into the tree already built. The scan therefore has to run before those last
// inserts, which would add to the keys it counts.
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void report(const char* step, uint32_t n, double seconds) {
  std::printf("%-16s %9u %8.3f s %8.3f us\n", step, n, seconds, seconds * 1e6 / n);
}

// Writes 13 bytes, the terminator included. Zero padding makes byte order match numeric order: 42
// becomes K00000000042.
void keyOf(uint32_t v, char* out) { std::snprintf(out, 13, "K%011u", v); }

}  // namespace

int main(int argc, char** argv) {
  const uint32_t n = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string name = dir + "/ntx_tree_bench.ntx";
  std::mt19937 random(42);
  std::vector<uint32_t> values(n);
  // The product wraps at 32 bits before the modulo: i = 2 gives 1013904226, then 13904219. Values
  // may repeat.
  for (uint32_t i = 0; i < n; ++i) values[i] = i * 2654435761u % 1000000007u;

  ntx::Header h;
  h.setKey(12, 0);
  std::strcpy(h.expr, "KEY");
  CvDbFile* file = nullptr;
  if (cv_dbOpen(name.c_str(), CV_DB_CREATE | CV_DB_WRITE, &file)) return 1;
  double t = now();
  ntx::KeyCollector keys(12, false, false);
  keys.reserve(n);
  char k[16];
  for (uint32_t i = 0; i < n; ++i) {
    keyOf(values[i], k);
    keys.add(reinterpret_cast<const uint8_t*>(k), i + 1);
  }
  ntx::Tree tree;
  if (tree.create(file, h, keys, false) != ntx::Status::Ok) return 2;
  report("build", n, now() - t);

  ntx::Cursor c;
  uint32_t found = 0;
  // Keys lie 12 bytes apart, each terminator overwritten by the next key; the extra byte holds the
  // last one.
  std::vector<char> probes(size_t{n} * 12 + 1);
  for (uint32_t i = 0; i < n; ++i) keyOf(values[random() % n], &probes[size_t{i} * 12]);
  // Both passes use the same probes and add to found, so it reaches 2n when every seek is
  // positioned.
  for (const char* step : {"random seek", "again (cached)"}) {
    t = now();
    for (uint32_t i = 0; i < n; ++i) {
      tree.seek(c, reinterpret_cast<const uint8_t*>(&probes[size_t{i} * 12]), 12, ntx::kBeforeEqual, false);
      found += c.positioned;
    }
    report(step, n, now() - t);
  }

  t = now();
  uint32_t seen = 0;
  for (tree.first(c); c.positioned; tree.next(c)) ++seen;
  report("scan", seen, now() - t);

  ntx::Tree appended;
  CvDbFile* file2 = nullptr;
  const std::string name2 = dir + "/ntx_tree_bench2.ntx";
  if (cv_dbOpen(name2.c_str(), CV_DB_CREATE | CV_DB_WRITE, &file2)) return 1;
  // An empty collector makes create produce a tree without keys.
  ntx::KeyCollector none(12, false, false);
  appended.create(file2, h, none, false);
  t = now();
  for (uint32_t i = 0; i < n; ++i) {
    keyOf(i, k);
    appended.insert(reinterpret_cast<const uint8_t*>(k), i + 1);
  }
  appended.commit(false);
  report("ascending insert", n, now() - t);
  t = now();
  for (uint32_t i = 0; i < n; ++i) {
    keyOf(values[i], k);
    // Record numbers continue after the build's 1..n, so a key already present comes with a new
    // record.
    tree.insert(reinterpret_cast<const uint8_t*>(k), n + i + 1);
  }
  // The commit is inside the timed span, as for the ascending inserts.
  tree.commit(false);
  report("random insert", n, now() - t);
  std::printf("found %u\n", found);
  cv_dbClose(file);
  cv_dbClose(file2);
  ::unlink(name.c_str());
  ::unlink(name2.c_str());
  return 0;
}
