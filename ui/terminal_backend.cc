/*
 * Drives a real tty. start() sets up the locale, a self-pipe, the signal handlers and ncurses, in
 * that order. present() draws the board's 80x25 model, drawing only the cells that changed since
 * the last draw. read_event() and read_key() poll the tty and the pipe and feed the raw bytes to
 * KeyDecoder. A global RestoreData, filled in by start(), lets signal handlers and the atexit hook
 * put the terminal back using only write() and tcsetattr(). SIGWINCH only writes a byte to the
 * pipe; the poll loop then runs check_size(), which shows a notice while the terminal is under
 * 80x25 and repaints everything once it is big enough again.
 */
#include "ui/terminal_backend.h"

// Must be set before curses.h is included so that the wide-character calls used below (cchar_t,
// setcchar, mvwadd_wch) are declared.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ui/cp437.h"
#include "ui/key_reporting.h"

namespace tav::ui {

namespace {

constexpr int kCrashSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT};
// Sizes the per-signal arrays in RestoreData; index i of those arrays belongs to kCrashSignals[i].
constexpr int kSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

// DOS colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr short kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a signal handler needs to put the terminal back, prepared while all is well so the
// handler only calls write() and tcsetattr().
struct RestoreData {
  // The keyboard tty. restore_now() both writes the undo bytes to it and resets its modes.
  int fd = -1;
  termios saved{};
  // A fixed buffer so the handler never allocates; start() cuts the undo sequence to fit it.
  char bytes[512] = {};
  size_t length = 0;
  int wake_fd = -1;
  // Once set, by restore_now() or by stop(), later restore_now() calls do nothing, so the terminal
  // is put back at most once.
  volatile sig_atomic_t done = 0;
  // The actions that install_signals() replaced. installed[i] marks which of them are valid to
  // hand back.
  struct sigaction old_crash[kSignalCount] = {};
  bool installed[kSignalCount] = {};
  struct sigaction old_winch = {};
};

// The terminal that signal handlers restore. A handler can reach nothing but a global, so this
// is the one piece of process-wide state of the terminal code; at most one backend sets it.
std::atomic<RestoreData*> g_restore{nullptr};

// Retries on EINTR and gives up silently on any other error or on a zero-length write, since a
// signal handler has nowhere to report failure.
void write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void restore_now(RestoreData& d) {
  if (d.done) return;
  // Marked before writing, so a second signal arriving during the restore does not run it again.
  d.done = 1;
  write_all(d.fd, d.bytes, d.length);
  tcsetattr(d.fd, TCSANOW, &d.saved);
}

void on_crash_signal(int sig) {
  const int saved_errno = errno;
  RestoreData* d = g_restore.load();
  bool handed_back = false;
  if (d != nullptr) {
    restore_now(*d);
    for (int i = 0; i < kSignalCount; ++i) {
      // Only a signal this code replaced gets its earlier action back. Every other signal falls to
      // SIG_DFL below, so the raise takes the default action.
      if (kCrashSignals[i] == sig && d->installed[i]) {
        sigaction(sig, &d->old_crash[i], nullptr);
        handed_back = true;
      }
    }
  }
  if (!handed_back) signal(sig, SIG_DFL);
  // Blocked while this handler runs; delivered to the previous disposition once it returns
  // (a fault re-executes and faults again there).
  raise(sig);
  // Restored in case the raised signal's disposition returns to the interrupted code.
  errno = saved_errno;
}

void on_winch(int) {
  const int saved_errno = errno;
  if (RestoreData* d = g_restore.load()) {
    const char b = 'w';
    // The byte only wakes poll() in wait_for_input. The pipe is non-blocking, so when it is full
    // the write fails instead of blocking the handler, and one waiting byte is enough.
    [[maybe_unused]] ssize_t w = ::write(d->wake_fd, &b, 1);
  }
  errno = saved_errno;
}

void restore_at_exit() {
  // Does nothing once uninstall_signals() has cleared g_restore.
  if (RestoreData* d = g_restore.load()) restore_now(*d);
}

// The terminal's alternate character (line drawing, blocks, arrows) for a code page 437 byte,
// 0 for one it has none for. Double and single lines both become the terminal's single lines.
// Only valid once the terminal is set up: ACS_* read its table.
chtype alternate_char(uint8_t ch) {
  switch (ch) {
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB8: case 0xB7: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD4: case 0xD3: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBE: case 0xBD: return ACS_LRCORNER;
    case 0xC3: case 0xCC: case 0xC6: case 0xC7: return ACS_LTEE;
    case 0xB4: case 0xB9: case 0xB5: case 0xB6: return ACS_RTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return ACS_BLOCK;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0x10: return ACS_RARROW;
    case 0x11: return ACS_LARROW;
    case 0x18: case 0x1E: return ACS_UARROW;
    case 0x19: case 0x1F: return ACS_DARROW;
    case 0x04: return ACS_DIAMOND;
    case 0x07: case 0xF9: case 0xFA: return ACS_BULLET;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    // Bytes not listed here get 0, and draw_cell then sends the character itself or '?'.
    default: return 0;
  }
}

// tigetstr gives null for an absent capability and (char*)-1 for one that is not a string
// capability; both add nothing.
void append_cap(std::string& out, const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out += s;
}

}  // namespace

