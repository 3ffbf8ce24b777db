// The tavweb program's command line: a token it cannot use stops it before it serves anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "storage/tests/scratch_dir.h"

namespace {

struct Outcome {
  int status;
  std::string err;
};

// Runs tavweb with ARGS (already quoted for the shell); its standard error is kept.
Outcome run_tavweb(const tav::storage::testing::ScratchDir& dir, const std::string& args) {
  const std::string err_file = dir.file("stderr");
  const std::string cmd = "env -u TAVWEB_TOKEN '" TAVWEB_PATH "' " + args + " 2>'" + err_file + "' >/dev/null";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(err_file);
  std::ostringstream text;
  text << in.rdbuf();
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text.str()};
}

TEST(TavwebCommand, ATokenThatIsEmptyOrMissingIsRefused) {
  tav::storage::testing::ScratchDir dir;
  std::ofstream(dir.file("empty")).close();
  std::ofstream(dir.file("blank-first")) << "\nsecret\n";
  struct Case {
    const char* name;
    std::string args;
    const char* says;
  } cases[] = {
      {"empty file", "--token-file '" + dir.file("empty") + "'", "holds no token"},
      {"empty first line", "--token-file '" + dir.file("blank-first") + "'", "holds no token"},
      {"missing file", "--token-file '" + dir.file("none") + "'", "cannot read the token file"},
      {"empty --token", "--token ''", "--token is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The office directory is never reached: the token is refused first.
    const Outcome r = run_tavweb(dir, c.args + " '" + dir.file("no-office") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
