// tavweb: the office in DIR, read-only over HTTP: a live board page, JSON for scripts and an
// iCalendar feed. Listens on the loopback interface unless told otherwise.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "storage/clock.h"
#include "storage/file_io.h"
#include "web/office_view.h"
#include "web/web_server.h"

namespace {

const char kUsage[] =
    "usage: tavweb [--listen HOST:PORT] [--token-file FILE | --token SECRET] [--refresh MS] [--threads N]\n"
    "              [--log] DIR\n"
    "Serves the office in DIR read-only over HTTP (default 127.0.0.1:8080):\n"
    "  /              the live board page (?all=1 shows who is in too)\n"
    "  /api/out       who is out, as JSON\n"
    "  /api/staff     the staff with who is in or out, as JSON\n"
    "  /calendar.ics  planned absences, holidays and sign-outs as an iCalendar feed\n"
    "With a token (from --token-file, the TAVWEB_TOKEN environment variable or --token), every\n"
    "request must carry it: 'Authorization: Bearer SECRET' or '?token=SECRET'.\n"
    "--refresh: how old the office's look may be (250 ms); --threads: connections served at once\n"
    "(256); --log: one line per request on standard error.\n";

// Reads the first line only and strips trailing CR, spaces and tabs, so a file with CRLF endings
// works. Returns false only when the file will not open; an empty first line returns true with an
// empty token, which the caller rejects.
bool read_token_file(const std::string& path, std::string& token) {
  std::ifstream in(path);
  if (!in) return false;
  std::getline(in, token);
  while (!token.empty() && (token.back() == '\r' || token.back() == ' ' || token.back() == '\t')) token.pop_back();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  tav::web::WebOptions opt;
  std::string dir;
  // Read before the arguments, so a later --token or --token-file overrides it.
  if (const char* env = std::getenv("TAVWEB_TOKEN")) opt.token = env;  // empty: no token, as unset
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and advances i so the loop skips it; a missing value exits with
    // status 2.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "tavweb: " << name << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--listen") {
      // parse_listen fills opt.host and opt.port.
      if (!tav::web::parse_listen(value("--listen"), opt.host, opt.port)) {
        std::cerr << "tavweb: --listen wants HOST:PORT, for example 127.0.0.1:8080 or [::1]:8080\n";
        return 2;
      }
    } else if (a == "--token") {
      opt.token = value("--token");
      if (opt.token.empty()) {
        std::cerr << "tavweb: --token is empty; an empty token would let every request in\n";
        return 2;
      }
      // Other users can read a command line; hide it from them as far as this process can.
      std::memset(argv[i], '*', std::strlen(argv[i]));
    } else if (a == "--token-file") {
      std::string path = value("--token-file");
      if (!read_token_file(path, opt.token)) {
        std::cerr << "tavweb: cannot read the token file " << path << "\n";
        return 2;
      }
      // An empty file must not turn the check off while its owner believes the board guarded.
      if (opt.token.empty()) {
        std::cerr << "tavweb: the token file " << path << " holds no token on its first line\n";
        return 2;
      }
    } else if (a == "--refresh") {
      std::string v = value("--refresh");
      // At most five digits, so stoi cannot overflow and no sign or blank passes; "0" is accepted.
      if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) {
        std::cerr << "tavweb: --refresh wants milliseconds\n";
        return 2;
      }
      opt.refresh_ms = std::stoi(v);
    } else if (a == "--threads") {
      std::string v = value("--threads");
      // Up to four digits and at least 1, so 1 to 9999.
      if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1) {
        std::cerr << "tavweb: --threads wants a number from 1\n";
        return 2;
      }
      opt.threads = std::stoi(v);
    } else if (a == "--log") {
      opt.log = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "tavweb: unknown option " << a << "\n" << kUsage;
      return 2;
    } else if (dir.empty()) {
      dir = a;
    } else {
      std::cerr << "tavweb: one office directory only\n" << kUsage;
      return 2;
    }
  }
  if (dir.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // Checked after all options, so it applies to whichever source gave the token, the environment
  // variable included.
  if (opt.token.find_first_of(" \t\r\n") != std::string::npos) {
    std::cerr << "tavweb: the token must not contain blanks\n";
    return 2;
  }
  opt.dir = dir;

  auto& clock = tav::storage::system_clock();
  auto& io = tav::storage::posix_io();
  try {
    // Read once here only so that a directory that is not an office fails early with status 2; the
    // view is discarded.
    tav::web::read_office(io, clock, dir);
  } catch (const tav::web::OfficeUnreadable& e) {
    std::cerr << "tavweb: " << dir << " is not a readable office: " << e.what() << "\n";
    return 2;
  }

  // SIGINT and SIGTERM are taken by one thread that stops the server; every other thread
  // (the server's too) starts with them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Blocked before any thread exists, since threads inherit the mask; only the stopper's sigwait
  // then receives them. SIGPIPE is ignored so a write to a closed connection fails instead of
  // ending the process.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  tav::web::WebBoard board(opt, io, clock);
  // Bound before the banner so a failure reports bind's errno; the banner prints the port the
  // board reports rather than opt.port.
  if (!board.bind()) {
    std::cerr << "tavweb: cannot listen on " << opt.host << ":" << opt.port << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  // Compares the host text only; any other spelling of a loopback address also gets the warning.
  const bool loopback = opt.host == "127.0.0.1" || opt.host == "::1" || opt.host == "localhost";
  if (!loopback && opt.token.empty()) {
    std::cerr << "tavweb: warning: no token; anyone who can reach " << opt.host
              << " can read the board (see --token-file)\n";
  }
  // A colon marks an IPv6 literal, which the URL wraps in brackets, as in [::1]:8080.
  const bool v6 = opt.host.find(':') != std::string::npos;
  std::cout << "tavweb: serving " << dir << " on http://" << (v6 ? "[" : "") << opt.host << (v6 ? "]" : "") << ":"
            << board.port() << "/" << std::endl;

  std::thread stopper([&] {
    int sig = 0;
    // Returns once SIGINT or SIGTERM is pending; stop makes serve return.
    sigwait(&stop_signals, &sig);
    board.stop();
  });
  bool ok = board.serve();
  // A server that ended by itself still has the stopper waiting: wake it.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  // Exit status is 0 only when serve reported success.
  return ok ? 0 : 1;
}
