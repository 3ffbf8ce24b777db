// The terminal backend on a pseudo-terminal: what it writes to the screen side, and keys typed
// on the keyboard side.
#include "ui/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <regex>
#include <thread>

namespace tav::ui {
namespace {

constexpr auto kWaitLimit = std::chrono::seconds(5);

// A pseudo-terminal whose screen side is collected by a reader thread.
class Pty {
 public:
  explicit Pty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    tcgetattr(slave_, &original_);
    if (pipe(stop_) != 0) std::abort();
  }
  ~Pty() {
    stop_reading();
    close(master_);
    close(slave_);
    close(stop_[0]);
    close(stop_[1]);
  }

  int slave() const { return slave_; }
  const termios& original() const { return original_; }

  void start_reading() {
    reader_ = std::thread([this] {
      for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return;
        std::lock_guard lock(mutex_);
        output_.append(buf, static_cast<size_t>(n));
        changed_.notify_all();
      }
    });
  }
  void stop_reading() {
    if (!reader_.joinable()) return;
    [[maybe_unused]] ssize_t w = write(stop_[1], "x", 1);
    reader_.join();
  }

  // Waits (bounded) until the screen side has received text; true when it did.
  bool wait_for(std::string_view text) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWaitLimit,
                             [&] { return output_.find(text) != std::string::npos; });
  }
  std::string output() {
    std::lock_guard lock(mutex_);
    return output_;
  }
  // Forgets what has been received so far.
  void clear() {
    std::lock_guard lock(mutex_);
    output_.clear();
  }
  // Everything the screen side holds now, without a reader thread.
  std::string drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) break;
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

  void type(std::string_view bytes) {
    [[maybe_unused]] ssize_t w = write(master_, bytes.data(), bytes.size());
  }
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  int stop_[2] = {-1, -1};
  termios original_{};
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
};

TerminalOptions options_for(const Pty& pty, std::string term = "xterm-256color",
                            bool signals = false) {
  TerminalOptions o;
  o.in_fd = o.out_fd = pty.slave();
  o.term = std::move(term);
  o.handle_signals = signals;
  o.locale = "C.UTF-8";
  return o;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag;
}

void put(ScreenImage& s, int row, int col, std::string_view text, uint8_t attr = 0x07) {
  for (char c : text) s.at(row, col++) = Cell{static_cast<uint8_t>(c), attr};
}

TEST(TerminalBackend, RawWhileRunningAndRestoredAfter) {
  Pty pty;
  pty.start_reading();
  {
    TerminalBackend term(storage::system_clock(), options_for(pty));
    termios now{};
    tcgetattr(pty.slave(), &now);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(now.c_iflag & ICRNL, 0u);  // Enter arrives as CR, Ctrl+J as LF
    EXPECT_TRUE(pty.wait_for("\x1b[>4;1m\x1b[>1u\x1b[?1036s\x1b[?1036h"));
  }
  EXPECT_TRUE(pty.wait_for("\x1b[?1036r\x1b[<u\x1b[>4m"));
  EXPECT_EQ(pty.output().find("\x1b[>4;0m"), std::string::npos);  // never switched off
  EXPECT_EQ(pty.output().find("\x1b[?1036l"), std::string::npos);
  termios after{};
  tcgetattr(pty.slave(), &after);
  EXPECT_TRUE(same_modes(after, pty.original()));
}

TEST(TerminalBackend, ShowsCodePage437AsUtf8AndSendsOnlyChanges) {
  Pty pty;
  pty.start_reading();
  TerminalBackend term(storage::system_clock(), options_for(pty));
  ScreenImage s;
  put(s, 2, 10, "\xC9\xCD\xCD\xBB Board \x10\x18\xF9");
  put(s, 24, 70, "F1=Help");
  term.present(s);
  ASSERT_TRUE(pty.wait_for("╔══╗ Board ►↑∙"));
  ASSERT_TRUE(pty.wait_for("F1=Help"));

  pty.clear();
  s.at(2, 16) = Cell{'X', 0x07};
  term.present(s);
  ASSERT_TRUE(pty.wait_for("X"));
  term.present(s);  // nothing changed: nothing to send
  term.beep();      // a visible end marker for what was sent
  ASSERT_TRUE(pty.wait_for("\a"));
  const std::string sent = pty.output();
  EXPECT_LT(sent.size(), 80u) << testing::PrintToString(sent);
  EXPECT_EQ(sent.find("Board"), std::string::npos);
}

