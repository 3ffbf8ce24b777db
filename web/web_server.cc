#include "web/web_server.h"

#include <httplib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>

#include "storage/date_time.h"
#include "web/calendar_feed.h"
#include "web/render.h"

namespace tav::web {

// The library's server, with the listen queue made long enough for many clients connecting at
// once (the library's own is five).
class WebBoard::Server : public httplib::Server {
 public:
  void lengthen_listen_queue() {
    socket_t s = svr_sock_;
    if (s != INVALID_SOCKET) ::listen(s, SOMAXCONN);
  }
  // As the library's stop, also before its accept loop has started, which then ends at once
  // instead of running on.
  void close_listener() {
    socket_t s = svr_sock_.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) {
      ::shutdown(s, SHUT_RDWR);
      ::close(s);
    }
  }
};

struct WebBoard::Snapshot {
  OfficeView view;
  std::string out_json, staff_json;
  // The feed is made when a calendar first asks for it: far fewer ask than poll the board.
  mutable std::once_flag ics_once;
  mutable std::string ics;
  std::string live[2];  // only who is out, everyone
  std::string etag[2];
};

namespace {

// How much lower request threads run than the thread that reads the office (nice values).
constexpr int kRequestNice = 5;

// The office's local date and time as seconds since the epoch, for the feed's UTC stamp.
long long epoch_of(int32_t date, int32_t time) {
  storage::CalendarDate d = storage::split_date(date);
  storage::ClockTime c = storage::split_time(time);
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

std::string etag_of(const std::string& body) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\"%016zx\"", std::hash<std::string>{}(body));
  return buf;
}

// "1", "true" or "" (a bare ?all) ask for everyone; "0" or "false" for who is out. Anything
// else is a bad request.
bool parse_all(const httplib::Request& req, bool& all, std::string& why) {
  all = false;
  if (!req.has_param("all")) return true;
  if (req.get_param_value_count("all") > 1) {
    why = "all given more than once";
    return false;
  }
  const std::string v = req.get_param_value("all");
  if (v == "1" || v == "true" || v.empty()) {
    all = true;
  } else if (v != "0" && v != "false") {
    why = "all must be 0 or 1";
    return false;
  }
  return true;
}

std::string url_encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void no_store(httplib::Response& res) { res.set_header("Cache-Control", "no-store"); }

}  // namespace

bool parse_listen(const std::string& text, std::string& host, int& port) {
  std::string h, p;
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    h = text.substr(1, close - 1);
    p = text.substr(close + 2);
  } else {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || text.find(':') != colon) return false;
    h = text.substr(0, colon);
    p = text.substr(colon + 1);
  }
  if (h.empty() || p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
  int n = std::stoi(p);
  if (n > 65535) return false;
  host = h;
  port = n;
  return true;
}

bool token_matches(const std::string& presented, const std::string& expected) {
  // Every byte of the expected token is looked at whatever was presented; a length mismatch
  // counts as a difference without ending the loop early.
  unsigned diff = presented.size() == expected.size() ? 0u : 1u;
  for (size_t i = 0; i < expected.size(); ++i) {
    unsigned char p = i < presented.size() ? static_cast<unsigned char>(presented[i]) : 0;
    diff |= p ^ static_cast<unsigned char>(expected[i]);
  }
  return diff == 0 && !expected.empty();
}

WebBoard::WebBoard(WebOptions options, storage::FileIo& io, storage::Clock& clock)
    : opt_(std::move(options)), io_(io), clock_(clock), server_(std::make_unique<Server>()) {
  routes();
  refresher_ = std::thread([this] { refresh_loop(); });
}

WebBoard::~WebBoard() {
  stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_all();
  rebuilt_.notify_all();
  refresher_.join();
}

