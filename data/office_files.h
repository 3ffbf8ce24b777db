// The eight permanent files of one office, as typed file objects named inside the office's
// directory, for the programs and tests that work on a whole office at once.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/files.h"
#include "storage/engine.h"

namespace tav::data {

// The path of a data file in `dir` ("." or "" for the current directory).
std::string office_path(const std::string& dir, std::string_view dos_name);

struct OfficeFiles {
  OfficeFiles(storage::Engine& engine, const std::string& dir);
  OfficeFiles(const OfficeFiles&) = delete;
  OfficeFiles& operator=(const OfficeFiles&) = delete;

  // All eight, in the order the board opens them.
  std::array<storage::DataFile*, 8> all() { return {&SGN, &HOL, &VAC, &STF, &MUL, &TAV, &NTE, &PR1}; }

  SignoutFile SGN;
  HolidaysFile HOL;
  VacationFile VAC;
  StaffFile STF;
  MultidayFile MUL;
  ConfigurationFile TAV;
  NotePadFile NTE;
  PrinterFile PR1;
};

}  // namespace tav::data
