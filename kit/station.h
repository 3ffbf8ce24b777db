// One running board: the record engine, the screen and keyboard, the clock, what the program was
// started with (environment, command tail, office directory), the global values the board's
// procedures share and the office's eight data files. Procedures are free functions taking the
// station, so two stations can run in one process against one office.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/office_files.h"
#include "kit/request.h"
#include "storage/clock.h"
#include "storage/engine.h"
#include "storage/file_io.h"
#include "ui/backend.h"
#include "ui/printer.h"
#include "ui/storage_date_time_codec.h"
#include "ui/ui.h"

namespace tav {

// What a station is started with.
struct StationSetup {
  ui::EnvLookup environment;  // ENVIRONMENT(name); none set when empty
  std::string command_tail;   // COMMAND_LINE(): the text after the program name
  std::string directory = ".";  // where the office's data files are
  std::string help_file;  // used when the office has no "tav.hlp" of its own
};

// The operator chose to quit the program in the stop window; the program ends with `message`.
class QuitProgram : public std::runtime_error {
 public:
  explicit QuitProgram(const std::string& message) : std::runtime_error(message) {}
};

// Text widths of the global values.
constexpr size_t kUserNameWidth = 10;
constexpr size_t kStatusMessageWidth = 30;

// The engine and what the station was started with, built before the office's files that
// hang on them.
class StationBase {
 protected:
  StationBase(storage::Clock& clock, StationSetup setup, storage::FileIo& io)
      : clock_(clock), setup_(std::move(setup)), engine_(io, clock) {}
  storage::Clock& clock_;
  StationSetup setup_;
  storage::Engine engine_;
};

// The office's eight data files, each with its record buffer, are the station's own members
// (st.SGN, st.STF, ...).
class Station : private StationBase, public data::OfficeFiles {
 public:
  // The backend, clock and I/O layer must outlive the station.
  Station(ui::Backend& backend, storage::Clock& clock, StationSetup setup,
          storage::FileIo& io = storage::posix_io());
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  storage::Clock& clock() { return clock_; }
  storage::Engine& engine() { return engine_; }
  ui::Ui& ui() { return ui_; }
  const StationSetup& setup() const { return setup_; }

  // ENVIRONMENT(name): the value, empty when unset.
  std::string environment(std::string_view name) const;
  // The path of a data file of the office.
  std::string office_path(std::string_view dos_name) const;

  // Shows the stop window with `message`. Quit ends the program (throws QuitProgram); the
  // result is returned only when the operator chose to continue.
  ui::StopChoice stop_window(std::string_view message);
  // As stop_window, but continuing shows the window again: the program cannot go on.
  [[noreturn]] void stop_program(std::string_view message);

  // A data file with the label its messages use, in the order the files are opened.
  struct OpenedFile {
    storage::DataFile& file;
    const char* label;
  };
  std::array<OpenedFile, 8> files_in_opening_order();

 private:
  ui::StorageDateTimeCodec codec_;
  ui::Ui ui_;

 public:
  // ---- Global values ----
  std::string USER_NAME;       // STRING(10), kept without trailing blanks
  Request ACTION = Request::kDone;  // request code of lists and forms
  std::string STATUS_MESSAGE;  // STRING(30), kept without trailing blanks
  int32_t BOARD_DATE = 0;      // DATE
  int32_t SEEN_COUNT = 0;      // records in SIGNOUT.DAT at the last refresh
  int32_t SEEN_NOTES = 0;      // records in NOTE_PAD.DAT at the last refresh (message marks)
  uint8_t SEEN_TOGGLE = 0;     // the change toggle as this station last saw it in the file

  // ---- The board's change detection, besides the global values ----
  bool change_to_announce = false;  // a sign-in or update was completed here: flip the toggle
  bool announce_pending = false;    // the flip waits for the toggle to have been quiet a while
  uint8_t announce_base = 0;        // the toggle as it stood when the wait began
  int64_t announce_since_ms = 0;    // when the wait began
  int64_t toggle_read_at_ms = 0;    // when the idle check last read the toggle from the file
  bool reload_forced = false;       // the idle check, not the user, asked the board to reload
};

// Sets STATUS_MESSAGE (cut to its 30 characters).
void set_status(Station& st, std::string_view message);

}  // namespace tav
