// Making a new office: the eight permanent files, empty but for the printer types, in a
// directory; and, on request, a small demo office in them (see sample_office.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "storage/engine.h"

namespace tav::data {

struct SetupRequest {
  std::string dir;    // made when missing
  bool force = false; // replace an office that is there
  bool sample = false;
  std::string user;   // with `sample`: made a member of staff and the manager
};

// The files of an office (data, key and memo files) that exist in `dir`, by name.
std::vector<std::string> existing_office_files(const std::string& dir);

// Makes the office. Returns 0, or 1 after writing why on `err`; an existing office is left
// untouched unless `force`. Sample dates are relative to the engine clock's today.
int make_office(storage::Engine& engine, const SetupRequest& request, std::ostream& err);

// What tavsetup says after making the office: what is now in the directory, and the command that
// starts the board there (`tav` is how the board program is called: its path, or its name when it
// is on PATH).
std::string setup_summary(const SetupRequest& request, const std::string& tav);

}  // namespace tav::data
