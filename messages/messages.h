// Phone messages, one file per subject holding its list and forms. Each screen's header names
// the procedures it holds; this list grows with them.
//
//   message_pad.h     NOTES_TBL (the message list), LEAVE_A_MSG (the new-message form),
//                     reserve_message
//   print_messages.h  PRINT_MSGS (the user's messages on the printer)
#pragma once