// All terminal state behind TerminalBackend. While signals are installed, g_restore points at its
// restore member, so the Impl must stay where it is until uninstall_signals().
struct TerminalBackend::Impl {
  Impl(storage::Clock& c, TerminalOptions o) : clock(c), opts(std::move(o)) {}

  storage::Clock& clock;
  TerminalOptions opts;
  FILE* out_fp = nullptr;
  FILE* in_fp = nullptr;
  SCREEN* screen = nullptr;
  // The self-pipe: on_winch writes to wake_w, and wait_for_input polls wake_r and drains it.
  int wake_r = -1;
  int wake_w = -1;
  RestoreData restore;
  bool signals_installed = false;

  KeyDecoder decoder;
  // The monotonic time up to which the decoder has been told that time has passed.
  int64_t last_ms = 0;
  // Set when the wake pipe fired; read_event reports it once as a kResize event.
  bool resized = false;
  // Set once a read of the tty returns end of file or a hard error; from then on the tty is left
  // out of poll().
  bool hung_up = false;

  // model is what the board last presented; shown is what paint() last drew, compared with model
  // cell by cell.
  ScreenImage model;
  ScreenImage shown;
  bool have_model = false;
  bool full_repaint = true;
  int rows = 0;
  int cols = 0;
  bool small = false;
  bool utf8 = true;    // the locale's character set is UTF-8
  int colors = 0;      // 0 (none), 8 or 16
  short pair_of[128];  // colour pair per attribute without blink, 0 when not made yet

  void start();
  void stop();
  void install_signals();
  void uninstall_signals();
  void check_size();
  void show_notice();
  void paint();
  void draw_cell(int row, int col, Cell cell);
  short pair_for(uint8_t attr);
  void account_time();
  void wait_for_input(int wait_ms);
  void hang_up();
  // Used only in error messages: the configured type, else $TERM, else empty.
  std::string term_name() const {
    if (!opts.term.empty()) return opts.term;
    const char* t = getenv("TERM");
    return t != nullptr ? t : "";
  }
};

