// tavweb under load: 200 HTTP clients ask for /api/out as fast as they are answered for 10 s,
// while 4 processes keep changing the sign-out file. Prints the requests per second, the
// latency percentiles and the errors, the writers' changes per second, and the boards' change
// lag (from a station starting a change to another station seeing it) with and without the
// clients, so that the web board's cost to the stations shows.
//
// Each writer rests `pause-ms` between its rounds of three changes (add, rewrite, delete): at
// full speed four writers would take every moment of the header lock, and what the test shows
// would be their fight for it, not the web board's share.
//
// The clients run twice: polling (each asks every --poll-ms, 100 ms by default: ten times what a
// page does) and flat out (each asks again as soon as it has its answer). The clients stand for
// browsers on other machines and run at a lower priority; flat out, they and the server still
// take every processor of the machine, which the stations then share with them.
//
// usage: tavweb_load TAVWEB [--clients N] [--seconds S] [--writers W] [--pause-ms MS] [--poll-ms MS]
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The resolver headers that the HTTP library brings in name two constants ADD and DELETE.
#undef ADD
#undef DELETE

#include "data/office_files.h"
#include "data/office_setup.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using tav::storage::make_time;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double pct(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Runs `body` in a child process that waits for the start first (the parent closing the pipe's
// write end); the child's exit code is body's result.
pid_t child(const int start[2], const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(start[1]);
    char c;
    if (::read(start[0], &c, 1) < 0) ::_exit(3);
    ::_exit(body());
  }
  return pid;
}

// A station of the office with its sign-out file open.
struct Station {
  explicit Station(const std::string& dir) : SGN(engine) {
    SGN.set_name(tav::data::office_path(dir, "SIGNOUT.DAT"));
    SGN.SHARE();
  }
  bool ok() const { return engine.error_code() == 0; }
  tav::storage::Engine engine;
  tav::data::SignoutFile SGN;
};

struct Phase {
  int64_t writer_changes = 0;
  int signed_out = 0;  // the signer's entries
  std::vector<double> lag_ms;
  bool ok = true;
};

