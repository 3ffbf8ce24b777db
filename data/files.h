// Every record file of the system: the eight permanent files all stations share and the two
// work files of the calendar reports.
#pragma once

#include "data/calendar_work.h"
#include "data/configuration.h"
#include "data/holidays.h"
#include "data/multiday.h"
#include "data/note_pad.h"
#include "data/planning_work.h"
#include "data/printers.h"
#include "data/signout.h"
#include "data/staff.h"
#include "data/vacation.h"
