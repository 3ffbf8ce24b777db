// The office's reference data and settings, one file per subject holding its lists and form:
//
//   staff.h          STAFFING_TBL (the maintenance list), STAFF_TBL (the pick list), STAFF_UPD
//   configuration.h  TAV_CTRL_UPD, the office configuration form
#pragma once