// A terminal whose locale is not UTF-8 gets no UTF-8: boxes are drawn with its alternate
// characters (xterm: ESC ( 0 and the letters l q k x m j), other characters in its set or as '?'.
TEST(TerminalBackend, WithoutUtf8BoxesUseTheTerminalsAlternateCharacters) {
  Pty pty;
  pty.start_reading();
  TerminalOptions o = options_for(pty);
  o.locale = "C";
  {
    TerminalBackend term(storage::system_clock(), o);
    ScreenImage s;
    put(s, 2, 10, "\xC9\xCD\xBB\xDA\xC4\xBF");  // double and single top edges
    put(s, 3, 10, "\xBA\x82\xBA ok");            // sides around an e acute
    put(s, 4, 10, "\xC8\xCD\xBC");
    term.present(s);
    ASSERT_TRUE(pty.wait_for("ok"));
    ASSERT_TRUE(pty.wait_for("j"));
  }
  const std::string out = pty.output();
  EXPECT_NE(out.find("\x1b(0"), std::string::npos) << "no switch to the alternate characters";
  // The characters alone, without the switches between the sets and the colours.
  const std::string text = std::regex_replace(out, std::regex("\x1b(\\([0B]|\\[[0-9;?]*[A-Za-z])"), "");
  for (const char* row : {"lqklqk", "x?x ok", "mqj"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row << " in " << testing::PrintToString(text);
  }
  for (unsigned char c : out) ASSERT_LT(c, 0x80) << "a byte of UTF-8 or another set went out";
}

TEST(TerminalBackend, DosColoursBecomeAnsiColours) {
  struct Case {
    const char* term;
    uint8_t attr;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // 16 colours: bright yellow (14) on blue (1) is ANSI 11 on 4.
      {"xterm-256color", 0x1E, {"\x1b[93m", "\x1b[44m"}},
      // Red (4) on cyan (3): ANSI 1 on 6.
      {"xterm-256color", 0x34, {"\x1b[31m", "\x1b[46m"}},
      // 8 colours: bright yellow is brown made bold; blink blinks.
      {"xterm", 0x9E, {"\x1b[33m", "\x1b[44m", "1", "5"}},
  };
  for (const auto& c : cases) {
    Pty pty;
    pty.start_reading();
    TerminalBackend term(storage::system_clock(), options_for(pty, c.term));
    ScreenImage s;
    put(s, 5, 5, "colour", c.attr);
    pty.clear();
    term.present(s);
    ASSERT_TRUE(pty.wait_for("colour")) << c.term;
    const std::string out = pty.output();
    const std::string before = out.substr(0, out.find("colour"));
    for (const auto& e : c.expected) {
      EXPECT_NE(before.find(e), std::string::npos)
          << c.term << " attr " << int(c.attr) << " wants " << testing::PrintToString(e)
          << " in " << testing::PrintToString(before);
    }
  }
}

TEST(TerminalBackend, KeysAreDecodedFromRawBytes) {
  Pty pty;
  pty.start_reading();
  TerminalBackend term(storage::system_clock(), options_for(pty));
  pty.type("\x1b[13;5u" "a\r\n" "\x1b[99X" "\xc3\xa9" "\x1b[5;5~");
  std::vector<int> keys;
  for (int i = 0; i < 6; ++i) {
    auto k = term.read_key(5000);
    ASSERT_TRUE(k.has_value());
    keys.push_back(*k);
  }
  EXPECT_EQ(keys, (std::vector<int>{kCtrlEnter, 'a', kEnter, kCtrlEnter, 0x82, kCtrlPgUp}));

  pty.type("\x1b");  // a lone Esc is Esc once its short wait is over
  EXPECT_EQ(term.read_key(5000), std::optional<int>(kEsc));
  pty.type("\x1bp");
  EXPECT_EQ(term.read_key(5000), std::optional<int>(alt_key('p')));
}

TEST(TerminalBackend, ReadKeyWaitsItsTimeoutWhenNoKeyComes) {
  Pty pty;
  pty.start_reading();
  TerminalBackend term(storage::system_clock(), options_for(pty));
  auto& clock = storage::system_clock();
  const int64_t start = clock.monotonic_ms();
  EXPECT_FALSE(term.read_key(60).has_value());
  EXPECT_GE(clock.monotonic_ms() - start, 60);
  EXPECT_FALSE(term.read_key(0).has_value());
  pty.type("\x1b[99X");  // unknown: swallowed, so still no key
  EXPECT_FALSE(term.read_key(60).has_value());
}

TEST(TerminalBackend, SmallTerminalShowsNoticeAndKeepsTheScreen) {
  Pty pty(20, 70);
  pty.start_reading();
  TerminalBackend term(storage::system_clock(), options_for(pty));
  EXPECT_TRUE(term.too_small());
  ASSERT_TRUE(pty.wait_for("Tavelin needs a terminal of at least 80×25."));
  EXPECT_TRUE(pty.wait_for("This one is 70×20."));

  ScreenImage s;
  put(s, 3, 3, "kept while small");
  term.present(s);
  pty.type("x");  // typed blind: dropped
  EXPECT_FALSE(term.read_key(60).has_value());

  pty.resize(25, 80);
  term.check_size();
  EXPECT_FALSE(term.too_small());
  EXPECT_TRUE(pty.wait_for("kept while small"));
  pty.type("y");
  EXPECT_EQ(term.read_key(5000), std::optional<int>('y'));
}

TEST(TerminalBackend, ResizeSignalIsNoticedWhileWaiting) {
  Pty pty;
  pty.start_reading();
  TerminalBackend term(storage::system_clock(), options_for(pty, "xterm-256color", true));
  ScreenImage s;
  put(s, 0, 0, "before");
  term.present(s);
  ASSERT_TRUE(pty.wait_for("before"));
  pty.resize(24, 80);
  raise(SIGWINCH);
  auto e = term.read_event(5000);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->key, kResize);
  EXPECT_TRUE(term.too_small());
  EXPECT_TRUE(pty.wait_for("This one is 80×24."));
  pty.clear();
  pty.resize(30, 100);
  raise(SIGWINCH);
  EXPECT_EQ(term.read_event(5000)->key, kResize);
  EXPECT_FALSE(term.too_small());
  EXPECT_TRUE(pty.wait_for("before"));
}

