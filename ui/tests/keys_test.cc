/*
 * Checks that key_name and key_from_name invert each other for special, function, Alt and plain
 * keys, and that unknown names give kNoKey.
 */
#include "ui/keys.h"

#include <gtest/gtest.h>

namespace tav::ui {
namespace {

TEST(KeyNames, RoundTrip) {
  for (int key : {int(kEnter), int(kCtrlEnter), int(kCtrlPgUp), int(kShiftTab), function_key(1),
                  function_key(12), alt_key('x'), int('a'), int(' '), int('7')}) {
    EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
  }
  EXPECT_EQ(key_name(alt_key('x')), "Alt+X");
  EXPECT_EQ(key_from_name("F13"), kNoKey);
  EXPECT_EQ(key_from_name("Bogus"), kNoKey);
}

}  // namespace
}  // namespace tav::ui
