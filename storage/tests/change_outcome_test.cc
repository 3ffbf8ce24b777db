// What a change reports when the disk fails part of the way: once the slot is written the change
// stands (the keys are rebuilt from the slots at once) and is reported as written; a failure
// before that is reported by its real name.
#include <gtest/gtest.h>

#include "storage/tests/faulty_io.h"
#include "storage/tests/scratch_dir.h"
#include "storage/tests/signout_fixture.h"
#include "tools/file_check.h"

namespace tav::storage::testing {
namespace {

class ChangeOutcome : public ::testing::Test {
 protected:
  ChangeOutcome() {
    file.create_for_installation();
    file.SHARE();
    for (uint32_t i = 1; i <= 60; ++i) {
      fill_signout(file, i);
      file.ADD();
    }
  }
  void expect_clean() {
    tools::CheckResult c = tools::check_file(posix_io(), dir.file("SGNTEST.DAT"));
    EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  }

  ScratchDir dir;
  FaultyIo io;
  FakeClock clock;
  Engine engine{io, clock};
  SignoutFile file{engine, dir.file("SGNTEST.DAT")};
};

// The writes of an ADD here: the header (marked), the slot, then each key's nodes and header,
// then the marker cleared.
TEST_F(ChangeOutcome, AKeyWriteRefusedAfterTheSlotStillCompletesTheChange) {
  for (Fault fault : {Fault::kEnospc, Fault::kEio}) {
    fill_signout(file, 1000 + static_cast<uint32_t>(fault));
    io.fail_call(3, fault, {IoCall::kPwrite});
    file.ADD();
    EXPECT_TRUE(io.fault_fired());
    EXPECT_EQ(engine.error_code(), 0) << engine.error_text();
    const int32_t added = file.POINTER();
    expect_clean();
    file.CLEAR();
    fill_signout(file, 1000 + static_cast<uint32_t>(fault));
    file.GET(file.PERSON_KEY);
    EXPECT_EQ(engine.error_code(), 0);
    EXPECT_EQ(file.POINTER(), added);
  }
}

TEST_F(ChangeOutcome, ARefusedSlotWriteIsReportedByItsName) {
  struct Case {
    Fault fault;
    const char* text;
  };
  for (const Case& c : {Case{Fault::kEnospc, "Disk full"}, Case{Fault::kEio, "I/O error"}}) {
    const int32_t before = file.RECORDS();
    fill_signout(file, 2000);
    io.fail_call(2, c.fault, {IoCall::kPwrite});
    try {
      file.ADD();
      ADD_FAILURE() << "the ADD did not stop";
    } catch (const EngineStop& stop) {
      EXPECT_EQ(stop.code(), kUnknownDosError);
      EXPECT_NE(std::string(stop.what()).find(c.text), std::string::npos) << stop.what();
    }
    EXPECT_EQ(engine.error_text(), c.text);
    // The next operation finds the change cut short and mends: the record is not there.
    EXPECT_EQ(file.RECORDS(), before);
    EXPECT_EQ(engine.error_text(), "");
    expect_clean();
  }
}

}  // namespace
}  // namespace tav::storage::testing