std::shared_ptr<WebBoard::Snapshot> WebBoard::read_snapshot(std::string& error) {
  try {
    auto s = std::make_shared<Snapshot>();
    s->view = read_office(io_, clock_, opt_.dir);
    s->out_json = out_json(s->view);
    s->staff_json = staff_json(s->view);
    for (int all = 0; all < 2; ++all) {
      s->live[all] = live_html(s->view, all == 1);
      s->etag[all] = etag_of(s->live[all]);
    }
    return s;
  } catch (const OfficeUnreadable& e) {
    error = e.what();
    return nullptr;
  }
}

void WebBoard::refresh_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wanted_.wait(lock, [this] { return read_wanted_ || stopping_; });
    if (stopping_) return;
    read_wanted_ = false;
    const int64_t started = clock_.monotonic_ms();
    lock.unlock();
    std::string error;
    std::shared_ptr<Snapshot> s = read_snapshot(error);
    lock.lock();
    if (s) {
      current_ = std::move(s);
      built_ms_ = started;
      last_failed_ = false;
    } else {
      last_failed_ = true;
      failed_ms_ = started;
      last_error_ = error;
      std::cerr << "tavweb: " << error << "\n";
    }
    rebuilding_ = false;
    ++generation_;
    rebuilt_.notify_all();
  }
}

std::shared_ptr<const WebBoard::Snapshot> WebBoard::snapshot() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_ && clock_.monotonic_ms() - built_ms_ < opt_.refresh_ms) return current_;
  // Another request has asked for a new look already: the last one answers meanwhile, so that
  // no client waits for the files; only the very first look is waited for.
  if (rebuilding_ && current_) return current_;
  if (!rebuilding_) {
    rebuilding_ = true;
    read_wanted_ = true;
    wanted_.notify_one();
  }
  const uint64_t generation = generation_;
  rebuilt_.wait(lock, [&] { return generation_ != generation || stopping_; });
  // A key rebuild or a restore may keep the files away for a moment: the last look serves a
  // little longer; after that the clients learn that the office cannot be read.
  if (last_failed_ && (!current_ || failed_ms_ - built_ms_ > 10 * int64_t{opt_.refresh_ms} + 5000)) {
    throw OfficeUnreadable(last_error_);
  }
  if (!current_) throw OfficeUnreadable("tavweb is stopping");
  return current_;
}

