// The web board beside the stations of an office: it writes nothing, a record held by a
// station does not stop it, and a sign-out file that another process keeps changing is always
// read whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "data/files.h"
#include "web/tests/web_test_office.h"

namespace tav::web {
namespace {

using nlohmann::json;
using storage::make_time;
using storage::testing::ScratchDir;
using testing::RunningBoard;
using testing::test_today;

std::map<std::string, std::string> office_bytes(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    m[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return m;
}

class WebSharing : public ::testing::Test {
 protected:
  WebSharing() : clock(test_today(), make_time(12, 0)) { testing::make_sample_office(dir.path(), clock); }
  ScratchDir dir;
  storage::FakeClock clock;
};

TEST_F(WebSharing, ServingTheOfficeChangesNoByteOfItsFiles) {
  const auto before = office_bytes(dir.path());
  WebOptions opt;
  opt.dir = dir.path();
  opt.refresh_ms = 0;  // every request reads the files
  RunningBoard b(opt, storage::posix_io(), clock);
  auto c = b.client();
  for (const char* path : {"/", "/?all=1", "/live", "/api/out", "/api/staff", "/calendar.ics"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << path;
  }
  EXPECT_EQ(office_bytes(dir.path()), before);
}

TEST_F(WebSharing, ARecordHeldByAStationIsStillShown) {
  storage::Engine station(storage::posix_io(), clock);
  data::SignoutFile SGN(station);
  SGN.set_name(data::office_path(dir.path(), "SIGNOUT.DAT"));
  SGN.SHARE();
  SGN.CLEAR();
  SGN.PERSON = "CAROL";
  SGN.OUT_DATE = test_today();
  SGN.OUT_TIME = make_time(9, 5);
  SGN.GET(SGN.PERSON_KEY);
  ASSERT_EQ(station.error_code(), 0);
  SGN.HOLD();
  SGN.GET(SGN.POINTER());  // held, as a form holds it while saving
  ASSERT_EQ(station.error_code(), 0);
  ASSERT_NE(SGN.held_record(), 0u);

  WebOptions opt;
  opt.dir = dir.path();
  RunningBoard b(opt, storage::posix_io(), clock);
  auto r = b.client().Get("/api/out");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("\"person\":\"CAROL\""), std::string::npos);
  EXPECT_NE(SGN.held_record(), 0u);  // and the station keeps its hold
}

// Another process adds, rewrites and deletes one person's sign-out, over and over, each round
// writing a reason and a due time that belong together. Every answer of the web board meanwhile
// is whole: the demo office's entries are all there, the changing entry at most once, with its
// reason and due time from the same round.
TEST_F(WebSharing, ASignOutFileAnotherProcessIsWritingIsAlwaysReadWhole) {
  int to_writer[2], from_writer[2];
  ASSERT_EQ(::pipe(to_writer), 0);
  ASSERT_EQ(::pipe(from_writer), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(to_writer[1]);
    ::close(from_writer[0]);
    storage::FakeClock wclock(test_today(), make_time(12, 0));
    storage::Engine e(storage::posix_io(), wclock);
    e.set_stop_handler([](const std::string&, int) { ::_exit(4); });
    data::SignoutFile SGN(e);
    SGN.set_name(data::office_path(dir.path(), "SIGNOUT.DAT"));
    SGN.SHARE();
    if (e.error_code() != 0) ::_exit(5);
    int round = 0;
    // Rounds until the reader has seen enough and says stop.
    for (pollfd stop{to_writer[0], POLLIN, 0}; ::poll(&stop, 1, 0) == 0;) {
      ++round;
      SGN.CLEAR();
      SGN.PERSON = "WRITER";
      SGN.OUT_DATE = test_today();
      SGN.OUT_TIME = make_time(11, round % 60);
      SGN.REASON = "Round " + std::to_string(round);
      SGN.DUE_DATE = test_today() + 1;
      SGN.DUE_TIME = make_time(round % 24, round % 60);
      SGN.ADD();
      if (e.error_code() != 0) ::_exit(6);
      SGN.REASON = "Round " + std::to_string(round + 1000);
      SGN.DUE_TIME = make_time((round + 1000) % 24, (round + 1000) % 60);
      SGN.PUT();
      if (e.error_code() != 0) ::_exit(7);
      if (round % 3 != 0 || round > 300) {
        SGN.DELETE();
        if (e.error_code() != 0) ::_exit(8);
      }
    }
    if (::write(from_writer[1], &round, sizeof round) != sizeof round) ::_exit(9);
    ::_exit(0);
  }
  ::close(to_writer[0]);
  ::close(from_writer[1]);

  WebOptions opt;
  opt.dir = dir.path();
  opt.refresh_ms = 0;
  RunningBoard b(opt, storage::posix_io(), clock);
  auto c = b.client();
  auto check = [&](const json& j) {
    int sample = 0;
    for (const auto& e : j["out"]) {
      if (e["person"] != "WRITER") {
        ++sample;
        continue;
      }
      const std::string reason = e["reason"];
      ASSERT_EQ(reason.rfind("Round ", 0), 0u) << reason;
      const int n = std::stoi(reason.substr(6));
      char due[8];
      std::snprintf(due, sizeof due, "%02d:%02d", n % 24, n % 60);
      EXPECT_EQ(e["due_time"], due) << "reason and due time of different rounds";
    }
    EXPECT_EQ(sample, 5);
  };
  for (int answers = 0; answers < 200; ++answers) {
    auto r = c.Get("/api/out");
    ASSERT_TRUE(r) << httplib::to_string(r.error()) << " after " << answers;
    ASSERT_EQ(r->status, 200);
    check(json::parse(r->body));
  }
  ASSERT_EQ(::write(to_writer[1], "s", 1), 1);
  int rounds = 0;
  ASSERT_EQ(::read(from_writer[0], &rounds, sizeof rounds), static_cast<ssize_t>(sizeof rounds));
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ::close(to_writer[1]);
  ::close(from_writer[0]);

  // Every third of the first 300 rounds leaves its entry behind.
  auto r = c.Get("/api/out");
  ASSERT_TRUE(r);
  json last = json::parse(r->body);
  check(last);
  EXPECT_EQ(last["out"].size(), 5u + static_cast<size_t>(std::min(rounds, 300) / 3));
}

}  // namespace
}  // namespace tav::web
