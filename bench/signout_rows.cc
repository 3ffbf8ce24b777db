/*
 * Builds the deterministic sign-out rows and their fixed-width record images. make_row hashes the
 * row number once with mix and slices separate bit ranges of that 64-bit hash into the fields, and
 * to_record lays a row out at fixed offsets through put_string and put_long. Rng runs the same
 * mixing steps over a state advanced by a constant on each call, so a benchmark can draw row
 * numbers reproducibly from its seed.
 */
#include "bench/signout_rows.h"

#include <cstring>

namespace tav::bench {

namespace {

const char* const kNicknames[] = {
    "ALICE", "BOB",   "CAROL", "DAVE",    "ERIN",  "FRANK",  "GRACE", "HEIDI",
    "IVAN",  "JUDY",  "KARL",  "LAURA",   "MIKE",  "NINA",   "OSCAR", "PEGGY",
    "QUINN", "RUPERT", "SYBIL", "TRENT",  "URSULA", "VICTOR", "WALTER", "XENA",
    "YVES",  "ZOE",   "anna",  "benedikt", "clara", "dominik"};
const char* const kReasons[] = {"V  Vacation", "S  Sick leave", "M  Meeting downtown",
                                "L  Lunch", "T  Training course", "Dentist",
                                "C  Client visit - Harbour St."};

// Blank-fills the whole field, then copies at most width bytes, so a longer string is cut off, a
// shorter one is padded with spaces, and no terminator is written.
void put_string(uint8_t* out, const std::string& s, size_t width) {
  std::memset(out, ' ', width);
  std::memcpy(out, s.data(), s.size() < width ? s.size() : width);
}

// Writes the low byte first whatever the host's byte order; a negative value goes in as its
// two's-complement bits.
void put_long(uint8_t* out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

// Stateless form of Rng::next: mix(i) equals the first value an Rng seeded with i returns.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

uint64_t Rng::next() {
  state_ += 0x9e3779b97f4a7c15ULL;
  uint64_t x = state_;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

SignoutRow make_row(uint64_t i) {
  uint64_t h = mix(i);
  SignoutRow r;
  // Each field takes its own bit range of h, so the fields vary independently of one another: the
  // person comes from h modulo the 30 names, the date from bits 8 upward.
  r.person = kNicknames[h % (sizeof kNicknames / sizeof kNicknames[0])];
  r.out_date = 72000 + static_cast<int32_t>((h >> 8) % 3650);  // about ten years from 1997
  r.out_time = 1 + static_cast<int32_t>((h >> 20) % 8640000);
  r.reason = kReasons[(h >> 44) % (sizeof kReasons / sizeof kReasons[0])];
  // The due date is zero to two days after the out date; the due time is drawn separately and can
  // fall before the out time on the same day.
  r.due_date = r.out_date + static_cast<int32_t>((h >> 50) % 3);
  r.due_time = 1 + static_cast<int32_t>((h >> 24) % 8640000);
  // Bits 60 and 61 of h are both zero in about one row in four; only those rows are back, at their
  // due date and time. The since fields always stay zero.
  if ((h >> 60) % 4 == 0) {
    r.return_date = r.due_date;
    r.return_time = r.due_time;
  }
  return r;
}

// out needs 72 bytes: 10 + 4 + 4 + 30 + 6 × 4.
void to_record(const SignoutRow& row, uint8_t* out) {
  put_string(out + 0, row.person, 10);
  put_long(out + 10, row.out_date);
  put_long(out + 14, row.out_time);
  put_string(out + 18, row.reason, 30);
  put_long(out + 48, row.due_date);
  put_long(out + 52, row.due_time);
  put_long(out + 56, row.return_date);
  put_long(out + 60, row.return_time);
  put_long(out + 64, row.since_date);
  put_long(out + 68, row.since_time);
}

}  // namespace tav::bench
