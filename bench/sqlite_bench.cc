// SQLite doing the board's single-record work on a sign-out table with the two keys as indexes:
// one statement per operation, prepared once, no journal, no sync, normal locking (so, like the
// engine in shared mode, every statement takes and drops the file lock).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/signout_rows.h"

namespace tav::bench {
namespace {

// Columns follow SignoutRow's field order, so in a "SELECT rowid,*" result column 0 is the rowid
// and columns 1 to 10 are the fields in order, which read_row relies on.
constexpr const char* kSchema =
    "CREATE TABLE signout(person TEXT, out_date INTEGER, out_time INTEGER, reason TEXT,"
    " due_date INTEGER, due_time INTEGER, return_date INTEGER, return_time INTEGER,"
    " since_date INTEGER, since_time INTEGER);";
// Run by the constructor and again by bm_create_index after it drops both indexes, so the names
// must match the DROP statements there.
constexpr const char* kIndexes =
    "CREATE INDEX time_key ON signout(out_date, out_time);"
    "CREATE INDEX person_key ON signout(person COLLATE NOCASE, out_date, out_time);";

// Owns one prepared statement and finalizes it on destruction; it cannot be copied, so no
// statement is finalized twice. Preparing throws on failure, so an object never holds a statement
// that failed to prepare.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// The sign-out table of one size, with its statements.
class SqliteSignout {
 public:
  // Removes any earlier file first, so the table starts empty and its rows are inserted in order
  // 1..rows; rowid i then holds make_row(i), which get, restore and the random picks in the
  // benchmarks depend on.
  SqliteSignout(const std::string& path, int64_t rows) : rows_(rows) {
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open " + path);
    exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=NORMAL;");
    exec(kSchema);
    exec(kIndexes);
    // Prepared only after the schema exists, because preparing against a missing table fails.
    insert_ = std::make_unique<Statement>(
        db_, "INSERT INTO signout VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    by_key_ = std::make_unique<Statement>(
        db_, "SELECT rowid,* FROM signout WHERE out_date=?1 AND out_time=?2"
             " ORDER BY out_date, out_time LIMIT 1");
    by_rowid_ = std::make_unique<Statement>(db_, "SELECT rowid,* FROM signout WHERE rowid=?1");
    update_ = std::make_unique<Statement>(
        db_, "UPDATE signout SET reason=?2, return_date=?3, return_time=?4 WHERE rowid=?1");
    update_key_ = std::make_unique<Statement>(
        db_, "UPDATE signout SET out_time=?2 WHERE rowid=?1");
    delete_ = std::make_unique<Statement>(db_, "DELETE FROM signout WHERE rowid=?1");
    pass_ = std::make_unique<Statement>(
        db_, "SELECT rowid,* FROM signout ORDER BY out_date, out_time");
    // One transaction around the whole fill, so it commits once instead of once per row.
    exec("BEGIN");
    for (int64_t i = 1; i <= rows; ++i) insert(make_row(static_cast<uint64_t>(i)));
    exec("COMMIT");
  }
  // Every statement is finalized before sqlite3_close, which refuses to close a connection that
  // still has unfinalized statements.
  ~SqliteSignout() {
    insert_.reset();
    by_key_.reset();
    by_rowid_.reset();
    update_.reset();
    update_key_.reset();
    delete_.reset();
    pass_.reset();
    sqlite3_close(db_);
  }

  int64_t rows() const { return rows_; }
  sqlite3* db() { return db_; }

  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(m);
    }
  }

  // SQLITE_STATIC binds the row's text without a copy, so r must live until step_done has stepped
  // and reset the statement, which happens before this returns.
  void insert(const SignoutRow& r) {
    sqlite3_stmt* s = insert_->get();
    sqlite3_bind_text(s, 1, r.person.c_str(), static_cast<int>(r.person.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, r.out_date);
    sqlite3_bind_int(s, 3, r.out_time);
    sqlite3_bind_text(s, 4, r.reason.c_str(), static_cast<int>(r.reason.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 5, r.due_date);
    sqlite3_bind_int(s, 6, r.due_time);
    sqlite3_bind_int(s, 7, r.return_date);
    sqlite3_bind_int(s, 8, r.return_time);
    sqlite3_bind_int(s, 9, r.since_date);
    sqlite3_bind_int(s, 10, r.since_time);
    step_done(s);
  }

  // The first row with this (out_date, out_time), copied out as the engine fills its buffer.
  bool get_by_key(int32_t date, int32_t time, SignoutRow& out) {
    sqlite3_stmt* s = by_key_->get();
    sqlite3_bind_int(s, 1, date);
    sqlite3_bind_int(s, 2, time);
    // Only the first matching row is read; the reset makes the statement usable for the next call
    // whether or not a row was found.
    bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found) read_row(s, out);
    sqlite3_reset(s);
    return found;
  }

  // The row as the program reads it before changing it (the engine's GET by number).
  bool get(int64_t rowid, SignoutRow& out) {
    sqlite3_stmt* s = by_rowid_->get();
    sqlite3_bind_int64(s, 1, rowid);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found) read_row(s, out);
    sqlite3_reset(s);
    return found;
  }

