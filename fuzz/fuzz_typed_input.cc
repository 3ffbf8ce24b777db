// libFuzzer entry point: see typed_input.h.
#include <cstddef>
#include <cstdint>

#include "fuzz/typed_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tav::fuzz::fuzz_typed_input(data, size);
  return 0;
}