// Writers add, rewrite and delete sign-outs of their own; a signer adds one entry, dated far
// ahead so that it is the last in time order, every 20 ms with its start time as its reason; a
// watcher reads the last entry each millisecond, as a board reloading would, and notes how long
// each new one took to reach it.
Phase run_stations(int phase, const std::string& dir, int writers, int pause_ms, double seconds,
                   const std::function<void()>& meanwhile) {
  int start[2];
  if (::pipe(start) != 0) {
    Phase failed;
    failed.ok = false;
    return failed;
  }
  const std::string result_dir = dir + "/results";
  std::filesystem::create_directories(result_dir);
  std::vector<pid_t> kids;
  const auto until = [seconds](int64_t t0) { return t0 + static_cast<int64_t>(seconds * 1e9); };
  for (int w = 0; w < writers; ++w) {
    kids.push_back(child(start, [&, w] {
      Station st(dir);
      if (!st.ok()) return 1;
      auto& e = st.engine;
      auto& SGN = st.SGN;
      const int32_t today = e.clock().today();
      int64_t changes = 0;
      for (int64_t t0 = now_ns(), end = until(t0); now_ns() < end;) {
        SGN.CLEAR();
        SGN.PERSON = "WRITER" + std::to_string(w);
        SGN.OUT_DATE = today;
        SGN.OUT_TIME = make_time(9, static_cast<int>(changes % 60));
        SGN.REASON = "Load " + std::to_string(changes);
        SGN.DUE_DATE = today + 1;
        SGN.DUE_TIME = make_time(17, 0);
        SGN.ADD();
        SGN.REASON = "Load again " + std::to_string(changes);
        SGN.PUT();
        SGN.DELETE();
        if (e.error_code() != 0) return 1;
        changes += 3;
        if (pause_ms > 0) e.clock().sleep_ms(pause_ms);
      }
      std::ofstream(result_dir + "/writer" + std::to_string(w)) << changes << "\n";
      return 0;
    }));
  }
  kids.push_back(child(start, [&] {
    Station st(dir);
    if (!st.ok()) return 1;
    auto& e = st.engine;
    auto& SGN = st.SGN;
    // Later than anything of an earlier phase, so that it is the last entry again.
    const int32_t far = e.clock().today() + 1000 + phase;
    int n = 0;
    for (int64_t t0 = now_ns(), end = until(t0); now_ns() < end; ++n) {
      SGN.CLEAR();
      SGN.PERSON = "SIGNER";
      SGN.OUT_DATE = far;
      SGN.OUT_TIME = make_time(0, 0) + n;
      SGN.REASON = std::to_string(now_ns());
      SGN.ADD();
      if (e.error_code() != 0) return 1;
      e.clock().sleep_ms(20);
    }
    std::ofstream(result_dir + "/signer") << n << "\n";
    return 0;
  }));
  kids.push_back(child(start, [&] {
    Station st(dir);
    if (!st.ok()) return 1;
    auto& e = st.engine;
    auto& SGN = st.SGN;
    std::ofstream out(result_dir + "/lag");
    std::string last;
    for (int64_t t0 = now_ns(), end = until(t0) + 100'000'000; now_ns() < end;) {
      SGN.CLEAR(1);
      SGN.SET(SGN.TIME_KEY);
      SGN.PREVIOUS();
      if (e.error_code() == 0 && SGN.PERSON == "SIGNER") {
        std::string r = SGN.REASON.str();
        if (r != last) {
          if (!last.empty()) out << (now_ns() - std::stoll(r)) / 1e6 << "\n";
          last = r;
        }
      }
      e.clock().sleep_ms(1);
    }
    return 0;
  }));
  ::close(start[0]);
  ::close(start[1]);  // the start for all at once
  meanwhile();
  Phase ph;
  for (pid_t k : kids) {
    int status = 0;
    ::waitpid(k, &status, 0);
    ph.ok = ph.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  for (int w = 0; w < writers; ++w) {
    std::ifstream in(result_dir + "/writer" + std::to_string(w));
    int64_t c = 0;
    in >> c;
    ph.writer_changes += c;
  }
  std::ifstream(result_dir + "/signer") >> ph.signed_out;
  std::ifstream lag(result_dir + "/lag");
  for (double x; lag >> x;) ph.lag_ms.push_back(x);
  return ph;
}

void print_phase(const char* name, const Phase& ph, double seconds) {
  std::printf("%-26s writers %8.0f changes/s   change lag p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms  (%zu of %d seen)%s\n",
              name, static_cast<double>(ph.writer_changes) / seconds, pct(ph.lag_ms, 50), pct(ph.lag_ms, 99),
              pct(ph.lag_ms, 100), ph.lag_ms.size(), ph.signed_out, ph.ok ? "" : "  A STATION FAILED");
}

constexpr int kClientNice = 10;

struct Load {
  std::vector<double> latency_ms;
  int64_t errors = 0;
  std::string first_error;
};

// `clients` threads, each with its own kept-alive connection, ask for /api/out for `seconds`:
// every `poll_ms` (as pages and scripts poll), or with 0 each as soon as it has its answer.
Load load_clients(int port, int clients, double seconds, int poll_ms) {
  std::vector<Load> each(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      // The clients stand for browsers and scripts on other machines: here they share this
      // machine's processors with the stations, so they yield to them.
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kClientNice);
      httplib::Client cli("127.0.0.1", port);
      cli.set_keep_alive(true);
      cli.set_tcp_nodelay(true);
      cli.set_connection_timeout(10, 0);
      cli.set_read_timeout(10, 0);
      Load& mine = each[static_cast<size_t>(c)];
      // Polling clients start spread over one period, as pages opened at different moments do.
      auto next = Clock::now() + std::chrono::milliseconds(poll_ms * c / std::max(clients, 1));
      while (Clock::now() < end) {
        if (poll_ms > 0) {
          std::this_thread::sleep_until(next);
          next += std::chrono::milliseconds(poll_ms);
        }
        auto t0 = Clock::now();
        auto r = cli.Get("/api/out");
        auto t1 = Clock::now();
        if (!r || r->status != 200 || r->body.find("\"out\":[") == std::string::npos) {
          if (mine.errors++ == 0) mine.first_error = r ? "status " + std::to_string(r->status) : httplib::to_string(r.error());
          continue;
        }
        mine.latency_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  }
  for (auto& t : threads) t.join();
  Load all;
  for (auto& l : each) {
    all.latency_ms.insert(all.latency_ms.end(), l.latency_ms.begin(), l.latency_ms.end());
    if (all.errors == 0 && l.errors) all.first_error = l.first_error;
    all.errors += l.errors;
  }
  return all;
}

void print_load(const char* name, const Load& l, double seconds) {
  std::printf("%-26s %8.0f requests/s   latency p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms   errors %lld%s%s\n", name,
              static_cast<double>(l.latency_ms.size()) / seconds, pct(l.latency_ms, 50), pct(l.latency_ms, 99),
              pct(l.latency_ms, 100), static_cast<long long>(l.errors), l.errors ? ", first: " : "",
              l.first_error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: tavweb_load TAVWEB [--clients N] [--seconds S] [--writers W] [--pause-ms MS] [--poll-ms MS]\n";
    return 2;
  }
  const std::string tavweb = argv[1];
  int clients = 200, writers = 4, pause_ms = 1, poll_ms = 100;
  double seconds = 10;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--clients") clients = std::stoi(argv[i + 1]);
    else if (a == "--seconds") seconds = std::stod(argv[i + 1]);
    else if (a == "--writers") writers = std::stoi(argv[i + 1]);
    else if (a == "--pause-ms") pause_ms = std::stoi(argv[i + 1]);
    else if (a == "--poll-ms") poll_ms = std::stoi(argv[i + 1]);
  }
  char tmpl[] = "/tmp/tavweb-load.XXXXXX";
  if (!::mkdtemp(tmpl)) return 2;
  const std::string dir = tmpl;
  {
    tav::storage::Engine e;
    tav::data::SetupRequest req;
    req.dir = dir + "/office";
    req.sample = true;
    if (tav::data::make_office(e, req, std::cerr) != 0) return 2;
  }
  const std::string office = dir + "/office";

  // tavweb, as an office would run it.
  int out[2];
  if (::pipe(out) != 0) return 2;
  pid_t web = ::fork();
  if (web == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(tavweb.c_str(), tavweb.c_str(), "--listen", "127.0.0.1:0", office.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string banner;
  for (char c; ::read(out[0], &c, 1) == 1 && c != '\n';) banner += c;
  const size_t colon = banner.rfind(':');
  if (banner.find("http://") == std::string::npos || colon == std::string::npos) {
    std::cerr << "tavweb did not start: " << banner << "\n";
    return 2;
  }
  const int port = std::stoi(banner.substr(colon + 1));

  std::printf("tavweb load: %d clients asking for /api/out for %.0f s while %d processes change SIGNOUT.DAT"
              " (three changes, then %d ms rest)\n", clients, seconds, writers, pause_ms);
  Phase quiet = run_stations(0, office, writers, pause_ms, seconds, [] {});
  Load polled, flat;
  Phase polling = run_stations(1, office, writers, pause_ms, seconds,
                               [&] { polled = load_clients(port, clients, seconds, poll_ms); });
  Phase flat_out = run_stations(2, office, writers, pause_ms, seconds,
                                [&] { flat = load_clients(port, clients, seconds, 0); });

  char polled_name[64];
  std::snprintf(polled_name, sizeof polled_name, "web, each every %d ms", poll_ms);
  print_load(polled_name, polled, seconds);
  print_load("web, each flat out", flat, seconds);
  print_phase("stations, no web clients", quiet, seconds);
  print_phase("stations, web polled", polling, seconds);
  print_phase("stations, web flat out", flat_out, seconds);

  ::kill(web, SIGTERM);
  int status = 0;
  ::waitpid(web, &status, 0);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return polled.errors == 0 && flat.errors == 0 && quiet.ok && polling.ok && flat_out.ok ? 0 : 1;
}