void WebBoard::routes() {
  Server& s = *server_;
  s.new_task_queue = [n = opt_.threads] { return new httplib::ThreadPool(static_cast<size_t>(n)); };
  // Headers and body leave in separate writes: without this each answer would wait for the
  // client's delayed acknowledgement (about 40 ms).
  s.set_tcp_nodelay(true);
  s.set_keep_alive_max_count(100);
  s.set_keep_alive_timeout(2);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_payload_max_length(4096);
  s.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                         {"Referrer-Policy", "no-referrer"},
                         {"X-Frame-Options", "DENY"},
                         {"Content-Security-Policy",
                          "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                          "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"}});
  if (opt_.log) {
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      // The path only: the query may carry the token.
      std::cerr << req.method << " " << req.path << " " << res.status << "\n";
    });
  }

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Request threads run a step below the thread that reads the office: when more clients ask
    // than the processors can answer, the reading thread still runs at once, and the shared
    // lock it holds over a file while it reads it is never kept waiting behind them.
    thread_local bool lowered = false;
    if (!lowered) {
      lowered = true;
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kRequestNice);
    }
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_content("read-only: only GET and HEAD\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path == "/board.js" || req.path == "/board.css") return httplib::Server::HandlerResponse::Unhandled;
    if (opt_.token.empty()) return httplib::Server::HandlerResponse::Unhandled;
    std::string presented;
    const std::string auth = req.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) == 0) {
      presented = auth.substr(7);
    } else if (req.get_param_value_count("token") == 1) {
      presented = req.get_param_value("token");
    }
    if (!token_matches(presented, opt_.token)) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Bearer realm=\"tavweb\"");
      res.set_content("a token is required\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Answers with the latest look at the office, or 503 when the office cannot be read.
  auto with_snapshot = [this](httplib::Response& res, const std::function<void(const Snapshot&)>& answer) {
    std::shared_ptr<const Snapshot> snap;
    try {
      snap = snapshot();
    } catch (const OfficeUnreadable&) {
      res.status = 503;
      res.set_header("Retry-After", "5");
      res.set_content("the office's files cannot be read just now\n", "text/plain; charset=utf-8");
      return;
    }
    no_store(res);
    answer(*snap);
  };
  auto bad_request = [](httplib::Response& res, const std::string& why) {
    res.status = 400;
    res.set_content(why + "\n", "text/plain; charset=utf-8");
  };

  s.Get("/", [=, this](const httplib::Request& req, httplib::Response& res) {
    bool all;
    std::string why;
    if (!parse_all(req, all, why)) return bad_request(res, why);
    with_snapshot(res, [&](const Snapshot& snap) {
      std::string page = page_html(snap.view, all);
      // A page opened with the token in its address keeps it in its own links.
      if (!opt_.token.empty() && req.has_param("token")) {
        const std::string t = "token=" + url_encode(req.get_param_value("token"));
        const std::string to_all = "href=\"?all=1\"", to_out = "href=\"?\"";
        if (auto at = page.find(to_all); at != std::string::npos) page.replace(at, to_all.size(), "href=\"?all=1&amp;" + t + "\"");
        if (auto at = page.find(to_out); at != std::string::npos) page.replace(at, to_out.size(), "href=\"?" + t + "\"");
      }
      res.set_content(page, "text/html; charset=utf-8");
    });
  });
  s.Get("/live", [=](const httplib::Request& req, httplib::Response& res) {
    bool all;
    std::string why;
    if (!parse_all(req, all, why)) return bad_request(res, why);
    with_snapshot(res, [&](const Snapshot& snap) {
      res.set_header("ETag", snap.etag[all]);
      if (req.get_header_value("If-None-Match") == snap.etag[all]) {
        res.status = 304;
        return;
      }
      res.set_content(snap.live[all], "text/html; charset=utf-8");
    });
  });
  s.Get("/api/out", [=](const httplib::Request&, httplib::Response& res) {
    with_snapshot(res, [&](const Snapshot& snap) { res.set_content(snap.out_json, "application/json"); });
  });
  s.Get("/api/staff", [=](const httplib::Request&, httplib::Response& res) {
    with_snapshot(res, [&](const Snapshot& snap) { res.set_content(snap.staff_json, "application/json"); });
  });
  s.Get("/calendar.ics", [=](const httplib::Request&, httplib::Response& res) {
    with_snapshot(res, [&](const Snapshot& snap) {
      std::call_once(snap.ics_once, [&] { snap.ics = calendar_feed(snap.view, epoch_of(snap.view.today, snap.view.now)); });
      res.set_header("Content-Disposition", "inline; filename=\"tavelin.ics\"");
      res.set_content(snap.ics, "text/calendar; charset=utf-8");
    });
  });
  s.Get("/board.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(board_script()), "text/javascript; charset=utf-8");
  });
  s.Get("/board.css", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(board_style()), "text/css; charset=utf-8");
  });

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 404) {
      res.set_content("not found\n", "text/plain; charset=utf-8");
    } else if (res.status >= 400) {
      res.set_content("bad request\n", "text/plain; charset=utf-8");
    }
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("internal error\n", "text/plain; charset=utf-8");
  });
}

bool WebBoard::bind() {
  if (opt_.port == 0) {
    port_ = server_->bind_to_any_port(opt_.host);
    if (port_ <= 0) return false;
  } else {
    if (!server_->bind_to_port(opt_.host, opt_.port)) return false;
    port_ = opt_.port;
  }
  server_->lengthen_listen_queue();
  return true;
}

bool WebBoard::serve() { return server_->listen_after_bind(); }

void WebBoard::stop() {
  if (server_) server_->close_listener();
}

}  // namespace tav::web
