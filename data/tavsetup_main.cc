// tavsetup [--force] [--sample [--user NAME]] DIR: makes a new office in DIR.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "data/office_setup.h"
#include "storage/clock.h"
#include "storage/engine.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tavsetup [--force] [--sample [--user NAME]] DIR\n"
    "  makes a new office in DIR: the eight data files, empty, and the printer types\n"
    "  --sample     also fills a small demo office dated around today\n"
    "  --user NAME  (with --sample) makes NAME a member of staff and the system manager\n"
    "  --force      replaces an office that is already in DIR\n";

// How to call the board: by its path when it was built beside this program (build/board/tav
// beside build/data/tavsetup), otherwise by its name, as when both are on PATH.
std::string board_command() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path built = self.parent_path().parent_path() / "board" / "tav";
    if (std::filesystem::is_regular_file(built, ec)) return built.lexically_normal().string();
  }
  return "tav";
}

}  // namespace

int main(int argc, char** argv) {
  tav::data::SetupRequest request;
  bool have_dir = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--force") {
      request.force = true;
    } else if (arg == "--sample") {
      request.sample = true;
    } else if (arg == "--user" && i + 1 < argc) {
      request.user = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && !have_dir) {
      request.dir = std::string(arg);
      have_dir = true;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!have_dir || (!request.user.empty() && !request.sample)) {
    std::cerr << kUsage;
    return 2;
  }
  tav::storage::Engine engine(tav::storage::posix_io(), tav::storage::system_clock());
  int status = tav::data::make_office(engine, request, std::cerr);
  if (status == 0) std::cout << tav::data::setup_summary(request, board_command());
  return status;
}
