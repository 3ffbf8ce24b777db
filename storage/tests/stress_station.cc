#include "storage/tests/stress_station.h"

#include <cstdio>
#include <stdexcept>

#include "storage/tests/signout_fixture.h"

namespace tav::storage::testing {

namespace {

class Log {
 public:
  explicit Log(const std::string& path) : f_(std::fopen(path.c_str(), "a")) {
    if (!f_) throw std::runtime_error("cannot open " + path);
  }
  ~Log() { std::fclose(f_); }
  // Written and flushed before the station goes on: a kill after this keeps the line.
  void line(const char* kind, const char* file, const char* op, int32_t record, const std::string& tag) {
    std::fprintf(f_, "%s %s %s %d %s\n", kind, file, op, record, tag.c_str());
    std::fflush(f_);
  }

 private:
  std::FILE* f_;
};

uint64_t next_random(uint64_t& s) {
  s += 0x9e3779b97f4a7c15ULL;
  uint64_t x = s;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The tag lives in REASON, so that a record can be told from any other.
std::string tag_of(const SignoutRecord& r) { return r.REASON.str(); }

template <class F>
void one_operation(F& f, Engine& e, const char* name, Log& log, uint64_t& rng, const std::string& tag_base,
                   long n, bool memo) {
  uint64_t pick = next_random(rng) % 100;
  int32_t records = f.RECORDS();
  auto random_record = [&]() -> int32_t {
    // RECORDS counts live records; slots run a little beyond, and a deleted one is simply missed.
    return records > 0 ? static_cast<int32_t>(1 + next_random(rng) % static_cast<uint64_t>(records + records / 4 + 1))
                       : 1;
  };
  if (pick < 35 || records < 20) {
    fill_signout(f, static_cast<uint32_t>(next_random(rng) % 100000));
    std::string tag = tag_base + "-" + std::to_string(n);
    f.REASON = tag;
    if constexpr (requires { f.NOTE; }) f.NOTE = "memo " + tag + std::string(next_random(rng) % 280, '.');
    log.line("B", name, "ADD", 0, tag);
    f.ADD();
    if (e.error_code() == 0) log.line("A", name, "ADD", f.POINTER(), tag);
  } else if (pick < 65) {
    int32_t r = random_record();
    f.HOLD();
    f.GET(r);
    if (e.error_code() != 0) return;
    std::string tag = tag_of(f);
    f.OUT_TIME = static_cast<int32_t>(1 + next_random(rng) % 8640000);
    f.RETURN_DATE = static_cast<int32_t>(72000 + next_random(rng) % 100);
    if (next_random(rng) % 3 == 0) f.PERSON = (next_random(rng) % 2) ? "MOVED" : "moved2";
    if constexpr (requires { f.NOTE; }) f.NOTE = "changed " + tag + std::string(next_random(rng) % 280, ',');
    log.line("B", name, "PUT", r, tag);
    f.PUT();
    if (e.error_code() == 0) log.line("A", name, "PUT", r, tag);
    f.RELEASE();
  } else if (pick < 85) {
    int32_t r = random_record();
    f.HOLD();
    f.GET(r);
    if (e.error_code() != 0) return;
    std::string tag = tag_of(f);
    log.line("B", name, "DEL", r, tag);
    f.DELETE();
    if (e.error_code() == 0) log.line("A", name, "DEL", r, tag);
  } else if (pick < 93) {
    f.GET(random_record());
  } else {
    f.SET(next_random(rng) % 2 ? f.TIME_KEY : f.PERSON_KEY);
    for (int i = 0; i < 5; ++i) {
      f.NEXT();
      if (e.error_code() != 0) break;
    }
  }
  (void)memo;
}

}  // namespace

void create_stress_files(const std::string& dir) {
  Engine e;
  SignoutMemoFile m(e, dir + "/SGNMEMO.DAT");
  m.create_for_installation();
  SignoutFile t(e, dir + "/SGNTEST.DAT");
  t.create_for_installation();
  if (e.error_code() != 0) throw std::runtime_error("cannot create the stress files");
}

long run_station(const StationPlan& plan) {
  Engine e;  // the real clock: waits for other stations really sleep
  // A hold left by a killed station is taken over after a second. Much shorter, and a live
  // station that the scheduler leaves waiting that long would lose its hold to another (the
  // format has one held bit, not the holder's name): the second station could then delete a
  // record the first had meanwhile re-added.
  e.set_retry_limit(1);
  SignoutMemoFile memo(e, plan.dir + "/SGNMEMO.DAT");
  SignoutFile plain(e, plan.dir + "/SGNTEST.DAT");
  // The header lock is only ever held for moments here: a wait past the limit is the machine
  // being busy, and the operator of a board would choose Retry.
  e.set_critical_handler([](const CriticalError& c) { return c.lock_held ? CriticalChoice::kRetry : CriticalChoice::kFail; });
  // As the board opens its files: a key file found damaged (a station killed while it rebuilt
  // it) is rebuilt, in place while the others keep the file open.
  // A station that rebuilds with the file to itself has it alone for that long: a start-up
  // meanwhile tries again.
  for (DataFile* f : {static_cast<DataFile*>(&memo), static_cast<DataFile*>(&plain)}) {
    for (int tries = 0;; ++tries) {
      f->SHARE();
      if (e.error_code() == kKeyFileMustBeRebuilt && tries < 100) {
        f->CLOSE();
        f->BUILD();
        f->CLOSE();
        continue;
      }
      if (e.error_code() == kSharingViolation && tries < 100) {
        e.clock().sleep_ms(10);
        continue;
      }
      break;
    }
    if (e.error_code() != 0) throw std::runtime_error("cannot share " + f->name() + ": " + e.error_text());
  }
  Log log(plan.log_path);
  uint64_t rng = plan.seed;
  const std::string tag = "s" + std::to_string(plan.station);
  long n = 0;
  for (; n < plan.operations; ++n) {
    bool on_memo = next_random(rng) % 2;
    const char* name = on_memo ? "SGNMEMO.DAT" : "SGNTEST.DAT";
    try {
      if (on_memo) {
        one_operation(memo, e, name, log, rng, tag, n, true);
      } else {
        one_operation(plain, e, name, log, rng, tag, n, false);
      }
    } catch (const EngineStop& stop) {
      // A file left damaged by a station killed mid-change stops the program, as it should.
      log.line("S", name, "STOP", stop.code(), "-");
      throw;
    }
  }
  memo.CLOSE();
  plain.CLOSE();
  return n;
}

}  // namespace tav::storage::testing
