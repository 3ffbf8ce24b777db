// The office the web board's tests serve: the demo office that `tavsetup --sample` makes, dated
// by a fixed clock, and a running WebBoard on a free loopback port with an HTTP client.
#pragma once

#include <httplib.h>
// The resolver headers that the HTTP library brings in name two of their constants ADD and DELETE,
// which are also the record engine's operations.
#undef ADD
#undef DELETE

#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "data/office_files.h"
#include "data/office_setup.h"
#include "storage/clock.h"
#include "storage/date_time.h"
#include "storage/engine.h"
#include "storage/tests/scratch_dir.h"
#include "web/web_server.h"

namespace tav::web::testing {

// Friday 14 March 2025, noon.
inline int32_t test_today() { return storage::make_date(3, 14, 2025); }

inline void make_sample_office(const std::string& dir, storage::Clock& clock) {
  storage::Engine engine(storage::posix_io(), clock);
  data::SetupRequest req;
  req.dir = dir;
  req.sample = true;
  std::ostringstream err;
  if (data::make_office(engine, req, err) != 0) throw std::runtime_error("sample office: " + err.str());
}

// A WebBoard serving `dir` on its own thread until destroyed.
class RunningBoard {
 public:
  RunningBoard(WebOptions opt, storage::FileIo& io, storage::Clock& clock) {
    opt.host = "127.0.0.1";
    opt.port = 0;
    if (opt.threads > 16) opt.threads = 8;
    board_ = std::make_unique<WebBoard>(opt, io, clock);
    if (!board_->bind()) throw std::runtime_error("cannot bind");
    thread_ = std::thread([this] { board_->serve(); });
  }
  ~RunningBoard() {
    board_->stop();
    thread_.join();
  }
  int port() const { return board_->port(); }
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_read_timeout(10, 0);
    return c;
  }

 private:
  std::unique_ptr<WebBoard> board_;
  std::thread thread_;
};

}  // namespace tav::web::testing
