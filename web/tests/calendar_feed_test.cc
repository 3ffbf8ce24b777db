// The calendar feed read back by Python's icalendar package, a reader independent of libical
// that wrote it: the expected events with their all-day and floating times, texts with the
// characters iCalendar escapes and names long enough to be folded, in UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/files.h"
#include "ui/cp437.h"
#include "web/tests/web_test_office.h"

namespace tav::web {
namespace {

using nlohmann::json;
using storage::make_time;
using storage::testing::ScratchDir;
using testing::RunningBoard;
using testing::test_today;

const char kPython[] = "/usr/bin/python3";

bool python_icalendar() {
  std::string cmd = std::string(kPython) + " -c 'import icalendar' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// The feed's events as the independent reader sees them, by UID; "" holds the calendar itself.
std::map<std::string, json> read_feed(const ScratchDir& dir, const std::string& ics) {
  const std::string in = dir.file("feed.ics"), out = dir.file("feed.json");
  std::ofstream(in, std::ios::binary) << ics;
  std::string cmd = std::string(kPython) + " '" TAV_WEB_TESTS_DIR "/ics_events.py' <'" + in + "' >'" + out + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "the reader refused the feed";
  std::map<std::string, json> events;
  std::ifstream lines(out);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    json j = json::parse(line);
    events[first ? std::string() : j["uid"].get<std::string>()] = j;
    first = false;
  }
  return events;
}

class CalendarFeed : public ::testing::Test {
 protected:
  CalendarFeed() : clock(test_today(), make_time(12, 0)) {
    // The feed's stamp is UTC; the office's clock reads local time.
    setenv("TZ", "UTC", 1);
    tzset();
    testing::make_sample_office(dir.path(), clock);
    storage::Engine e(storage::posix_io(), clock);
    data::OfficeFiles o(e, dir.path());
    o.STF.SHARE();
    o.STF.CLEAR();
    o.STF.NICKNAME = "ZOE";
    o.STF.FULL_NAME = ui::utf8_to_cp437("Zoë Brontë-Müller Åkesson");
    o.STF.HOURS_FROM = make_time(8, 0);
    o.STF.ADD();
    EXPECT_EQ(e.error_code(), 0);
    o.SGN.SHARE();
    o.SGN.CLEAR();
    o.SGN.PERSON = "ZOE";
    o.SGN.OUT_DATE = test_today();
    o.SGN.OUT_TIME = make_time(10, 30);
    o.SGN.REASON = "Trip; Paris, Lyon \\ back";
    o.SGN.DUE_DATE = test_today() + 3;
    o.SGN.DUE_TIME = 0;  // due back that day, no time given
    o.SGN.ADD();
    EXPECT_EQ(e.error_code(), 0);
  }
  ScratchDir dir;
  storage::FakeClock clock;
};

TEST_F(CalendarFeed, AnIndependentReaderFindsTheAbsencesHolidaysAndSignOuts) {
  if (!python_icalendar()) GTEST_SKIP() << "python3-icalendar is not installed (scripts/deps.sh --test)";
  WebOptions opt;
  opt.dir = dir.path();
  RunningBoard b(opt, storage::posix_io(), clock);
  auto r = b.client().Get("/calendar.ics");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/calendar; charset=utf-8");
  const std::string& ics = r->body;

  // Lines end in CR LF and none is longer than 75 octets: longer ones were folded.
  size_t longest = 0, folded = 0;
  for (size_t at = 0; at < ics.size();) {
    size_t end = ics.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF at the end of the feed";
    longest = std::max(longest, end - at);
    if (ics[at] == ' ') ++folded;
    at = end + 2;
  }
  EXPECT_LE(longest, 75u);
  EXPECT_GT(folded, 0u);

  auto ev = read_feed(dir, ics);
  EXPECT_EQ(ev[""]["calendar"], "Tavelin: Tavelin Demo Office");
  int holidays = 0, absences = 0, signouts = 0;
  for (const auto& [uid, e] : ev) {
    if (uid.rfind("holiday-", 0) == 0) ++holidays;
    if (uid.rfind("absence-", 0) == 0) ++absences;
    if (uid.rfind("signout-", 0) == 0) ++signouts;
    if (!uid.empty()) {
      EXPECT_EQ(e["stamp"], "2025-03-14T12:00:00+00:00") << uid;
    }
  }
  EXPECT_EQ(holidays, 8);
  EXPECT_EQ(absences, 6);
  EXPECT_EQ(signouts, 6);  // the demo office's five on today's board, and ZOE

  const json christmas = ev["holiday-20251225@tavelin"];
  EXPECT_EQ(christmas["summary"], "Christmas Day");
  EXPECT_EQ(christmas["start"]["value"], "2025-12-25");
  EXPECT_EQ(christmas["end"]["value"], "2025-12-26");  // all day: the end is the day after

  // ANN is away from two days ago to four days ahead, inclusive.
  const json ann = ev["absence-ANN-20250312@tavelin"];
  EXPECT_EQ(ann["summary"], "Ann Lindqvist (ANN): Vacation");
  EXPECT_EQ(ann["start"]["value"], "2025-03-12");
  EXPECT_EQ(ann["end"]["value"], "2025-03-19");

  // Sign-outs keep the office's clock times, as floating times.
  const json* carol = nullptr;
  const json* zoe = nullptr;
  for (const auto& [uid, e] : ev) {
    if (e.contains("summary") && e["summary"] == "Carol Mendes (CAROL) out: Dentist") carol = &e;
    if (uid.rfind("signout-", 0) == 0 && uid.find("20250314T1030") != std::string::npos) zoe = &e;
  }
  ASSERT_NE(carol, nullptr);
  EXPECT_EQ((*carol)["start"], json::parse(R"({"value":"2025-03-14T09:05:00","floating":true})"));
  EXPECT_EQ((*carol)["end"], json::parse(R"({"value":"2025-03-14T11:00:00","floating":true})"));
  ASSERT_NE(zoe, nullptr);
  EXPECT_EQ((*zoe)["summary"], "Zoë Brontë-Müller Åkesson (ZOE) out: Trip; Paris, Lyon \\ back");
  EXPECT_EQ((*zoe)["categories"], json::array({"Signed out"}));
  EXPECT_EQ((*zoe)["start"]["value"], "2025-03-14T10:30:00");
  EXPECT_EQ((*zoe)["end"]["value"], "2025-03-18T00:00:00");  // the due day, whole
}

}  // namespace
}  // namespace tav::web
