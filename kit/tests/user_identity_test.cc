// Who the user is: SNAME before the command tail, the tail from its first letter, 10 characters.
#include "kit/user_identity.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

struct Case {
  const char* what;
  const char* sname;
  const char* tail;
  const char* user;
};

TEST(UserIdentity, Rules) {
  const Case cases[] = {
      {"SNAME wins over the command tail", "JANE", "bob", "JANE"},
      {"SNAME loses its trailing blanks", "JANE   ", "", "JANE"},
      {"blank SNAME falls back to the tail", "   ", "bob", "bob"},
      {"the tail from its first letter, later blanks and digits kept", "", "  /3 jo smith", "jo smith"},
      {"the tail loses its trailing blanks", "", " jo   ", "jo"},
      {"a long nickname is cut to 10", "", "Maximilianus", "Maximilian"},
      {"a long SNAME is cut to 10", "Bartholomew", "", "Bartholome"},
      {"a cut that ends in a blank leaves no blank", "", "abcdefghi jk", "abcdefghi"},
      {"digits only: no name", "", "  1234 /5", ""},
      {"nothing at all: no name", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(identify_user(c.sname, c.tail), c.user) << c.what;
  }
}

}  // namespace
}  // namespace tav

namespace tav {
namespace {

TEST(UserIdentity, NicknamesCompareIgnoringCaseAndTrailingBlanks) {
  EXPECT_TRUE(same_nickname("jane", "JANE      "));
  EXPECT_TRUE(same_nickname("Mary-Ann", "MARY-ANN"));
  EXPECT_FALSE(same_nickname("JANE", "JANET"));
  EXPECT_FALSE(same_nickname(" JANE", "JANE"));
  // Only a to z change case: other bytes must match as they are.
  EXPECT_FALSE(same_nickname("\x82t\x82", "\x90T\x90"));
}

}  // namespace
}  // namespace tav
