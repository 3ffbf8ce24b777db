// tav: the in/out board on this terminal, for the office in the current directory. The user's
// nickname comes from SNAME or the command line.
#include <cstdio>
#include <exception>
#include <string>

#include "board/station.h"
#include "board/tav.h"
#include "storage/clock.h"
#include "ui/printer.h"
#include "ui/terminal_backend.h"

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
    tav::Station station(terminal, clock, {tav::ui::process_environment(), tail, "."});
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
