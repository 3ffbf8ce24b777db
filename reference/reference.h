// The office's reference data and settings, one file per subject holding its lists and form:
//
//   staff.h          STAFFING_TBL (the maintenance list), STAFF_TBL (the pick list), STAFF_UPD
//   configuration.h  TAV_CTRL_UPD, the office configuration form
//   holidays.h       HOLIDAY_TBL (the manager's list of holidays), HOLIDAY_UPD
//   printer_types.h  PRT_PICK_TBL ("Select a Printer"), PRT_PICK_UPD (the verify form)
//   pick_a_prt.h     PICK_A_PRT, the pick list of the printer types in use, for the reports
#pragma once
