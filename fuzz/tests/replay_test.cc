// Every committed corpus file and every input that once crashed a fuzz target (fuzz/regressions/
// TARGET/...) runs through its target's body in the ordinary test suite, under the sanitizers
// of the ASan build, so a fixed crash stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fuzz/fuzz_bodies.h"
#include "fuzz/typed_input.h"
#include "storage/tests/scratch_dir.h"

namespace tav::fuzz {
namespace {

namespace fs = std::filesystem;

TEST(FuzzReplay, CorpusAndPastCrashesRunCleanly) {
  using Body = void (*)(const FuzzDir&, const uint8_t*, size_t);
  const std::map<std::string, Body> bodies = {{"fuzz_data_file", fuzz_data_file},
                                              {"fuzz_key_file", fuzz_key_file},
                                              {"fuzz_memo_file", fuzz_memo_file},
                                              {"fuzz_check", fuzz_check},
                                              {"fuzz_typed_input", [](const FuzzDir&, const uint8_t* data, size_t size) {
                                                 fuzz_typed_input(data, size);
                                               }}};
  storage::testing::ScratchDir scratch;
  FuzzDir dir(scratch.path());
  int inputs = 0;
  for (const char* root : {"corpus", "regressions"}) {
    fs::path base = fs::path(TAV_FUZZ_SOURCE_DIR) / root;
    if (!fs::exists(base)) continue;
    for (const auto& [target, body] : bodies) {
      if (!fs::exists(base / target)) continue;
      for (const auto& entry : fs::directory_iterator(base / target)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        body(dir, bytes.data(), bytes.size());
        ++inputs;
      }
    }
  }
  EXPECT_GE(inputs, 13);  // the seed corpus at least
}

}  // namespace
}  // namespace tav::fuzz
