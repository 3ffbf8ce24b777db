// The sign-out rows every benchmark works on: a deterministic stream of plausible SIGNOUT.DAT
// records (nicknames, dates and times spread over a few years, reasons), the same for the engine,
// SQLite and the floor, so that all sides do the same work on the same data.
#pragma once

#include <cstdint>
#include <string>

namespace tav::bench {

constexpr int kSignoutRecordLength = 72;  // record data; the slot adds 5 bytes

struct SignoutRow {
  std::string person;  // at most 10 characters
  int32_t out_date = 0, out_time = 0;
  std::string reason;  // at most 30 characters
  int32_t due_date = 0, due_time = 0;
  int32_t return_date = 0, return_time = 0;
  int32_t since_date = 0, since_time = 0;
};

// Row number i (any value) of the stream; the same i always gives the same row.
SignoutRow make_row(uint64_t i);

// The 72-byte record image: blank-padded strings and little-endian LONGs at the file's offsets.
void to_record(const SignoutRow& row, uint8_t* out);

// A small, fast pseudo-random generator (splitmix64) for choosing rows in benchmark loops.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next();
  uint64_t below(uint64_t n) { return next() % n; }  // n > 0

 private:
  uint64_t state_;
};

}  // namespace tav::bench