// The child takes over the terminal and dies of a signal; the terminal must be itself again.
TEST(TerminalBackend, SignalsAndCrashesRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGABRT}) {
    Pty pty;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TerminalBackend term(storage::system_clock(), options_for(pty, "xterm", true));
      if (sig == SIGABRT) std::abort();
      raise(sig);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig;
    const std::string out = pty.drain();
    EXPECT_NE(out.find("\x1b[>4;1m"), std::string::npos) << "signal " << sig;
    EXPECT_NE(out.find("\x1b[?1036r\x1b[<u\x1b[>4m"), std::string::npos) << "signal " << sig;
    termios after{};
    tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(same_modes(after, pty.original())) << "signal " << sig;
  }
}

TEST(TerminalBackend, RefusesATerminalThatCannotPlaceTheCursor) {
  // (An unknown type is refused by ncurses itself, which keeps a little memory of the attempt
  // for the rest of the process; the sanitizer build would take that for a leak here.)
  for (const char* term : {"dumb"}) {
    Pty pty;
    try {
      TerminalBackend backend(storage::system_clock(), options_for(pty, term));
      ADD_FAILURE() << term << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(term), std::string::npos) << e.what();
    }
    EXPECT_EQ(pty.drain().find('\x1b'), std::string::npos) << term << ": no escape sequence for a terminal that is refused";
  }
}

TEST(TerminalBackend, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalOptions o;
  o.in_fd = fds[0];
  o.out_fd = fds[1];
  o.handle_signals = false;
  EXPECT_THROW(TerminalBackend(storage::system_clock(), o), std::runtime_error);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace tav::ui
