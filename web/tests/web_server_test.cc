// The web board through the HTTP library's client, on the demo office that tavsetup --sample
// makes: every endpoint, the overdue mark against the injected clock, escaping, the token,
// bad requests, an office that cannot be read, and the cache that keeps the files' load low.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "data/files.h"
#include "data/office_files.h"
#include "ui/cp437.h"
#include "web/tests/web_test_office.h"

namespace tav::web {
namespace {

using nlohmann::json;
using storage::make_time;
using storage::testing::ScratchDir;
using testing::RunningBoard;
using testing::test_today;

// Counts the opens of the sign-out file, to see how often the office is read.
class CountingIo final : public storage::FileIo {
 public:
  // The length check comes before compare, which would throw on a path shorter than 11 characters.
  // Only paths ending in SIGNOUT.DAT are counted.
  int open(const std::string& path, int flags, int mode) override {
    if (path.size() >= 11 && path.compare(path.size() - 11, 11, "SIGNOUT.DAT") == 0) ++signout_opens;
    return inner.open(path, flags, mode);
  }
  // Every other call goes straight to the POSIX io, so the board behaves as it would on real
  // files.
  int close(int fd) override { return inner.close(fd); }
  ssize_t pread(int fd, void* b, size_t n, off_t o) override { return inner.pread(fd, b, n, o); }
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override { return inner.pwrite(fd, b, n, o); }
  int lock(int fd, off_t s, off_t l, storage::LockKind k, bool w) override { return inner.lock(fd, s, l, k, w); }
  int unlock(int fd, off_t s, off_t l) override { return inner.unlock(fd, s, l); }
  int truncate(int fd, off_t l) override { return inner.truncate(fd, l); }
  int unlink(const std::string& p) override { return inner.unlink(p); }
  off_t size(int fd) override { return inner.size(fd); }
  storage::FileIo& inner = storage::posix_io();
  // Atomic because the board may open files on its own threads while the test thread reads the
  // count.
  std::atomic<int> signout_opens{0};
};

class WebBoardTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh demo office in a scratch directory, with the fake clock at 12:00
  // on test_today.
  WebBoardTest() : clock(test_today(), make_time(12, 0)) { testing::make_sample_office(dir.path(), clock); }

