#include "kit/station.h"

#include "kit/calendar.h"
#include "kit/disk_error.h"
#include "kit/status_line.h"
#include "storage/errors.h"
#include "ui/display_format.h"

namespace tav {

Station::Station(ui::Backend& backend, storage::Clock& clock, StationSetup setup,
                 storage::FileIo& io)
    : StationBase(clock, std::move(setup), io),
      OfficeFiles(engine_, setup_.directory),
      codec_(&clock),
      ui_(backend, codec_, setup_.environment) {
  // An engine error that ends the program: its text in the stop window, which the operator can
  // only leave by quitting.
  engine_.set_stop_handler([this](const std::string& path, int) {
    stop_program(path + ": " + engine_.error_text());
  });
  engine_.set_critical_handler(
      [this](const storage::CriticalError& e) { return DISK_ERROR_PROMPT(*this, e); });
  // A refused value says why on the status line; a date that is no date offers the calendar,
  // as an empty one does.
  ui_.set_refusal_handler([this](const ui::Format& f, ui::Var& v) {
    set_status(*this, ui::refusal_reason(f));
    SHOW_STATUS(*this);
    if (f.kind != ui::FormatKind::kDate) return false;
    const int32_t picked = CALENDAR(*this, 0);
    return picked != 0 && v.set_number(picked);
  });
  // A wait on another station is shown on row 25 in place of the status line (the status
  // message's 30 columns cannot hold the file, the record and who holds it) until it is over.
  engine_.set_wait_handler([this](const storage::Wait& w) {
    if (w.over) {
      SHOW_STATUS(*this);
    } else {
      ui_.screen().put(25, 1, ui::center(storage::wait_text(w), 80), kStatusLineAttr);
    }
    ui_.present();
  });
}

std::array<Station::OpenedFile, 8> Station::files_in_opening_order() {
  return {{{SGN, "signout"},
           {HOL, "holidays"},
           {VAC, "vacation"},
           {STF, "staff"},
           {MUL, "multiday"},
           {TAV, "tav"},
           {NTE, "note_pad"},
           {PR1, "printer1"}}};
}

std::string Station::environment(std::string_view name) const {
  if (!setup_.environment) return {};
  return setup_.environment(name).value_or(std::string());
}

std::string Station::office_path(std::string_view dos_name) const {
  return data::office_path(setup_.directory, dos_name);
}

ui::StopChoice Station::stop_window(std::string_view message) {
  if (ui_.stop_window(message) == ui::StopChoice::kQuit) throw QuitProgram(std::string(message));
  return ui::StopChoice::kContinue;
}

void Station::stop_program(std::string_view message) {
  for (;;) stop_window(message);
}

void set_status(Station& st, std::string_view message) {
  st.STATUS_MESSAGE = std::string(ui::trim_right(message.substr(0, std::min(message.size(), kStatusMessageWidth))));
}

}  // namespace tav
