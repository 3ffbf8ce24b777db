// rostel: prints who is signed out of the office in the current directory. On a terminal the
// list is text in the terminal's character set with ordinary line ends; into a pipe or a file it
// is the exact stream (code page 437, lines ended by LF CR), and `--raw` asks for that stream on
// a terminal too. Other arguments are ignored.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "rostel/rostel.h"
#include "storage/clock.h"
#include "storage/engine.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  bool raw = false;
  for (int i = 1; i < argc; ++i) raw = raw || std::string_view(argv[i]) == "--raw";
  tav::LineText text = tav::LineText::exact();
  if (!raw && ::isatty(STDOUT_FILENO)) {
    std::setlocale(LC_CTYPE, "");
    text = tav::LineText::terminal(nl_langinfo(CODESET));
  }
  tav::storage::Engine engine(tav::storage::posix_io(), tav::storage::system_clock());
  return tav::run_rostel(engine, ".", std::cout, std::cerr, text);
}
