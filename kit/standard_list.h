// The standard list: pages through one data file in the order of one key with a select bar,
// picks a record for its caller (ACTION kPick) or maintains the file through its form (Ins adds,
// Enter changes, Del deletes), adds at once when the file is empty, and positions on what is
// typed into its locator. Every list of the program runs on it:
//
//   ListDesc desc;
//   desc.window = staff_list_window();   // with a list area among its fields
//   desc.list_field = 1;                 // the page has as many rows as the list area
//   desc.file = &st.STF;
//   desc.key = &st.STF.NICKNAME_KEY;
//   desc.row = [&](Station& st) { return ...text of a row from the record buffer... };
//   desc.locator = ListLocator{15, 9};   // "Find:" field, as wide as the key's first component
//   desc.form = STAFF_UPD;               // none: the list only shows and picks
//   run_standard_list(st, desc);         // ACTION kDone afterwards when a record was picked
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/request.h"
#include "storage/data_file.h"
#include "ui/window_desc.h"

namespace tav {

class Station;

struct ListLocator {
  int row = 1, col = 1;  // in the window
};

struct ListDesc {
  ui::WindowDesc window;
  int list_field = 1;
  storage::DataFile* file = nullptr;
  storage::Key* key = nullptr;
  // The text of one row, from the record in the file's record buffer.
  std::function<std::string(Station&)> row;
  std::optional<ListLocator> locator;
  std::function<void(Station&)> form;
  // Runs once the window is open; false closes the list at once (manager-only lists).
  std::function<bool(Station&)> admit;
  // Which records the list shows, asked of each record in the file's record buffer as it is
  // read: `accept` false skips the record; `in_bounds` false ends the list there (the records
  // shown are a range of the key, as the user's own entries are, starting at the key value the
  // caller leaves in the record buffer). None: every record. A list without a form or an
  // on_insert that has nothing to show closes at once, as it does over an empty file.
  std::function<bool(Station&)> accept;
  std::function<bool(Station&)> in_bounds;
  // What Ins, Enter and Del do instead of opening the form (Enter: instead of picking, too).
  // Each runs with the bar's record in the buffer (Ins: with the buffer cleared) and returns
  // true to close the list, ACTION as it left it; otherwise the page is read again.
  std::function<bool(Station&)> on_insert;
  std::function<bool(Station&)> on_enter;
  std::function<bool(Station&)> on_delete;
};

// Runs the list with the request code in ACTION. Returns with ACTION kDone and the picked record
// in the record buffer, or with ACTION as it was given when nothing was picked.
void run_standard_list(Station& st, const ListDesc& desc);

}  // namespace tav
