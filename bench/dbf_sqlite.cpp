// SQLite's side of the table benchmark (bench/dbf_run runs it beside Corvina's
// bench/prg/dbf.prg): the same N rows of five columns, the same steps. Appends and the
// writes run in one transaction each step, on SQLite's defaults (rollback journal, full
// sync); "append-shared" commits every row (what makes a row visible to another process),
// with synchronous=OFF as Corvina's shared appends do not wait for the disk either.
// Prints "step seconds" lines.
//
//   build/default/bench/dbf_sqlite [N] [DIR]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/sqlite_bench.h"

using namespace sqlitebench;

int main(int argc, char** argv) {
  const uint64_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string name = dir + "/dbf_bench.sqlite";
  constexpr uint64_t kReads = 1000000;
  ::unlink(name.c_str());
  ::unlink((name + "-journal").c_str());
  sqlite3* db = nullptr;
  check(sqlite3_open(name.c_str(), &db), db, "open");
  exec(db, "CREATE TABLE t (id INTEGER, name TEXT, city TEXT, day TEXT, amount REAL)");

  double t = now();
  exec(db, "BEGIN");
  sqlite3_stmt* st = prepare(db, "INSERT INTO t (id, name, city, day, amount) VALUES (?, ?, ?, ?, ?)");
  for (uint64_t i = 1; i <= n; ++i) {
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i));
    sqlite3_bind_text(st, 2, "NAME OF THE CUSTOMER", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "SOMEWHERE", -1, SQLITE_STATIC);
    char day[9];
    std::snprintf(day, sizeof day, "2027%02d%02d", static_cast<int>(i % 12 + 1), static_cast<int>(i % 28 + 1));
    sqlite3_bind_text(st, 4, day, 8, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 5, static_cast<double>(i % 100000) / 100.0);
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, "COMMIT");
  report("append", t);

  double sum = 0;
  st = prepare(db, "SELECT amount FROM t");
  t = now();
  while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 0);
  report("scan", t);
  sqlite3_finalize(st);
  uint64_t rows = 0;
  st = prepare(db, "SELECT rowid FROM t");
  t = now();
  while (sqlite3_step(st) == SQLITE_ROW) ++rows;
  report("scan-shared", t);
  sqlite3_finalize(st);

  const char* reads[][2] = {{"read-number", "SELECT amount FROM t WHERE rowid = 1"},
                            {"read-text", "SELECT name FROM t WHERE rowid = 1"}};
  for (const auto& r : reads) {
    st = prepare(db, r[1]);
    t = now();
    exec(db, "BEGIN");
    for (uint64_t i = 0; i < kReads; ++i) {
      if (sqlite3_step(st) == SQLITE_ROW) {
        if (r[0][5] == 'n') sum += sqlite3_column_double(st, 0);
        else sum += sqlite3_column_bytes(st, 0);
      }
      sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    report(r[0], t);
    sqlite3_finalize(st);
  }

  st = prepare(db, "UPDATE t SET amount = ? WHERE rowid = 1");
  t = now();
  exec(db, "BEGIN");
  for (uint64_t i = 1; i <= kReads; ++i) {
    sqlite3_bind_double(st, 1, static_cast<double>(i));
    check(sqlite3_step(st), db, "update");
    sqlite3_reset(st);
  }
  exec(db, "COMMIT");
  report("write-number", t);
  sqlite3_finalize(st);
  st = prepare(db, "UPDATE t SET name = 'ANOTHER NAME' WHERE rowid = 1");
  t = now();
  exec(db, "BEGIN");
  for (uint64_t i = 1; i <= kReads; ++i) {
    check(sqlite3_step(st), db, "update");
    sqlite3_reset(st);
  }
  exec(db, "COMMIT");
  report("write-text", t);
  sqlite3_finalize(st);

  exec(db, "PRAGMA synchronous = OFF");
  st = prepare(db, "INSERT INTO t (id, amount) VALUES (?, ?)");
  t = now();
  for (uint64_t i = 1; i <= n / 10; ++i) {
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i));
    sqlite3_bind_double(st, 2, static_cast<double>(i) / 100.0);
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
  }
  report("append-shared", t);
  sqlite3_finalize(st);

  sqlite3_close(db);
  ::unlink(name.c_str());
  return rows == n ? 0 : 2;
}