void TerminalBackend::Impl::start() {
  // Whatever start() sets up before throwing is undone by stop(), which the constructor calls.
  if (!isatty(opts.in_fd) || !isatty(opts.out_fd)) {
    throw std::runtime_error("the screen and keyboard must be a terminal");
  }
  // The terminal shows the character set of the user's locale: ncursesw converts to it, and a
  // UTF-8 stream sent to a terminal that expects another set would show every border as
  // garbage.
  if (setlocale(LC_CTYPE, opts.locale.c_str()) == nullptr) setlocale(LC_CTYPE, "C");
  const char* codeset = nl_langinfo(CODESET);
  // The check decides draw_cell's path: send UTF-8 characters, or use alternate characters and
  // fall back to '?'.
  utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  int pipe_fds[2];
  // Non-blocking so that neither the handler's write nor the drain loop can block; close-on-exec
  // so children do not inherit the pipe.
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe failed");
  wake_r = pipe_fds[0];
  wake_w = pipe_fds[1];
  // Saved before ncurses changes any mode, so a restore gives back the user's own settings.
  if (tcgetattr(opts.in_fd, &restore.saved) != 0) throw std::runtime_error("tcgetattr failed");
  restore.fd = opts.in_fd;
  restore.wake_fd = wake_w;

  // dup() lets stop() fclose these streams without closing the caller's descriptors.
  out_fp = fdopen(dup(opts.out_fd), "w");
  in_fp = fdopen(dup(opts.in_fd), "r");
  if (out_fp == nullptr || in_fp == nullptr) throw std::runtime_error("cannot open the terminal");
  // ncurses catches SIGINT, SIGTERM and SIGWINCH when they are left at their defaults. Ours go
  // in first; without ours, they are set aside for a moment so that it catches nothing.
  struct sigaction set_aside[3] = {};
  constexpr int kCursesCatches[3] = {SIGINT, SIGTERM, SIGWINCH};
  if (opts.handle_signals) {
    install_signals();
  } else {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int i = 0; i < 3; ++i) sigaction(kCursesCatches[i], &ignore, &set_aside[i]);
  }
  // A null type makes newterm use $TERM.
  screen = newterm(opts.term.empty() ? nullptr : opts.term.c_str(), out_fp, in_fp);
  if (!opts.handle_signals) {
    for (int i = 0; i < 3; ++i) sigaction(kCursesCatches[i], &set_aside[i], nullptr);
  }
  if (screen == nullptr) {
    uninstall_signals();
    throw std::runtime_error("unknown terminal type " + term_name());
  }
  set_term(screen);
  // A terminal that cannot place the cursor (TERM=dumb, a printing terminal) would show the
  // screen as one garbled stream: refuse it as plainly as an unknown type.
  const char* cup = tigetstr(const_cast<char*>("cup"));
  // Same null or -1 test as append_cap. Because newterm succeeded, the screen is torn down here
  // and screen is nulled, so stop() does not do it again.
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(screen);
    screen = nullptr;
    uninstall_signals();
    throw std::runtime_error("terminal type " + term_name() +
                             " cannot place the cursor; the board needs one that can "
                             "(TERM=xterm-256color, screen, tmux, linux ...)");
  }
  // raw() delivers control keys as bytes, nonl() turns off return/newline translation, and
  // noecho() keeps typed bytes off the screen.
  raw();
  nonl();
  noecho();
  typeahead(-1);  // keys are ours to read: ncurses must not peek at them
  // Lets ncurses leave the hardware cursor anywhere; paint() turns this off when the model shows a
  // cursor.
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    // A terminal with 16 or more colours gets bright foregrounds as colours of their own; one with
    // fewer gets 8 colours plus bold.
    colors = COLORS >= 16 ? 16 : 8;
  }
  std::fill(std::begin(pair_of), std::end(pair_of), short{0});

  // Built now because a handler cannot query terminfo. It puts back key reporting, resets
  // attributes, restores the cursor and leaves the alternate screen.
  std::string undo = key_reporting_restore();
  append_cap(undo, "sgr0");
  append_cap(undo, "cnorm");
  append_cap(undo, "rmcup");
  undo.resize(std::min(undo.size(), sizeof restore.bytes));
  std::memcpy(restore.bytes, undo.data(), undo.size());
  restore.length = undo.size();

  // ncurses output is flushed first so the key-reporting bytes, written straight to the
  // descriptor, come after it.
  fflush(out_fp);
  const std::string on = key_reporting_on();
  write_all(opts.out_fd, on.data(), on.size());
  last_ms = clock.monotonic_ms();
  full_repaint = true;
  // With rows and cols still 0, this counts as a change: it sets small and either shows the notice
  // or clears the screen. The blank screen below is drawn only when the terminal is big enough.
  check_size();
  if (!small) {
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalBackend::Impl::stop() {
  // Each step checks its own resource, so stop() also undoes a start() that threw part way, and a
  // second call does nothing more.
  if (screen != nullptr) {
    fflush(out_fp);
    const std::string off = key_reporting_restore();
    write_all(opts.out_fd, off.data(), off.size());
    curs_set(1);
    endwin();
    delscreen(screen);
    screen = nullptr;
  }
  // Puts the modes back even when ncurses never got as far as endwin().
  if (restore.fd >= 0) tcsetattr(restore.fd, TCSANOW, &restore.saved);
  // Stops the atexit hook and any later signal from writing the undo bytes again.
  restore.done = 1;
  uninstall_signals();
  if (out_fp != nullptr) fclose(out_fp);
  if (in_fp != nullptr) fclose(in_fp);
  out_fp = in_fp = nullptr;
  if (wake_r >= 0) close(wake_r);
  if (wake_w >= 0) close(wake_w);
  wake_r = wake_w = -1;
}

void TerminalBackend::Impl::install_signals() {
  RestoreData* expected = nullptr;
  // Takes g_restore only when no other backend holds it. A backend that loses here never sets
  // signals_installed, so its stop() cannot clear the other backend's pointer.
  if (!g_restore.compare_exchange_strong(expected, &restore)) {
    throw std::logic_error("another terminal backend already handles the signals");
  }
  // The static initialiser registers the atexit hook once per process, however many backends are
  // made.
  static const bool at_exit_registered = (std::atexit(restore_at_exit), true);
  (void)at_exit_registered;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction old {};
    sigaction(kCrashSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup stays ignored
    struct sigaction sa {};
    sa.sa_handler = on_crash_signal;
    // The mask is empty, but without SA_NODEFER the handled signal itself stays blocked during the
    // handler; on_crash_signal's raise() relies on that.
    sigemptyset(&sa.sa_mask);
    sigaction(kCrashSignals[i], &sa, &restore.old_crash[i]);
    restore.installed[i] = true;
  }
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  // Interrupted system calls restart after a resize; wait_for_input notices the resize through the
  // pipe instead.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, &restore.old_winch);
  signals_installed = true;
}

void TerminalBackend::Impl::uninstall_signals() {
  if (!signals_installed) return;
  sigaction(SIGWINCH, &restore.old_winch, nullptr);
  for (int i = 0; i < kSignalCount; ++i) {
    if (restore.installed[i]) sigaction(kCrashSignals[i], &restore.old_crash[i], nullptr);
    restore.installed[i] = false;
  }
  g_restore.store(nullptr);
  signals_installed = false;
}

void TerminalBackend::Impl::check_size() {
  winsize ws{};
  // LINES and COLS are the fallback when the ioctl fails or reports a zero size.
  int r = LINES;
  int c = COLS;
  if (ioctl(opts.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    r = ws.ws_row;
    c = ws.ws_col;
  }
  const bool changed = r != rows || c != cols;
  // resizeterm only when ncurses's idea of the size differs from the measured one.
  if (r != LINES || c != COLS) resizeterm(r, c);
  rows = r;
  cols = c;
  const bool was_small = small;
  // For example, 80x24 is small because rows < 25, and 100x25 is not.
  small = rows < kScreenRows || cols < kScreenCols;
  if (small) {
    // The notice is redrawn only on a new size or on becoming small; repeated checks at the same
    // size leave the screen alone.
    if (changed || !was_small) show_notice();
    return;
  }
  // Growing out of small, or any other size change, makes clearok tell the next refresh to clear
  // and redraw the whole terminal, and every model cell is drawn again.
  if (changed || was_small) {
    // What the terminal shows after a resize is anyone's guess: draw everything again.
    clearok(curscr, TRUE);
    werase(stdscr);
    full_repaint = true;
    // Without a model yet, only the blank screen goes out.
    if (have_model) {
      paint();
    } else {
      wnoutrefresh(stdscr);
      doupdate();
    }
  }
}

void TerminalBackend::Impl::show_notice() {
  werase(stdscr);
  curs_set(0);
  leaveok(stdscr, TRUE);
  wchar_t size_line[64];
  swprintf(size_line, 64, L"This one is %d\u00D7%d.", cols, rows);
  const wchar_t* lines[] = {L"Tavelin needs a terminal of at least 80\u00D725.", size_line,
                            L"Please make the window larger."};
  const int n = 3;
  // 24 rows give top = 10. With 2 rows, top is 0 and the loop stops after two lines.
  const int top = rows > n ? (rows - n) / 2 : 0;
  for (int i = 0; i < n && top + i < rows; ++i) {
    const int len = static_cast<int>(wcslen(lines[i]));
    const int left = cols > len ? (cols - len) / 2 : 0;
    // The count cols - left cuts a line that is longer than the terminal is wide.
    mvwaddnwstr(stdscr, top + i, left, lines[i], cols - left);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

short TerminalBackend::Impl::pair_for(uint8_t attr) {
  // The blink bit is dropped, so attributes with and without blink share one pair; draw_cell adds
  // A_BLINK itself.
  attr &= 0x7F;
  if (pair_of[attr] != 0) return pair_of[attr];
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  // For example, attr 0x1E gives fg 14 and bg 1. With 16 colours the foreground is 8 + kAnsi[6] =
  // 11 on kAnsi[1] = 4; with 8 colours it is kAnsi[6] = 3, and draw_cell adds bold.
  const int fg_colour = colors == 16 && fg >= 8 ? 8 + kAnsi[fg - 8] : kAnsi[fg & 7];
  int pair = alloc_pair(fg_colour, kAnsi[bg]);
  // A failed allocation, or a pair number that does not fit a short, leaves 0, the terminal's
  // default pair.
  if (pair <= 0 || pair > SHRT_MAX) pair = 0;
  pair_of[attr] = static_cast<short>(pair);
  return pair_of[attr];
}

void TerminalBackend::Impl::draw_cell(int row, int col, Cell cell) {
  wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
  chtype alternate = 0;
  if (!utf8) {
    alternate = alternate_char(cell.ch);
    char mb[MB_LEN_MAX];
    mbstate_t state{};
    // An alternate character takes precedence. Otherwise a character the locale cannot encode is
    // drawn as '?'.
    if (alternate == 0 && wcrtomb(mb, text[0], &state) == static_cast<size_t>(-1)) text[0] = L'?';
  }
  const int fg = cell.attr & 0x0F;
  const int bg = (cell.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (colors != 0) {
    pair = pair_for(cell.attr);
    // With only 8 colours, a bright foreground is shown as its base colour in bold.
    if (colors < 16 && fg >= 8) attrs |= A_BOLD;
  } else {
    // With no colour at all, any non-black background becomes reverse video.
    if (bg != 0) attrs |= A_REVERSE;
    if (fg >= 8) attrs |= A_BOLD;
  }
  if (cell.attr & 0x80) attrs |= A_BLINK;
  if (alternate != 0) {
    mvwaddch(stdscr, row, col, alternate | attrs | COLOR_PAIR(pair));
    return;
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvwadd_wch(stdscr, row, col, &cc);
}

void TerminalBackend::Impl::paint() {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = model.at(r, c);
      // Unchanged cells are skipped unless a full repaint was asked for.
      if (full_repaint || cell != shown.at(r, c)) draw_cell(r, c, cell);
    }
  }
  shown = model;
  full_repaint = false;
  if (model.cursor_visible && model.cursor_row >= 0 && model.cursor_row < kScreenRows &&
      model.cursor_col >= 0 && model.cursor_col < kScreenCols) {
    // With leaveok off, doupdate leaves the hardware cursor where wmove put it.
    leaveok(stdscr, FALSE);
    wmove(stdscr, model.cursor_row, model.cursor_col);
    curs_set(1);
  } else {
    leaveok(stdscr, TRUE);
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::Impl::account_time() {
  const int64_t now = clock.monotonic_ms();
  // The clock may stand still or step back; only forward steps are passed on.
  if (now > last_ms) {
    const int64_t passed = now - last_ms;
    // Clamped so that a very long gap fits elapse()'s int.
    decoder.elapse(passed > INT32_MAX ? INT32_MAX : static_cast<int>(passed));
    last_ms = now;
  }
}

void TerminalBackend::Impl::wait_for_input(int wait_ms) {
  // poll() skips a descriptor of -1, so after a hang-up only the wake pipe can end the wait.
  pollfd fds[2] = {{hung_up ? -1 : opts.in_fd, POLLIN, 0}, {wake_r, POLLIN, 0}};
  if (poll(fds, 2, wait_ms) <= 0) return;  // time-out, or a signal: the caller looks again
  if (fds[1].revents & POLLIN) {
    char drain[64];
    // Drains every waiting byte, so several resizes before this poll count as one.
    while (::read(wake_r, drain, sizeof drain) > 0) {
    }
    check_size();
    resized = true;
  }
  // POLLHUP and POLLERR also lead to a read, whose 0 or error result then marks the hang-up.
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    account_time();
    char buf[256];
    const ssize_t n = ::read(opts.in_fd, buf, sizeof buf);
    if (n > 0) {
      decoder.feed(std::string_view(buf, static_cast<size_t>(n)));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      hang_up();
    }
  }
}

void TerminalBackend::Impl::hang_up() {
  // The terminal has gone away, as when its window is closed: end as the hang-up would have.
  hung_up = true;
  // With handlers installed, SIGHUP goes through on_crash_signal, which restores the terminal and
  // then hands the signal to its earlier action. Without handlers, hung_up only stops the polling
  // of the tty.
  if (signals_installed) raise(SIGHUP);
}

TerminalBackend::TerminalBackend(storage::Clock& clock, TerminalOptions options)
    : impl_(std::make_unique<Impl>(clock, std::move(options))) {
  try {
    // The destructor does not run for a constructor that throws, so stop() is called here before
    // rethrowing.
    impl_->start();
  } catch (...) {
    impl_->stop();
    throw;
  }
}

TerminalBackend::~TerminalBackend() { impl_->stop(); }

void TerminalBackend::present(const ScreenImage& screen) {
  impl_->model = screen;
  impl_->have_model = true;
  // While small, the model is kept but not drawn; check_size() paints it once the terminal is big
  // enough.
  if (!impl_->small) impl_->paint();
}

std::optional<KeyEvent> TerminalBackend::read_event(int timeout_ms) {
  Impl& m = *impl_;
  const int64_t start = m.clock.monotonic_ms();
  bool looked = false;
  for (;;) {
    m.account_time();
    // A resize is reported before any decoded keys.
    if (m.resized) {
      m.resized = false;
      return KeyEvent{kResize, ""};
    }
    while (auto e = m.decoder.next()) {
      // While small, the loop keeps draining and drops every decoded event.
      if (!m.small) return e;  // blind keystrokes while the notice shows would act unseen
    }
    int wait = -1;
    if (timeout_ms >= 0) {
      const int64_t left = start + timeout_ms - m.clock.monotonic_ms();
      // looked guarantees at least one poll. With timeout 0, the first pass polls with wait 0 and
      // the second returns nullopt if nothing came.
      if (left <= 0 && looked) return std::nullopt;
      wait = left <= 0 ? 0 : static_cast<int>(left);
    }
    const int pending = m.decoder.ms_until_timeout();
    // The decoder's own deadline, when it reports one (non-negative), shortens the wait so that
    // elapse() can move it on in time.
    if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;
    looked = true;
    m.wait_for_input(wait);
  }
}

std::optional<int> TerminalBackend::read_key(int timeout_ms) {
  const int64_t start = impl_->clock.monotonic_ms();
  for (;;) {
    // A negative timeout stays negative, and read_event then waits as long as it takes.
    int left = timeout_ms;
    if (timeout_ms >= 0) {
      const int64_t passed = impl_->clock.monotonic_ms() - start;
      left = passed >= timeout_ms ? 0 : static_cast<int>(timeout_ms - passed);
    }
    auto e = read_event(left);
    if (!e) return std::nullopt;
    if (e->key != kNoKey && e->key != kResize) return e->key;
    // An event skipped at the deadline ends the call instead of looping again with a zero timeout.
    if (timeout_ms >= 0 && left == 0) return std::nullopt;
  }
}

void TerminalBackend::beep() {
  ::beep();
}

bool TerminalBackend::too_small() const { return impl_->small; }

std::pair<int, int> TerminalBackend::terminal_size() const { return {impl_->rows, impl_->cols}; }

void TerminalBackend::check_size() { impl_->check_size(); }

}  // namespace tav::ui