  void update(int64_t rowid, const SignoutRow& r) {
    sqlite3_stmt* s = update_->get();
    sqlite3_bind_int64(s, 1, rowid);
    sqlite3_bind_text(s, 2, r.reason.c_str(), static_cast<int>(r.reason.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 3, r.return_date);
    sqlite3_bind_int(s, 4, r.return_time);
    step_done(s);
  }

  // Changing out_time moves the row within both indexes, which is what distinguishes this from
  // update.
  void update_key(int64_t rowid, int32_t out_time) {
    sqlite3_stmt* s = update_key_->get();
    sqlite3_bind_int64(s, 1, rowid);
    sqlite3_bind_int(s, 2, out_time);
    step_done(s);
  }

  void remove(int64_t rowid) {
    sqlite3_stmt* s = delete_->get();
    sqlite3_bind_int64(s, 1, rowid);
    step_done(s);
  }

  // Re-inserts deleted row ids (benchmark housekeeping, not timed).
  void restore(const std::vector<int64_t>& rowids) {
    Statement st(db_, "INSERT INTO signout(rowid,person,out_date,out_time,reason,due_date,"
                      "due_time,return_date,return_time,since_date,since_time)"
                      " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)");
    exec("BEGIN");
    for (int64_t id : rowids) {
      SignoutRow r = make_row(static_cast<uint64_t>(id));
      sqlite3_stmt* s = st.get();
      sqlite3_bind_int64(s, 1, id);
      sqlite3_bind_text(s, 2, r.person.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(s, 3, r.out_date);
      sqlite3_bind_int(s, 4, r.out_time);
      sqlite3_bind_text(s, 5, r.reason.c_str(), -1, SQLITE_TRANSIENT);
      const int32_t rest[] = {r.due_date, r.due_time, r.return_date,
                              r.return_time, r.since_date, r.since_time};
      for (int c = 0; c < 6; ++c) sqlite3_bind_int(s, 6 + c, rest[c]);
      step_done(s);
    }
    exec("COMMIT");
  }

  // One statement shared by every pass; the caller steps it and must reset it when done.
  sqlite3_stmt* pass() { return pass_->get(); }
  static void read_row(sqlite3_stmt* s, SignoutRow& out) {
    out.person.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    out.out_date = sqlite3_column_int(s, 2);
    out.out_time = sqlite3_column_int(s, 3);
    out.reason.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 4)));
    out.due_date = sqlite3_column_int(s, 5);
    out.due_time = sqlite3_column_int(s, 6);
    out.return_date = sqlite3_column_int(s, 7);
    out.return_time = sqlite3_column_int(s, 8);
    out.since_date = sqlite3_column_int(s, 9);
    out.since_time = sqlite3_column_int(s, 10);
  }

 private:
  // Resets before checking the result, so the statement can be used again even after this throws.
  void step_done(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  int64_t rows_;
  std::unique_ptr<Statement> insert_, by_key_, by_rowid_, update_, update_key_, delete_, pass_;
};

// Builds the table on first use, so that a filtered run pays only for the sizes it needs.
class LazyTable {
 public:
  // Holds only the path and size until get is first called; later calls return the same table.
  LazyTable(std::string path, int64_t rows) : path_(std::move(path)), rows_(rows) {}
  SqliteSignout& get() {
    if (!table_) table_ = std::make_unique<SqliteSignout>(path_, rows_);
    return *table_;
  }

 private:
  std::string path_;
  int64_t rows_;
  std::unique_ptr<SqliteSignout> table_;
};

void bm_insert(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  // Every 1000 inserts the new rows go again (untimed), so the table stays at its size.
  int64_t next = t.rows() + 1, batch = 0;
  for (auto _ : state) {
    t.insert(make_row(static_cast<uint64_t>(next++)));
    if (++batch == 1000) {
      state.PauseTiming();
      t.exec(("DELETE FROM signout WHERE rowid > " + std::to_string(t.rows())).c_str());
      batch = 0;
      state.ResumeTiming();
    }
  }
  // Drops the rows added since the last cleanup, so the next benchmark on this table finds exactly
  // rows() rows.
  t.exec(("DELETE FROM signout WHERE rowid > " + std::to_string(t.rows())).c_str());
}

void bm_get_key(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  Rng rng(1);
  SignoutRow out;
  for (auto _ : state) {
    // Any number from 1 to rows() names a row that exists, so its rebuilt key must be found; when
    // two rows share a key, the first one matches.
    SignoutRow want = make_row(1 + rng.below(static_cast<uint64_t>(t.rows())));
    if (!t.get_by_key(want.out_date, want.out_time, out)) state.SkipWithError("not found");
    benchmark::DoNotOptimize(out);
  }
}

