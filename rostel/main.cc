// rostel: prints who is signed out of the office in the current directory. On a terminal the
// list is text in the terminal's character set with ordinary line ends; into a pipe or a file it
// is the exact stream (code page 437, lines ended by LF CR), and `--raw` asks for that stream on
// a terminal too. For scripts: `--format json|csv` gives the same list as data, and
// `--who NICK` answers by its exit status whether the person is in (0), out (1), or the
// question could not be answered (2). Other arguments are ignored.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "rostel/rostel.h"
#include "storage/clock.h"
#include "storage/engine.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  bool raw = false;
  std::string format = "text";
  std::optional<std::string> who;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // "--opt VALUE" or "--opt=VALUE"; nullopt when the value is missing.
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
        return std::string(a.substr(name.size() + 1));
      }
      if (i + 1 < argc) return std::string(argv[++i]);
      return std::nullopt;
    };
    if (a == "--raw") {
      raw = true;
    } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
      auto v = value("--format");
      if (!v || (*v != "text" && *v != "json" && *v != "csv")) {
        std::cerr << "rostel: --format wants text, json or csv\n";
        return 2;
      }
      format = *v;
    } else if (a == "--who" || a.rfind("--who=", 0) == 0) {
      who = value("--who");
      if (!who) {
        std::cerr << "rostel: --who wants a nickname\n";
        return 2;
      }
    }
  }
  tav::storage::Engine engine(tav::storage::posix_io(), tav::storage::system_clock());
  if (who) return tav::rostel_who(engine, ".", *who, std::cerr);
  if (format == "json") return tav::run_rostel_data(engine, ".", std::cout, std::cerr, tav::OutListFormat::kJson);
  if (format == "csv") return tav::run_rostel_data(engine, ".", std::cout, std::cerr, tav::OutListFormat::kCsv);
  tav::LineText text = tav::LineText::exact();
  if (!raw && ::isatty(STDOUT_FILENO)) {
    std::setlocale(LC_CTYPE, "");
    text = tav::LineText::terminal(nl_langinfo(CODESET));
  }
  return tav::run_rostel(engine, ".", std::cout, std::cerr, text);
}
