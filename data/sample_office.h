// A small demo office: a dozen staff, activity codes, this year's holidays, planned absences,
// open sign-outs for today and yesterday, messages and the configuration record, all dated
// relative to today, so that whoever runs the demo finds a lively board on every screen.
#pragma once

#include <string>

#include "data/office_files.h"
#include "storage/clock.h"

namespace tav::data {

// Fills the open (shared) files of an office. `user`, when not empty, becomes a member of staff
// (cut to the 10 characters of a nickname; a sample member with the same nickname gives way)
// and the manager. Returns the file whose ADD failed, or null.
storage::DataFile* fill_sample_office(OfficeFiles& office, storage::Clock& clock, const std::string& user);

// The nickname fill_sample_office makes the manager for `user`.
std::string sample_manager(const std::string& user);

}  // namespace tav::data
