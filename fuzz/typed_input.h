// What the typed-input fuzz target does with its input: the bytes are what an operator left in
// a field, read by every parser of typed values (dates, times, telephone numbers, numbers) and by
// the screen services' reading of every display format into every kind of variable. Nothing may
// throw or crash, and a date or time that is read must show again as a value that reads back
// the same.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav::fuzz {

void fuzz_typed_input(const uint8_t* data, size_t size);

}  // namespace tav::fuzz
