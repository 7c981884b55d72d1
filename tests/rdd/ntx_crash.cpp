// Index files and stops at any write: a build (INDEX ON) and changes made with an order
// open, exclusive and shared, stopped at every write (whole, or after part of it) and
// given a short write at every write. Afterwards the order either opens and agrees
// with the table (never silently wrong) or is reported as corrupt, and REINDEX (or a
// new INDEX ON, when the file never got a usable header) makes it agree again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/rdd/mp_support.h"

namespace {

using mptest::Folder;

constexpr int kRecords = 200;

void fresh(const Folder& dir, bool withIndex) {
  std::system(("rm -f '" + dir.path + "'/t.* '" + dir.path + "'/t_*").c_str());
  ASSERT_EQ(mptest::run(dir.path, mptest::prg("make.prg"), {"t", std::to_string(kRecords)}), 0);
  if (!withIndex) std::system(("rm -f '" + dir.path + "'/t_*.ntx").c_str());
}

// The writes a run makes, from the "dbio writes: N" line the file layer prints.
long writesOf(const Folder& dir, const std::string& program, const std::vector<std::string>& args) {
  std::string out;
  mptest::run(dir.path, mptest::prg(program.c_str()), args, &out, {"CV_DBIO_FAULT=count"});
  const size_t at = out.find("dbio writes: ");
  return at == std::string::npos ? -1 : std::stol(out.substr(at + 13));
}

// check.prg's verdict on the order after a stop: how it opened, and that it agrees
// with the table afterwards.
void expectSound(const Folder& dir, const std::string& context, long records, int* reported) {
  std::string out;
  EXPECT_EQ(mptest::run(dir.path, mptest::prg("check.prg"), {"t"}, &out), 0) << context << ": " << out;
  const size_t space = out.find(' ');
  const std::string state = out.substr(0, space);
  EXPECT_TRUE(state == "clean" || state == "reported" || state == "recreated") << context << ": " << out;
  if (state != "clean") ++*reported;
  const std::string rest = space == std::string::npos ? "" : out.substr(space + 1);
  if (records >= 0) {
    EXPECT_EQ(rest, "ok " + std::to_string(records)) << context;
  } else {
    EXPECT_EQ(rest.rfind("ok ", 0), 0u) << context << ": " << out;
  }
}

void stopEverywhere(const std::string& program, const std::vector<std::string>& args, bool withIndex,
                    long records, const char* kind) {
  Folder dir;
  fresh(dir, withIndex);
  const long writes = writesOf(dir, program, args);
  ASSERT_GT(writes, 2);
  int reported = 0;
  for (long n = 1; n <= writes; ++n) {
    for (const char* keep : {"", "+500"}) {
      fresh(dir, withIndex);
      const std::string fault = "CV_DBIO_FAULT=" + std::string(kind) + "@" + std::to_string(n) + keep;
      std::string out;
      const int rc = mptest::run(dir.path, mptest::prg(program.c_str()), args, &out, {fault});
      const std::string context = program + " " + fault;
      if (std::string(kind) == "crash") EXPECT_EQ(rc, 86) << context << ": " << out;
      expectSound(dir, context, records, &reported);
    }
  }
  // A stop in the middle leaves the order marked at least once; after a short write
  // the program goes on (it has seen the error), and its close writes the order whole.
  if (std::string(kind) == "crash") EXPECT_GT(reported, 0) << program << ": no stop left the order marked";
}

TEST(NtxCrash, StopAtEveryWriteOfABuild) { stopEverywhere("build.prg", {"t"}, false, kRecords, "crash"); }

// The table's record count depends on where the changes stopped.
TEST(NtxCrash, StopAtEveryWriteOfExclusiveChanges) {
  stopEverywhere("update.prg", {"t", "X", "10"}, true, -1, "crash");
}

TEST(NtxCrash, StopAtEveryWriteOfSharedChanges) { stopEverywhere("update.prg", {"t", "S", "4"}, true, -1, "crash"); }

TEST(NtxCrash, ShortWriteAtEveryWriteOfChanges) {
  stopEverywhere("update.prg", {"t", "X", "10"}, true, -1, "short");
}

}  // namespace
