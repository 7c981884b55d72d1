// A full check of an NTX tree, for tests, the fuzz target and diagnostics: every page
// reachable from the root exactly once, every page within the file and well formed,
// every entry in order (key bytes, then record number), and the free-page list a chain
// of empty pages that the tree does not use.
#pragma once

#include <cstdint>
#include <functional>

#include "rdd/ntx_tree.h"

namespace ntx {

struct WalkReport {
  uint64_t keys = 0;
  uint32_t pages = 0;      // pages of the tree
  uint32_t depth = 0;      // pages on the longest path from the root
  uint32_t freePages = 0;
  uint32_t fullestPage = 0;  // most keys in one page
  const char* problem = nullptr;  // the first fault found, or none
};

class Walker {
 public:
  // Walks the tree (cached pages included). Entries are handed to visit in order when
  // one is given. Answers Status::Corrupt with report->problem set on the first fault.
  static Status walk(Tree& tree, WalkReport* report,
                     const std::function<void(const uint8_t* key, uint32_t rec)>& visit = {});
};

}  // namespace ntx