  // opt.dir is always overwritten with the fixture's directory. Each call replaces any earlier
  // board, and the board uses the counting io and the shared clock.
  RunningBoard& serve(WebOptions opt = {}) {
    opt.dir = dir.path();
    board = std::make_unique<RunningBoard>(opt, io, clock);
    return *board;
  }
  // The next request reads the office again.
  void later(int32_t time) {
    clock.set_time_of_day(time);
    // Moving the clock a minute on takes it past the default refresh time, as
    // ManyRequestsWithinTheRefreshTimeReadTheOfficeOnce relies on, so the board's cached look at
    // the office expires.
    clock.advance_ms(60'000);
  }
  httplib::Result get(const std::string& path, const httplib::Headers& h = {}) {
    // A new client for each request, so no connection is reused between calls.
    auto c = board->client();
    return c.Get(path.c_str(), h);
  }
  json get_json(const std::string& path) {
    auto r = get(path);
    EXPECT_TRUE(r);
    // On a failed request the failure is recorded and null is returned, so the calling test runs
    // on and reports its own mismatches.
    if (!r) return json();
    EXPECT_EQ(r->status, 200) << path;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    return json::parse(r->body);
  }
  // A sign-out added by another station of the office.
  void sign_out(const std::string& person_utf8, int32_t out_date, int32_t out_time, const std::string& reason_utf8,
                int32_t due_date, int32_t due_time) {
    // A separate engine on plain posix_io acts like another station, and its opens do not touch
    // the board's counter.
    storage::Engine e(storage::posix_io(), clock);
    data::SignoutFile SGN(e);
    SGN.set_name(data::office_path(dir.path(), "SIGNOUT.DAT"));
    SGN.SHARE();
    ASSERT_EQ(e.error_code(), 0);
    SGN.CLEAR();
    // Text is converted to CP437, the form the office files hold, and the board's answers are
    // expected back in UTF-8.
    SGN.PERSON = ui::utf8_to_cp437(person_utf8);
    SGN.OUT_DATE = out_date;
    SGN.OUT_TIME = out_time;
    SGN.REASON = ui::utf8_to_cp437(reason_utf8);
    SGN.DUE_DATE = due_date;
    SGN.DUE_TIME = due_time;
    SGN.ADD();
    ASSERT_EQ(e.error_code(), 0);
  }

  ScratchDir dir;
  storage::FakeClock clock;
  CountingIo io;
  std::unique_ptr<RunningBoard> board;
};

std::vector<std::string> people(const json& out) {
  std::vector<std::string> v;
  for (const auto& e : out) v.push_back(e["person"]);
  return v;
}

TEST_F(WebBoardTest, ApiOutListsTheDaysBoardInBoardOrderWithOverdueEntriesMarked) {
  serve();
  json j = get_json("/api/out");
  EXPECT_EQ(j["office"], "Tavelin Demo Office");
  EXPECT_EQ(j["date"], "2025-03-14");
  EXPECT_EQ(j["time"], "12:00");
  // Yesterday's entries first, by out date and time; IRIS is back and is not listed.
  EXPECT_EQ(people(j["out"]), (std::vector<std::string>{"ERIN", "FRANK", "DAVE", "CAROL", "HENRY"}));
  std::map<std::string, bool> overdue;
  for (const auto& e : j["out"]) overdue[e["person"]] = e["overdue"];
  EXPECT_EQ(overdue, (std::map<std::string, bool>{
                         {"ERIN", false},   // due in two days
                         {"FRANK", true},   // due at 06:00 today
                         {"DAVE", false},   // due tomorrow
                         {"CAROL", true},   // due at 11:00 today
                         {"HENRY", false},  // due at 12:00, that is now: not yet passed
                     }));
  // Index 3 is CAROL in the board order checked above. The whole object pins down every field name
  // and the ISO date and 24-hour time formats.
  EXPECT_EQ(j["out"][3], json::parse(R"({"person":"CAROL","name":"Carol Mendes","out_date":"2025-03-14",
      "out_time":"09:05","reason":"Dentist","due_date":"2025-03-14","due_time":"11:00","messages":false,
      "overdue":true})"));
}

TEST_F(WebBoardTest, OverdueFollowsTheClock) {
  serve();
  // CAROL is due at 11:00, so 10:59 is before it and 11:01 after it. A due time equal to now does
  // not count as overdue, as HENRY's case shows.
  later(make_time(10, 59));
  auto carol = [&] { return get_json("/api/out")["out"][3]; };
  EXPECT_EQ(carol()["person"], "CAROL");
  EXPECT_FALSE(carol()["overdue"]);
  later(make_time(11, 1));
  EXPECT_TRUE(carol()["overdue"]);
}

TEST_F(WebBoardTest, ApiStaffGivesEveryMemberInOrOut) {
  serve();
  json j = get_json("/api/staff");
  // The demo office has 12 staff, and every one is listed whether in or out.
  ASSERT_EQ(j["staff"].size(), 12u);
  EXPECT_EQ(j["staff"][0]["nickname"], "ANN");  // by nickname
  std::map<std::string, json> by;
  for (const auto& m : j["staff"]) by[m["nickname"]] = m;
  EXPECT_TRUE(by["BOB"]["in"]);
  EXPECT_FALSE(by["BOB"]["overdue"]);
  EXPECT_TRUE(by["BOB"]["out"].is_null());
  EXPECT_FALSE(by["CAROL"]["in"]);
  EXPECT_TRUE(by["CAROL"]["overdue"]);
  EXPECT_EQ(by["CAROL"]["out"]["reason"], "Dentist");
  EXPECT_EQ(by["CAROL"]["position"], "Receptionist");
  EXPECT_EQ(by["CAROL"]["hours_from"], "08:00");
  EXPECT_FALSE(by["DAVE"]["overdue"]);
  EXPECT_TRUE(by["IRIS"]["in"]);  // signed back in this morning
}

TEST_F(WebBoardTest, PageHasTheRowsEscapedWithTheMessageMarkAndEveryoneOnRequest) {
  // BOB has a message; his reason is built to break out of the HTML if it were not escaped.
  sign_out("BOB", test_today(), make_time(11, 30), "<b>\"x\" & 'y'</b>", test_today() + 1, make_time(9, 0));
  serve();
  auto r = get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string& page = r->body;
  // All five characters html_escape handles appear here, and each one must come back as its
  // entity.
  EXPECT_NE(page.find("&lt;b&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>\"x\""), std::string::npos);
  // CAROL's row exactly as out_row builds it: the overdue class, the full name as title, mm/dd/yy
  // dates with 12-hour times, and the overdue tag after the due time.
  EXPECT_NE(page.find("<tr class=\"out overdue\"><td class=\"person\" title=\"Carol Mendes\">CAROL</td>"
                      "<td class=\"since\">03/14/25 09:05AM</td><td class=\"reason\">Dentist</td>"
                      "<td class=\"due\">03/14/25 11:00AM <span class=\"tag\">overdue</span></td>"),
            std::string::npos);
  EXPECT_NE(page.find("title=\"has messages\">*</td>"), std::string::npos);  // BOB's row
  EXPECT_NE(page.find("<script src=\"/board.js\""), std::string::npos);
  EXPECT_EQ(page.find(">ANN<"), std::string::npos);  // in, so only on the whole list

  auto all = get("/?all=1");
  ASSERT_TRUE(all);
  EXPECT_NE(all->body.find("<tr class=\"in\"><td class=\"person\" title=\"Ann Lindqvist\">ANN</td>"), std::string::npos);
  // CAROL is out, so in the whole list she keeps her out row and gets no "in" row.
  EXPECT_EQ(all->body.find(">CAROL</td><td class=\"since\" colspan"), std::string::npos);  // out, not "in"

  for (const char* asset : {"/board.js", "/board.css"}) {
    auto a = get(asset);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200) << asset;
  }
}

TEST_F(WebBoardTest, LiveAnswersNotModifiedUntilTheBoardChanges) {
  serve();
  auto first = get("/live");
  ASSERT_TRUE(first);
  const std::string etag = first->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  // An If-None-Match equal to the current ETag must give 304 with an empty body, which the page
  // script treats as nothing changed.
  auto same = get("/live", {{"If-None-Match", etag}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);
  EXPECT_TRUE(same->body.empty());

  sign_out("GRACE", test_today(), make_time(11, 45), "Lunch", test_today(), make_time(13, 0));
  // Without moving the clock on, the cached board would be served and the ETag would not change.
  later(make_time(12, 0));
  auto changed = get("/live", {{"If-None-Match", etag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_NE(changed->body.find(">GRACE</td>"), std::string::npos);
  EXPECT_NE(changed->get_header_value("ETag"), etag);
}

TEST_F(WebBoardTest, BadRequestsGetClientErrorsAndTheServerCarriesOn) {
  serve();
  auto c = board->client();
  struct Case {
    std::function<httplib::Result()> send;
    int status;
    const char* what;
  } cases[] = {
      {[&] { return c.Post("/api/out", "x", "text/plain"); }, 405, "POST"},
      {[&] { return c.Put("/", "x", "text/plain"); }, 405, "PUT"},
      {[&] { return c.Delete("/api/staff"); }, 405, "DELETE"},
      {[&] { return c.Get("/?all=yes"); }, 400, "all neither 0 nor 1"},
      {[&] { return c.Get("/live?all=1&all=0"); }, 400, "all twice"},
      {[&] { return c.Get("/api/nothing"); }, 404, "unknown path"},
      {[&] { return c.Get("/../SIGNOUT.DAT"); }, 404, "a path out of the site"},
      {[&] { return c.Get(("/?" + std::string(20000, 'a')).c_str()); }, 414, "a very long address"},
  };
  for (auto& cs : cases) {
    auto r = cs.send();
    ASSERT_TRUE(r) << cs.what;
    EXPECT_EQ(r->status, cs.status) << cs.what;
  }
  // A request that is not HTTP at all.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // Raw bytes that are not HTTP, sent on a plain socket, must still get a 400 and leave the server
  // able to answer the next request.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(board->port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const char junk[] = "\x01\x02 GARBAGE \xff\r\n\r\n";
  ASSERT_GT(::write(s, junk, sizeof junk - 1), 0);
  char buf[64] = {};
  ssize_t n = ::read(s, buf, sizeof buf - 1);
  ::close(s);
  ASSERT_GT(n, 0);
  // buf is zero-filled, so taking 12 characters is fine even when the reply is short.
  EXPECT_EQ(std::string(buf, 12), "HTTP/1.1 400");
  auto after = get("/api/out");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

TEST_F(WebBoardTest, WithATokenEveryRequestForOfficeDataMustCarryIt) {
  WebOptions opt;
  // A token a byte short, a byte long, wrong, or sent under the Basic scheme is refused. A token
  // in the query string is accepted like the header, and board.js needs no token.
  opt.token = "s3cr3t-T0ken";
  serve(opt);
  auto c = board->client();
  struct Case {
    std::string path;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"/api/out", {}, 401},
      {"/", {}, 401},
      {"/calendar.ics", {}, 401},
      {"/live", {}, 401},
      {"/api/out", {{"Authorization", "Bearer wrong"}}, 401},
      {"/api/out", {{"Authorization", "Bearer s3cr3t-T0ke"}}, 401},
      {"/api/out", {{"Authorization", "Bearer s3cr3t-T0ken!"}}, 401},
      {"/api/out", {{"Authorization", "Basic s3cr3t-T0ken"}}, 401},
      {"/api/out?token=wrong", {}, 401},
      {"/api/out", {{"Authorization", "Bearer s3cr3t-T0ken"}}, 200},
      {"/api/staff?token=s3cr3t-T0ken", {}, 200},
      {"/calendar.ics?token=s3cr3t-T0ken", {}, 200},
      {"/?all=1&token=s3cr3t-T0ken", {}, 200},
      {"/board.js", {}, 200},  // no office data in it
  };
  for (auto& cs : cases) {
    auto r = c.Get(cs.path.c_str(), cs.headers);
    ASSERT_TRUE(r) << cs.path;
    EXPECT_EQ(r->status, cs.status) << cs.path;
    if (cs.status == 401) {
      // Every 401 carries the Bearer challenge and must not leak any office data.
      EXPECT_EQ(r->get_header_value("WWW-Authenticate"), "Bearer realm=\"tavweb\"");
      EXPECT_EQ(r->body.find("CAROL"), std::string::npos);
    }
  }
  // A page opened with the token in its address keeps it in its link to the other view.
  auto page = c.Get("/?token=s3cr3t-T0ken");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("href=\"?all=1&amp;token=s3cr3t-T0ken\""), std::string::npos);
}

TEST(TokenMatches, OnlyTheWholeTokenMatches) {
  struct Case {
    const char* presented;
    const char* expected;
    bool match;
  } cases[] = {
      {"abc", "abc", true},   {"abd", "abc", false}, {"ab", "abc", false},
      {"abcd", "abc", false}, {"", "abc", false},    {"", "", false},  // no token set: nothing matches
  };
  // An empty expected token matches nothing, not even an empty presented one, so a board with no
  // token set never accepts one.
  for (const auto& c : cases) EXPECT_EQ(token_matches(c.presented, c.expected), c.match) << c.presented;
}

TEST(ParseListen, HostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080}, {"0.0.0.0:80", true, "0.0.0.0", 80},
      {"[::1]:9000", true, "::1", 9000},           {"localhost:0", true, "localhost", 0},
      {"127.0.0.1", false, "", 0},                 {":8080", false, "", 0},
      {"host:", false, "", 0},                     {"host:65536", false, "", 0},
      {"host:80x", false, "", 0},                  {"::1:80", false, "", 0},
      {"[::1]9000", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string host = "unchanged";
    int port = -1;
    // An IPv6 host must be bracketed, the port must be a whole number from 0 to 65535, and the
    // host may not be empty. Host and port are checked only when parsing succeeds.
    EXPECT_EQ(parse_listen(c.text, host, port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST_F(WebBoardTest, AnOfficeThatCannotBeReadAnswers503) {
  ScratchDir empty;
  WebOptions opt;
  opt.dir = empty.path();
  // An empty directory holds no office files, so every data path answers 503, and no answer may
  // contain the server's directory path.
  RunningBoard b(opt, io, clock);
  auto c = b.client();
  for (const char* path : {"/", "/api/out", "/calendar.ics"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503) << path;
    EXPECT_EQ(r->body.find(empty.path()), std::string::npos) << "no paths of the server in the answer";
  }
}

TEST_F(WebBoardTest, ManyRequestsWithinTheRefreshTimeReadTheOfficeOnce) {
  serve();
  // Counting starts after the board is up, so only reads caused by requests are measured.
  const int before = io.signout_opens;
  ASSERT_TRUE(get("/api/out"));
  const int per_read = io.signout_opens - before;
  ASSERT_GT(per_read, 0);
  for (int i = 0; i < 20; ++i) {
    auto r = get(i % 2 ? "/api/out" : "/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
  EXPECT_EQ(io.signout_opens - before, per_read);
  later(make_time(12, 1));
  ASSERT_TRUE(get("/api/out"));
  // After later the cache has expired, so exactly one more read of the office happens, with the
  // same number of opens as the first.
  EXPECT_EQ(io.signout_opens - before, 2 * per_read);
}

}  // namespace
}  // namespace tav::web
