// The printer types: the list of every type in PRINTER1.DAT, where the types the office uses are
// marked and unmarked, and the form that confirms a change of mark. The pick list of marked types
// that reports open is PICK_A_PRT (reference/pick_a_prt.h).
#pragma once

#include <string>

#include "kit/standard_list.h"

namespace tav {

class Station;

// "Select a Printer", for every user, with PRT_PICK_UPD as its form.
void PRT_PICK_TBL(Station& st);
// "Verify Printer Type Selection": ACTION kChange toggles the mark of the type in the printer
// buffer, kAdd adds a blank-named type (marked once confirmed), kDelete deletes the type.
void PRT_PICK_UPD(Station& st);

// The printer type window and its list over every type in name order, with the locator; no form.
ListDesc printer_type_list(Station& st);
// A row of the printer type lists, from the printer buffer: the name between two triangles when
// the type is marked, as wide as the select bar.
std::string printer_type_row(Station& st);

}  // namespace tav
