// libFuzzer entry point: see fuzz_bodies.h.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One scratch directory per fuzzing process, made on the first input.
  static const tav::fuzz::FuzzDir dir((std::filesystem::temp_directory_path() /
                                       ("tavfuzz-check-" + std::to_string(::getpid())))
                                          .string());
  tav::fuzz::fuzz_check(dir, data, size);
  return 0;
}
