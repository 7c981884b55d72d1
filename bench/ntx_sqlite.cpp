// SQLite's side of the index benchmark (bench/ntx_run runs it beside Corvina's
// bench/prg/ntx.prg): the same N records (a 12-character key, a name, a date, an amount;
// 63-byte DBF records), the same keys, the same steps, on SQLite's defaults (rollback
// journal, full sync) with each step in one transaction. Prints "step seconds" lines.
//
//   build/default/bench/ntx_sqlite [N] [DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/sqlite_bench.h"

namespace {

using sqlitebench::check;
using sqlitebench::exec;
using sqlitebench::now;

// The key of record i (1-based): the same text bench/prg/ntx.prg makes.
std::string keyOf(uint64_t i) {
  char k[16];
  std::snprintf(k, sizeof k, "K%011llu", static_cast<unsigned long long>(i * 2654435761ull % 1000000007ull));
  return k;
}

// Appends n records to table t (whatever indexes it has), in one transaction.
void fill(sqlite3* db, const char* table, uint64_t n) {
  exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  const std::string sql = std::string("INSERT INTO ") + table + " (k, name, day, amount) VALUES (?, ?, ?, ?)";
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare insert");
  for (uint64_t i = 1; i <= n; ++i) {
    const std::string k = keyOf(i);
    sqlite3_bind_text(st, 1, k.c_str(), 12, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, "NAME OF THE CUSTOMER", -1, SQLITE_STATIC);
    char day[9];
    std::snprintf(day, sizeof day, "2027%02d%02d", static_cast<int>(i % 12 + 1), static_cast<int>(i % 28 + 1));
    sqlite3_bind_text(st, 3, day, 8, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 4, static_cast<double>(i % 100000) / 100.0);
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string name = dir + "/ntx_bench.sqlite";
  ::unlink(name.c_str());
  ::unlink((name + "-journal").c_str());
  sqlite3* db = nullptr;
  check(sqlite3_open(name.c_str(), &db), db, "open");
  exec(db, "CREATE TABLE t (k TEXT, name TEXT, day TEXT, amount REAL)");

  double t = now();
  fill(db, "t", n);
  std::printf("append-none %.3f\n", now() - t);

  t = now();
  exec(db, "CREATE INDEX tk ON t (k)");
  std::printf("build %.3f\n", now() - t);

  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT rowid FROM t WHERE k = ?", -1, &st, nullptr), db, "prepare seek");
  t = now();
  exec(db, "BEGIN");
  uint64_t found = 0;
  for (uint64_t i = 1; i <= n; ++i) {
    const std::string k = keyOf(i * 7919 % n + 1);
    sqlite3_bind_text(st, 1, k.c_str(), 12, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) ++found;
    sqlite3_reset(st);
  }
  exec(db, "COMMIT");
  std::printf("seek %.3f\n", now() - t);
  sqlite3_finalize(st);
  if (found != n) std::fprintf(stderr, "found %llu of %llu\n", static_cast<unsigned long long>(found), static_cast<unsigned long long>(n));

  check(sqlite3_prepare_v2(db, "SELECT k FROM t ORDER BY k", -1, &st, nullptr), db, "prepare scan");
  t = now();
  uint64_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) ++rows;
  std::printf("scan %.3f\n", now() - t);
  sqlite3_finalize(st);

  exec(db, "CREATE TABLE one (k TEXT, name TEXT, day TEXT, amount REAL)");
  exec(db, "CREATE INDEX onek ON one (k)");
  t = now();
  fill(db, "one", n);
  std::printf("append-one %.3f\n", now() - t);

  exec(db, "CREATE TABLE three (k TEXT, name TEXT, day TEXT, amount REAL)");
  exec(db, "CREATE INDEX threek ON three (k)");
  exec(db, "CREATE INDEX threed ON three (day)");
  exec(db, "CREATE INDEX threea ON three (amount)");
  t = now();
  fill(db, "three", n);
  std::printf("append-three %.3f\n", now() - t);

  sqlite3_close(db);
  ::unlink(name.c_str());
  return rows == n ? 0 : 2;
}
