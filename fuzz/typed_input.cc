/*
 * Feeds the same text to the date, time, area-code and phone parsers, and then to ui::parse_value.
 * The parse_value step uses twelve display formats, two codecs (one with a clock and one without)
 * and five kinds of variable. check_date and check_time require a round trip: a nonzero value that
 * is read must be valid and must read back equal after formatting. Any broken rule goes through
 * fail, which prints the text and aborts so the fuzzer keeps the input.
 */
#include "fuzz/typed_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/clock.h"
#include "storage/date_time.h"
#include "ui/display_format.h"
#include "ui/storage_date_time_codec.h"
#include "ui/var.h"

namespace tav::fuzz {
namespace {

// The text is printed with an explicit length because the input need not end in a null byte.
[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "typed input: %s for \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

void check_date(std::string_view text, int year) {
  auto d = storage::parse_date(text, year);
  // An input that does not parse, or that gives zero, is not checked further.
  if (!d || *d == 0) return;
  if (!storage::is_valid_date(*d)) fail("an invalid day number was read", text);
  // The read-back uses the same year argument as the first parse and must give an identical
  // optional.
  if (storage::parse_date(storage::format_mmddyyyy(*d), year) != d) fail("a date does not read back", text);
}

void check_time(std::string_view text) {
  auto t = storage::parse_time(text);
  if (!t || *t == 0) return;
  if (!storage::is_valid_time(*t)) fail("an invalid time was read", text);
  if (storage::parse_time(storage::format_hhmm(*t)) != t) fail("a time does not read back", text);
}

}  // namespace

void fuzz_typed_input(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_date(text, 0);
  // Dates are read twice, with year 0 and with 2026, to cover both kinds of year argument.
  check_date(text, 2026);
  check_time(text);
  storage::parse_area_code(text);
  storage::parse_phone(text);

  // A fixed clock on June 15, 2026 makes the results of the codec with a clock the same on every
  // run.
  storage::FakeClock clock(storage::make_date(6, 15, 2026), 1);
  const ui::StorageDateTimeCodec plain, with_year(&clock);
  const ui::Format formats[] = {ui::fmt::text(10),      ui::fmt::upper(10),    ui::fmt::right_text(10),
                                ui::fmt::number(5),     ui::fmt::number(12, true), ui::fmt::mmddyy(),
                                ui::fmt::mmddyyyy(),    ui::fmt::month_day_year(), ui::fmt::hhmm(),
                                ui::fmt::hhmm_ampm(),   ui::fmt::area_code(),  ui::fmt::phone()};
  for (const ui::Format& f : formats) {
    for (const ui::DateTimeCodec* codec : {static_cast<const ui::DateTimeCodec*>(&plain),
                                           static_cast<const ui::DateTimeCodec*>(&with_year)}) {
      // The numeric variables start at zero on each pass, so one format's result does not carry
      // into the next.
      int64_t wide = 0;
      int32_t long_value = 0;
      int16_t short_value = 0;
      uint8_t byte = 0;
      char chars[10];
      ui::parse_value(f, text, *ui::bind(wide), *codec);
      ui::parse_value(f, text, *ui::bind(long_value), *codec);
      ui::parse_value(f, text, *ui::bind(short_value), *codec);
      ui::parse_value(f, text, *ui::bind(byte), *codec);
      ui::parse_value(f, text, *ui::bind(chars), *codec);
      // What was read shows in the field's width again.
      if (ui::format_value(f, *ui::bind(long_value), *codec).size() != static_cast<size_t>(f.width)) {
        fail("a value does not show in its width", text);
      }
    }
  }
}

}  // namespace tav::fuzz
