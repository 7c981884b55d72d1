// Crashes: a writer stopped at every write of its appends and of a pack (through the
// file layer's fault table), given a short write at every write (a full disk), and
// killed at random moments; afterwards the table opens without a read error, every
// record committed before the stop is there, and none is half written.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "tests/rdd/dbfread.h"
#include "tests/rdd/mp_support.h"

namespace {

using mptest::Folder;

// The table of a writer stopped somewhere: it opens without a read error, and every
// record is as the writer made it except at most one, the record the stop interrupted
// (a shared append's blank record, or one written in part), which must come after
// every committed one. Answers the count (-1 after a failure was reported).
long checkTable(const std::string& dir, const std::string& context, long committedCount) {
  const dbftest::Table t = dbftest::read(dir + "/t.dbf");
  EXPECT_EQ(t.error, "") << context;
  if (!t.error.empty()) return -1;
  std::string out;
  EXPECT_EQ(mptest::run(dir, mptest::prg("verify.prg"), {"t"}, &out), 0) << context;
  const std::string whole = "ok " + std::to_string(t.count) + "\n";
  const std::string except = "ok " + std::to_string(t.count) + " except ";
  if (out == whole) return t.count;
  if (out.rfind(except, 0) == 0) {
    const long bad = std::stol(out.substr(except.size()));
    EXPECT_GT(bad, committedCount) << context << ": a committed record differs";
    return t.count;
  }
  ADD_FAILURE() << context << ": " << out;
  return -1;
}

long committed(const std::string& dir) {
  const std::string text = dbftest::slurp(dir + "/progress");
  return text.empty() ? 0 : std::stol(text);
}

void freshTable(const Folder& dir, int records, bool deleted = false) {
  std::system(("rm -f '" + dir.path + "'/t.* '" + dir.path + "'/progress").c_str());
  ASSERT_EQ(mptest::run(dir.path, mptest::prg("maker.prg"), {"t", std::to_string(records), deleted ? "D" : ""}), 0);
}

// The table as freshTable made it, kept once and put back before every run (quicker
// than making it again).
struct Template {
  std::string dbf, dbt;
  Template(const Folder& dir, int records, bool deleted = false) {
    freshTable(dir, records, deleted);
    dbf = dbftest::slurp(dir.file("t.dbf"));
    dbt = dbftest::slurp(dir.file("t.dbt"));
  }
  void restore(const Folder& dir) const {
    std::system(("rm -f '" + dir.path + "'/t.* '" + dir.path + "'/progress").c_str());
    std::ofstream(dir.file("t.dbf"), std::ios::binary) << dbf;
    std::ofstream(dir.file("t.dbt"), std::ios::binary) << dbt;
  }
};

// The live records of a packer's table, by SEQ: each of those that were not deleted
// exactly once, wherever the pack stopped (the deleted ones may still be there, marked).
void checkPacked(const Folder& dir, long records, const std::string& context) {
  const dbftest::Table t = dbftest::read(dir.file("t.dbf"));
  ASSERT_EQ(t.error, "") << context;
  std::multiset<long> live;
  for (uint32_t n = 1; n <= t.count; ++n)
    if (!t.deleted(n)) live.insert(t.number(n, "SEQ"));
  std::multiset<long> want;
  for (long s = 1; s <= records; ++s)
    if (s % 3 != 0) want.insert(s);
  EXPECT_TRUE(live == want) << context << ": " << live.size() << " live records, " << want.size() << " wanted";
  std::string out;
  EXPECT_EQ(mptest::run(dir.path, mptest::prg("verify.prg"), {"t"}, &out), 0) << context;
}

// Writes counted for a run, read from the "dbio writes: N" line on the error output.
long writesOf(const Folder& dir, const std::string& program, const std::vector<std::string>& args) {
  const std::string err = dir.file("stderr");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(err.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ::dup2(fd, 2);
    ::setenv("CV_DBIO_FAULT", "count", 1);
    if (::chdir(dir.path.c_str()) != 0) ::_exit(120);
    std::vector<const char*> argv{CV_CVRUN, program.c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ::execv(CV_CVRUN, const_cast<char* const*>(argv.data()));
    ::_exit(121);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::string text = dbftest::slurp(err);
  const size_t at = text.find("dbio writes: ");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + 13));
}

// Every write is stopped at once, whole writes and (every other one) written in part.
void crashEverywhere(bool shared, int records, int every) {
  Folder dir;
  const std::vector<std::string> args{"t", std::to_string(records), std::to_string(every), shared ? "S" : "E",
                                      "progress"};
  const Template fresh(dir, 0);
  const long writes = writesOf(dir, mptest::prg("writer.prg"), args);
  ASSERT_GT(writes, 10);
  for (long n = 1; n <= writes; ++n) {
    for (const char* keep : {"", "+9"}) {
      if (*keep && n % 2 == 0) continue;
      fresh.restore(dir);
      const std::string fault = "CV_DBIO_FAULT=crash@" + std::to_string(n) + keep;
      std::string out;
      const int rc = mptest::run(dir.path, mptest::prg("writer.prg"), args, &out, {fault});
      const std::string context = fault + (shared ? " shared" : " exclusive");
      EXPECT_EQ(rc, 86) << context << ": " << out;
      const long done = committed(dir.path);
      EXPECT_GE(checkTable(dir.path, context, done), done) << context << ": committed records lost";
    }
  }
}

TEST(Crash, AtEveryWriteOfExclusiveAppends) { crashEverywhere(false, 12, 5); }
TEST(Crash, AtEveryWriteOfSharedAppends) { crashEverywhere(true, 6, 1); }

// A pack of a table larger than one piece of the pack's work: stopped at every write,
// whole or written in part.
TEST(Crash, AtEveryWriteOfAPack) {
  Folder dir;
  constexpr int kRecords = 8000;  // two pieces of the pack's work
  const Template fresh(dir, kRecords, true);
  const long writes = writesOf(dir, mptest::prg("packer.prg"), {"t"});
  ASSERT_GT(writes, 3);
  for (long n = 1; n <= writes; ++n) {
    for (const char* keep : {"", "+4000"}) {
      fresh.restore(dir);
      const std::string fault = "CV_DBIO_FAULT=crash@" + std::to_string(n) + keep;
      mptest::run(dir.path, mptest::prg("packer.prg"), {"t"}, nullptr, {fault});
      checkPacked(dir, kRecords, fault);
    }
  }
}

TEST(Crash, ShortWriteAtEveryWriteLeavesNoHalfRecord) {
  Folder dir;
  const std::vector<std::string> args{"t", "12", "4", "E", "progress"};
  const Template fresh(dir, 0);
  const long writes = writesOf(dir, mptest::prg("writer.prg"), args);
  for (long n = 1; n <= writes; ++n) {
    fresh.restore(dir);
    const std::string fault = "CV_DBIO_FAULT=short@" + std::to_string(n) + "+7";
    std::string out;
    const int rc = mptest::run(dir.path, mptest::prg("writer.prg"), args, &out, {fault});
    EXPECT_EQ(rc, 1) << fault << ": the write error ends the program";
    EXPECT_NE(out.find("Error DBF/1011  Write error"), std::string::npos) << fault << ": " << out;
    const long done = committed(dir.path);
    EXPECT_GE(checkTable(dir.path, fault, done), done) << fault;
  }
}

TEST(Crash, KillDuringAppendsAndPack) {
  Folder dir;
  std::mt19937 random(12345);
  const Template empty(dir, 0), full(dir, 30000, true);
  for (int round = 0; round < 6; ++round) {
    const bool pack = round % 2 == 1;
    (pack ? full : empty).restore(dir);
    mptest::Run r = pack ? mptest::start(dir.path, mptest::prg("packer.prg"), {"t"})
                         : mptest::start(dir.path, mptest::prg("writer.prg"),
                                         {"t", "100000", "500", round % 4 == 0 ? "E" : "S", "progress"});
    std::this_thread::sleep_for(std::chrono::milliseconds(pack ? 5 + random() % 40 : 20 + random() % 150));
    ::kill(r.pid, SIGKILL);
    mptest::finish(r);
    const std::string context = std::string(pack ? "pack" : "appends") + " round " + std::to_string(round);
    if (pack) {
      checkPacked(dir, 30000, context);
    } else {
      const long done = committed(dir.path);
      EXPECT_GE(checkTable(dir.path, context, done), done) << context;
    }
  }
}

}  // namespace
