// tav: the in/out board on this terminal, for the office in the current directory. The user's
// nickname comes from SNAME or the command line.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "board/tav.h"
#include "kit/station.h"
#include "storage/clock.h"
#include "ui/printer.h"
#include "ui/terminal_backend.h"

namespace {
// The help file installed beside the program.
std::string installed_help_file() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1) + "tav.hlp";
}
}  // namespace

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  std::string stopped;
  try {
    tav::storage::Clock& clock = tav::storage::system_clock();
    tav::ui::TerminalBackend terminal(clock);
    tav::Station station(terminal, clock, {tav::ui::process_environment(), tail, ".", installed_help_file()});
    tav::TAV(station);
    return 0;
  } catch (const tav::QuitProgram& q) {
    stopped = q.what();
  } catch (const std::exception& e) {
    stopped = e.what();
  }
  // The terminal is itself again by now: the reason goes where a shell shows it.
  std::fprintf(stderr, "tav: %s\n", stopped.c_str());
  return 1;
}
