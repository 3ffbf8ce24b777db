// Planned absences and calendars, one file per subject holding its lists and forms. Each
// screen's header names the procedures it holds; this list grows with them.
//
//   planner.h          VACATION_TBL (the user's own planned absences), VAC_MSTR_TBL (every
//                      user's, for the manager), VACATION_UPD, VAC_MSTR_UPD
//   activity_codes.h   ACTIVITY_TBL, ACTIVITY_UPD (the manager's activity codes), MULTIDAY_TBL
//                      ("Select Reason", the pick list of the codes)
//   mon_cal.h          MON_YR_PICK, MON_CAL_PRT: the printed monthly calendar
//   planning_report.h  DATE_SELECT, MAKE_ROSTEL (TODAYS_CALENDAR, FUTURE_CALENDAR): the planning
//                      report
//   report_status.h    the status window and printer ending the two reports share
//   work_directory.h   WorkDirectory, the private directory of one report run's work file
#pragma once

#include "planning/activity_codes.h"
#include "planning/planner.h"
