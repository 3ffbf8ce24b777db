/*
 * Checks the engine's error register. Codes map to fixed texts, and errno values map to DOS error
 * numbers. The retry limit given in seconds is held in tenths, and stop reports through the
 * handler before throwing EngineStop.
 */
#include "storage/engine.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tav::storage {
namespace {

TEST(ErrorTable, TextsOfCodes) {
  EXPECT_STREQ(error_text(0), "");
  EXPECT_STREQ(error_text(35), "RECORD NOT FOUND");
  // A code with no text gives an empty string, and a code outside the table gives UNKNOWN ERROR.
  EXPECT_STREQ(error_text(28), "");
  EXPECT_STREQ(error_text(72), "RUN TIME HALT");
  EXPECT_STREQ(error_text(73), "UNKNOWN ERROR");
  EXPECT_STREQ(error_text(-1), "UNKNOWN ERROR");
}

TEST(ErrorTable, ErrnoMapsToDosNumbers) {
  EXPECT_EQ(dos_error_from_errno(ENOENT), 2);
  EXPECT_EQ(dos_error_from_errno(EACCES), 5);
  EXPECT_EQ(dos_error_from_errno(EAGAIN), 64);
}

TEST(Engine, RegisterAndRetryLimit) {
  FakeClock clock;
  Engine e(posix_io(), clock);
  EXPECT_EQ(e.error_text(), "");
  e.set_error(40);
  EXPECT_EQ(e.error_text(), "CREATES DUPLICATE KEY");
  e.set_program_error("No user name");
  EXPECT_EQ(e.error_code(), 999);
  EXPECT_EQ(e.error_text(), "No user name");
  // 60 seconds becomes 600 tenths. Zero is raised to 1, and nullopt stores 0.
  e.set_retry_limit(60);
  EXPECT_EQ(e.retry_limit_tenths(), 600);
  e.set_retry_limit(0);
  EXPECT_EQ(e.retry_limit_tenths(), 1);
  e.set_retry_limit(std::nullopt);
  EXPECT_EQ(e.retry_limit_tenths(), 0);
}

TEST(Engine, StopCallsHandlerThenThrows) {
  FakeClock clock;
  Engine e(posix_io(), clock);
  std::string seen;
  // The message is the path, a space, a colon and the code.
  e.set_stop_handler([&](const std::string& path, int code) { seen = stop_message(path, code); });
  EXPECT_THROW(e.stop("/x/SIGNOUT.DAT", 36), EngineStop);
  EXPECT_EQ(seen, "/x/SIGNOUT.DAT :36");
}

}  // namespace
}  // namespace tav::storage
