// Many station processes change the same two files at once while a controller kills some of them
// with SIGKILL at random moments and starts others. No surviving station ever stops: the next
// station to take a file's lock after a kill mends what the killed one left. Afterwards, once
// one more station has opened each file (as the next board would), check finds nothing wrong
// without any rebuild; every acknowledged ADD that no one deleted is there, and no record is
// there that no one added.
//
// The quick run is part of the test suite; scripts/stress.sh runs the long one by setting
// TAV_STRESS_STATIONS (default 4 here, 8 there) and TAV_STRESS_OPS (operations per station).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "storage/tests/scratch_dir.h"
#include "storage/tests/signout_fixture.h"
#include "storage/tests/stress_station.h"
#include "tools/file_check.h"
#include "tools/file_scan.h"
#include "tools/layout.h"
#include "tools/repair.h"

namespace tav::storage::testing {
namespace {

long env_or(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v ? std::atol(v) : fallback;
}

struct Station {
  pid_t pid = 0;
  int id = 0;
  std::string log;
};

struct LogLine {
  char kind;  // 'B' about to change, 'A' acknowledged
  std::string file, op, tag;
  int32_t record;
};

std::vector<LogLine> read_log(const std::string& path) {
  std::vector<LogLine> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    LogLine l{};
    std::string kind;
    if (s >> kind >> l.file >> l.op >> l.record >> l.tag && kind.size() == 1) {
      l.kind = kind[0];
      out.push_back(l);
    }
  }
  return out;
}

// The tags of the live records of a file, read straight from its slots.
std::multiset<std::string> live_tags(const std::string& path) {
  tools::Layout layout;
  EXPECT_FALSE(tools::read_layout(posix_io(), path, layout));
  tools::SlotScan s;
  EXPECT_EQ(tools::scan_slots(posix_io(), layout, s), "");
  std::multiset<std::string> tags;
  for (uint32_t r = 1; r < s.status.size(); ++r) {
    if (s.deleted(r)) continue;
    std::string reason(reinterpret_cast<const char*>(s.record(r, layout.record_length())) + 18, 30);
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    tags.insert(reason);
  }
  return tags;
}

TEST(StressStations, KilledStationsLeaveNothingTheNextStationDoesNotMend) {
  const long stations = env_or("TAV_STRESS_STATIONS", 4);
  const long ops = env_or("TAV_STRESS_OPS", 1500);
  ScratchDir dir;
  create_stress_files(dir.path());
  SystemClock& clock = system_clock();  // paces the kills; nothing waits on it for an outcome

  uint64_t rng = 12345;
  auto rand = [&rng]() {
    rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
    return rng >> 33;
  };
  std::vector<long> remaining(static_cast<size_t>(stations), ops);
  std::vector<Station> running(static_cast<size_t>(stations));
  std::vector<Station> all;
  std::set<int> killed;
  int next_id = 0;

  auto start = [&](size_t slot) {
    long budget = std::min<long>(remaining[slot], 50 + static_cast<long>(rand() % 400));
    remaining[slot] -= budget;
    Station s{0, next_id++, dir.file("station" + std::to_string(next_id) + ".log")};
    StationPlan plan{dir.path(), s.log, s.id, budget, 1000 + static_cast<uint64_t>(s.id)};
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      try {
        run_station(plan);
      } catch (const EngineStop&) {
        code = 3;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "station %d: %s\n", s.id, e.what());
        code = 4;
      } catch (...) {
        code = 4;
      }
      _exit(code);
    }
    s.pid = pid;
    running[slot] = s;
    all.push_back(s);
  };
  for (size_t i = 0; i < running.size(); ++i) start(i);

  int failures = 0;
  for (;;) {
    bool any = false;
    for (size_t i = 0; i < running.size(); ++i) {
      Station& s = running[i];
      if (s.pid == 0) continue;
      int status = 0;
      pid_t done = waitpid(s.pid, &status, WNOHANG);
      if (done == s.pid) {
        bool killed_here = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        bool stopped = WIFEXITED(status) && WEXITSTATUS(status) == 3;  // judged from its log below
        if (!killed_here && !stopped && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ++failures;
        s.pid = 0;
        if (remaining[i] > 0) start(i);
      }
      any = any || s.pid != 0;
    }
    if (!any) break;
    clock.sleep_ms(1 + static_cast<int64_t>(rand() % 5));
    if (rand() % 3 == 0) {
      Station& victim = running[rand() % running.size()];
      if (victim.pid != 0 && kill(victim.pid, SIGKILL) == 0) killed.insert(victim.id);
    }
  }
  EXPECT_EQ(failures, 0) << "a station ended other than by finishing, a kill or an engine stop";

  // What the logs say: acknowledged ADDs and DELETEs, and the changes a killed station was in
  // the middle of.
  std::map<std::string, std::multiset<std::string>> added, deleted, maybe_added, maybe_deleted;
  // Every log line by file and record, in each station's order, to explain a failure.
  std::map<std::pair<std::string, int32_t>, std::vector<std::string>> history;
  std::map<std::pair<std::string, std::string>, int32_t> added_at;
  std::set<std::string> interrupted;  // files a station was killed or stopped in the middle of changing
  std::set<std::string> killed_in;    // files a station was killed in the middle of changing
  long acknowledged = 0;
  std::vector<LogLine> stops;
  for (const Station& s : all) {
    auto lines = read_log(s.log);
    for (const LogLine& l : lines) {
      history[{l.file, l.record}].push_back("station " + std::to_string(s.id) + (killed.count(s.id) ? " (killed)" : "") +
                                            ": " + l.kind + " " + l.op + " " + l.tag);
      if (l.kind == 'A' && l.op == "ADD") added_at[{l.file, l.tag}] = l.record;
      if (l.kind != 'A') continue;
      ++acknowledged;
      if (l.op == "ADD") added[l.file].insert(l.tag);
      if (l.op == "DEL") deleted[l.file].insert(l.tag);
    }
    // A station that stopped on an engine error may also be half-way through its change.
    bool stopped = !lines.empty() && lines.back().kind == 'S';
    if (stopped) stops.push_back(lines.back());
    size_t last_change = lines.size() - (stopped ? 2 : 1);
    if ((killed.count(s.id) || stopped) && lines.size() > (stopped ? 1u : 0u) && lines[last_change].kind == 'B') {
      const LogLine& last = lines[last_change];
      interrupted.insert(last.file);
      if (killed.count(s.id)) killed_in.insert(last.file);
      if (last.op == "ADD") maybe_added[last.file].insert(last.tag);
      if (last.op == "DEL") maybe_deleted[last.file].insert(last.tag);
    }
  }
  std::cout << all.size() << " stations, " << killed.size() << " killed, " << acknowledged
            << " acknowledged changes; interrupted files:";
  for (const auto& f : interrupted) std::cout << " " << f;
  std::cout << "\n";
  for (const LogLine& stop : stops) {
    ADD_FAILURE() << "a surviving station stopped on " << stop.file << " with error " << stop.record;
  }

  for (const std::string name : {"SGNMEMO.DAT", "SGNTEST.DAT"}) {
    SCOPED_TRACE(name);
    std::string path = dir.file(name);
    {
      // The next station: whatever the last kill left, its first operation mends.
      Engine e;
      SignoutFile f(e, path);
      if (name == std::string("SGNMEMO.DAT")) {
        SignoutMemoFile m(e, path);
        m.SHARE();
        ASSERT_EQ(e.error_code(), 0);
        m.RECORDS();
        std::cout << name << ": " << m.header_on_disk().txn_stamp_hi << " mend(s)\n";
      } else {
        f.SHARE();
        ASSERT_EQ(e.error_code(), 0);
        f.RECORDS();
        std::cout << name << ": " << f.header_on_disk().txn_stamp_hi << " mend(s)\n";
      }
    }
    tools::CheckResult c = tools::check_file(posix_io(), path);
    EXPECT_TRUE(c.problems.empty()) << c.problems.size() << " problem(s), e.g. " << c.problems.front();

    // Every acknowledged ADD not deleted since is there; nothing is there that was never added.
    std::multiset<std::string> tags = live_tags(path);
    for (const std::string& t : added[name]) {
      if (deleted[name].count(t) || maybe_deleted[name].count(t)) continue;
      if (tags.count(t)) continue;
      std::string story;
      for (const std::string& h : history[{name, added_at[{name, t}]}]) story += "\n  " + h;
      ADD_FAILURE() << "acknowledged ADD " << t << " is missing; record " << added_at[{name, t}]
                    << " in the logs (each station's lines in its order):" << story;
    }
    for (const std::string& t : tags) {
      EXPECT_EQ(tags.count(t), 1u) << t << " is there twice";
      EXPECT_TRUE(added[name].count(t) || maybe_added[name].count(t)) << t << " was never added";
    }
  }
}

}  // namespace
}  // namespace tav::storage::testing
