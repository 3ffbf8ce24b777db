// The kit: what every screen of the program stands on. Procedure folders (reference/, and the
// ones above it) include these headers; the kit includes none of theirs.
//
//   station.h        Station (engine, screen, clock, global values, the office's eight files),
//                    set_status
//   request.h        Request (the request codes in ACTION), run_pick_list
//   standard_list.h  run_standard_list with its ListDesc (filters, bounds, Ins/Enter/Del hooks)
//   standard_form.h  run_standard_form with its FormDesc
//   pager.h          Pager, OrderedSource: the page of rows under the board and the lists
//   calendar.h       CALENDAR, the pop-up month calendar
//   form_input.h     accept_field, the input round of a small window; refuse_first_invalid
//   wait.h           WAIT
//   status_line.h    SHOW_STATUS
//   disk_error.h     DISK_ERROR_PROMPT
//   user_identity.h  identify_user, same_nickname
//   manager.h        is_system_manager, admit_system_manager
//   open_files.h     G_OPENFILES
//   dow.h            DOW
#pragma once
