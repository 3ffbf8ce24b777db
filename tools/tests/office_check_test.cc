// A new office and a demo office, as tavsetup makes them, pass tavdb's full check.
#include <gtest/gtest.h>

#include <sstream>

#include "data/office_setup.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/tests/scratch_dir.h"
#include "tools/tavdb.h"

namespace tav::tools {
namespace {

// Builds both an empty new office and a sample office in fresh scratch directories, with a fixed
// clock. Then cmd_check on the whole directory must return 0.
TEST(OfficeCheck, TavsetupOfficesPassTheFullCheck) {
  for (bool sample : {false, true}) {
    storage::testing::ScratchDir dir;
    storage::FakeClock clock(storage::make_date(3, 14, 2026), storage::make_time(10, 30));
    storage::Engine engine(storage::posix_io(), clock);
    std::ostringstream err;
    data::SetupRequest request;
    request.dir = dir.path();
    request.sample = sample;
    if (sample) request.user = "tester";
    ASSERT_EQ(data::make_office(engine, request, err), 0) << err.str();

    std::ostringstream out, check_err;
    EXPECT_EQ(cmd_check({dir.path()}, out, check_err, engine), 0)
        << (sample ? "sample office\n" : "new office\n") << out.str() << check_err.str();
    // The summary counts every data file make_office wrote, eight in either kind of office.
    EXPECT_NE(out.str().find("no problems in 8 file(s)"), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace tav::tools