// Each change reads the row first, as the engine's side does (GET, then PUT or DELETE).
void bm_update(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  Rng rng(2);
  SignoutRow r;
  for (auto _ : state) {
    int64_t id = 1 + static_cast<int64_t>(rng.below(static_cast<uint64_t>(t.rows())));
    t.get(id, r);
    r.return_date = r.due_date;
    r.return_time = static_cast<int32_t>(1 + rng.below(8640000));
    t.update(id, r);
  }
}

// The key changes are undone now and then (untimed), as on the engine's side.
void bm_update_key(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  Rng rng(3);
  SignoutRow r;
  std::vector<std::pair<int64_t, int32_t>> changed;  // rowid, out_time before
  // Undoing in reverse restores the original time even when one row changed twice: (7, A) then (7,
  // B) are undone as B, then A.
  auto undo = [&] {
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) t.update_key(it->first, it->second);
    changed.clear();
  };
  for (auto _ : state) {
    int64_t id = 1 + static_cast<int64_t>(rng.below(static_cast<uint64_t>(t.rows())));
    t.get(id, r);
    changed.emplace_back(id, r.out_time);
    t.update_key(id, static_cast<int32_t>(1 + rng.below(8640000)));
    if (changed.size() == 1000) {
      state.PauseTiming();
      undo();
      state.ResumeTiming();
    }
  }
  undo();
}

void bm_delete(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  // Deletes rows in a random order; when half are gone they come back (untimed).
  std::vector<int64_t> order(static_cast<size_t>(t.rows()));
  // Starts as 1..rows() and is shuffled in place (Fisher–Yates) with a fixed seed, so every run
  // deletes in the same order.
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int64_t>(i + 1);
  Rng rng(4);
  for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);
  // A round deletes half the table, up to 20000 rows: 10000 rows give 5000 and 100000 give 20000.
  // pos then starts again, so each round deletes the same rows in the same order after restore has
  // brought them back.
  size_t pos = 0, refill = std::min<size_t>(order.size() / 2, 20000);
  std::vector<int64_t> gone;
  SignoutRow r;
  for (auto _ : state) {
    t.get(order[pos], r);
    t.remove(order[pos]);
    gone.push_back(order[pos]);
    if (++pos == refill) {
      state.PauseTiming();
      t.restore(gone);
      gone.clear();
      pos = 0;
      state.ResumeTiming();
    }
  }
  // Restores what the last unfinished round deleted, leaving the table full for the next
  // benchmark.
  t.restore(gone);
}

void bm_pass(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  sqlite3_stmt* s = t.pass();
  SignoutRow out;
  for (auto _ : state) {
    // One row per iteration; at the end of the table the pass starts over with a reset and a first
    // step.
    if (sqlite3_step(s) != SQLITE_ROW) {
      sqlite3_reset(s);
      sqlite3_step(s);
    }
    SqliteSignout::read_row(s, out);
    benchmark::DoNotOptimize(out);
  }
  // Leaves the shared statement reset, so no half-finished read stays open on the table.
  sqlite3_reset(s);
}

// Both indexes made anew on a filled table.
void bm_create_index(benchmark::State& state, LazyTable& lazy) {
  SqliteSignout& t = lazy.get();
  for (auto _ : state) {
    state.PauseTiming();
    // Dropping is untimed; only rebuilding both indexes is measured.
    t.exec("DROP INDEX IF EXISTS time_key; DROP INDEX IF EXISTS person_key;");
    state.ResumeTiming();
    t.exec(kIndexes);
  }
}

}  // namespace

void register_sqlite_benchmarks(const BenchConfig& config) {
  // One LazyTable per size, even if a size is listed twice; the shared_ptr captured by each
  // registered lambda keeps the table alive after this function returns.
  std::map<int64_t, std::shared_ptr<LazyTable>> tables;
  auto table = [&](int64_t n) {
    auto& t = tables[n];
    if (!t) t = std::make_shared<LazyTable>(config.dir + "/signout-" + std::to_string(n) + ".db", n);
    return t;
  };
  for (int64_t n : config.sizes) {
    auto lazy = table(n);
    // Names take the form "sqlite/op/size", the three parts the table reporter splits on '/'.
    auto reg = [&](const char* op, void (*fn)(benchmark::State&, LazyTable&)) {
      benchmark::RegisterBenchmark(("sqlite/" + std::string(op) + "/" + std::to_string(n)).c_str(),
                                   [lazy, fn](benchmark::State& st) { fn(st, *lazy); });
    };
    reg("add", bm_insert);
    reg("get_key", bm_get_key);
    reg("put", bm_update);
    reg("put_key", bm_update_key);
    reg("delete", bm_delete);
    reg("next_key", bm_pass);
  }
  // Made anew, the indexes are packed; the table of the single-record work keeps its own.
  auto big = std::make_shared<LazyTable>(config.dir + "/build-" + std::to_string(config.build_size) + ".db",
                                         config.build_size);
  benchmark::RegisterBenchmark(("sqlite/build/" + std::to_string(config.build_size)).c_str(),
                               [big](benchmark::State& st) { bm_create_index(st, *big); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
}

}  // namespace tav::bench
