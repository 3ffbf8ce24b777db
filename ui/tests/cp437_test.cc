/*
 * Checks the code page 437 conversions. It compares fixed byte-to-Unicode samples, checks that
 * bytes 1..255 give distinct characters that convert back, checks which Unicode characters have
 * look-alikes or none, and checks the UTF-8 string forms in both directions.
 */
#include "ui/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tav::ui {
namespace {

TEST(Cp437, PicturesAndBoxCharacters) {
  struct Case {
    uint8_t byte;
    char32_t ch;
  };
  // Byte 0 shows as a blank, the same as 0x20; the control bytes show as pictures.
  for (auto [byte, ch] : {Case{0x00, U' '}, Case{0x20, U' '}, Case{0x01, U'☺'}, Case{0x10, U'►'},
                          Case{0x11, U'◄'}, Case{0x18, U'↑'}, Case{0x19, U'↓'}, Case{0x7F, U'⌂'},
                          Case{0xC9, U'╔'}, Case{0xCD, U'═'}, Case{0xBB, U'╗'}, Case{0xBA, U'║'},
                          Case{0xC8, U'╚'}, Case{0xBC, U'╝'}, Case{0xC4, U'─'}, Case{0xC7, U'╟'},
                          Case{0xB6, U'╢'}, Case{0xF9, U'∙'}, Case{0xFA, U'·'}, Case{0xDB, U'█'},
                          Case{0x82, U'é'}, Case{0xE1, U'ß'}, Case{0x9C, U'£'}, Case{'A', U'A'}}) {
    EXPECT_EQ(uint32_t(cp437_to_unicode(byte)), uint32_t(ch)) << int(byte);
  }
}

TEST(Cp437, EveryByteRoundTripsExceptTheBlankAtZero) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shares its character with 0x20, and that character converts back to
  // 0x20, as the last check shows.
  for (int b = 1; b < 256; ++b) {
    char32_t ch = cp437_to_unicode(static_cast<uint8_t>(b));
    // insert().second is false on a repeat, which would mean two bytes show as the same character.
    EXPECT_TRUE(seen.insert(ch).second) << "two bytes show as U+" << std::hex << uint32_t(ch);
    // ASSERT stops the loop before the optional is dereferenced on the next line.
    ASSERT_TRUE(unicode_to_cp437(ch).has_value()) << b;
    EXPECT_EQ(*unicode_to_cp437(ch), b);
  }
  EXPECT_EQ(*unicode_to_cp437(U' '), 0x20);
}

TEST(Cp437, LookAlikesAndMissingCharacters) {
  // A character outside the page can convert to the byte of a look-alike.
  EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);
  EXPECT_EQ(unicode_to_cp437(U'μ'), 0xE6);
  EXPECT_FALSE(unicode_to_cp437(U'€').has_value());
  EXPECT_FALSE(unicode_to_cp437(U'中').has_value());
}

TEST(Cp437, Utf8Conversions) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB x\x10"), "╔═╗ x►");
  EXPECT_EQ(utf8_to_cp437("╔═╗ é€\r\n"), "\xC9\xCD\xBB \x82?\r\n");
  EXPECT_EQ(utf8_to_cp437("a\xFF" "b\xE2\x95"), "a?b??");  // malformed and cut-off input
  std::string s;
  append_utf8(s, U'😀');
  EXPECT_EQ(s, "\xF0\x9F\x98\x80");
  // Each byte from 0x20 up survives a trip to UTF-8 and back unchanged.
  for (int b = 0x20; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), one) << b;
  }
}

}  // namespace
}  // namespace tav::ui
