// The board program on top of every procedure folder:
//
//   tav.h            TAV, the program from start to end
//   tav_table.h      TAV_TABLE, the board
//   board_page.h     BoardPager, the board's page over the sign-out time order
//   board_screen.h   the board's window and rows
//   loader.h         TAV_LOADER      checker.h  CHECKER      message_marks.h  the message marks
//   sign_out.h       TAV_UPDATE, the sign-out form
//   sign_in.h        TAV_SIGN_IN, the sign-in form
//   board_date.h     NEW_DATE_FRM, the board's date
//   options.h        TAV_OPTIONS, the options menu as a table of entries
#pragma once
