// tavweb's HTTP side: the routes, the token check and the cache of the office's latest look.
// Every request is answered from one look at the office no older than `refresh_ms`; building a
// new look reads the files once however many clients ask at the same moment, so that the web
// board adds next to nothing to the stations' load on the shared files.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "storage/clock.h"
#include "storage/file_io.h"
#include "web/office_view.h"

namespace httplib {
class Server;
}

namespace tav::web {

struct WebOptions {
  std::string dir = ".";
  std::string host = "127.0.0.1";
  int port = 8080;           // 0: any free port
  std::string token;         // empty: no token asked
  int refresh_ms = 250;      // the age at which the office is read again
  // Connections served at once: the library gives each kept-alive connection a thread of its
  // own for as long as it stays open, so this is how many screens and scripts can follow the
  // board at the same moment; idle threads cost next to nothing.
  int threads = 256;
  bool log = false;          // one line per request on standard error (never the query)
};

// Splits "HOST:PORT" ("[::1]:8080" for IPv6); false when it is not of that form or the port is
// outside 0..65535.
bool parse_listen(const std::string& text, std::string& host, int& port);

// Compares a presented token with the expected one in a time that does not depend on where
// they differ.
bool token_matches(const std::string& presented, const std::string& expected);

class WebBoard {
 public:
  WebBoard(WebOptions options, storage::FileIo& io, storage::Clock& clock);
  ~WebBoard();
  WebBoard(const WebBoard&) = delete;
  WebBoard& operator=(const WebBoard&) = delete;

  // Binds the listening socket; false when the address cannot be used. port() then tells the
  // port (useful with port 0).
  bool bind();
  int port() const { return port_; }
  // Serves until stop(); returns false when the server could not run.
  bool serve();
  void stop();

  // The cached look at the office, read again (by a thread of its own) when it is older than
  // refresh_ms: the request that finds it so waits for the new look, the others meanwhile get
  // the one before. Throws OfficeUnreadable when the office cannot be read and no recent look is
  // at hand.
  struct Snapshot;
  std::shared_ptr<const Snapshot> snapshot();

 private:
  class Server;
  void routes();

  WebOptions opt_;
  storage::FileIo& io_;
  storage::Clock& clock_;
  std::unique_ptr<Server> server_;
  int port_ = 0;

  // The thread that reads the office when a request finds the last look too old.
  void refresh_loop();
  std::shared_ptr<Snapshot> read_snapshot(std::string& error);

  std::mutex mutex_;
  std::condition_variable wanted_;   // the reading thread waits here for a request
  std::condition_variable rebuilt_;  // requests wait here for a new look
  bool read_wanted_ = false;
  bool rebuilding_ = false;          // asked for and not finished
  bool stopping_ = false;
  uint64_t generation_ = 0;          // reads finished, good or not
  std::shared_ptr<const Snapshot> current_;
  int64_t built_ms_ = 0;             // when the current look was begun
  bool last_failed_ = false;
  int64_t failed_ms_ = 0;
  std::string last_error_;
  std::thread refresher_;
};

}  // namespace tav::web
