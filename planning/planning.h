// Planned absences and calendars, one file per subject holding its lists and forms. Each
// screen's header names the procedures it holds; this list grows with them.
#pragma once

#include "planning/activity_codes.h"
#include "planning/planner.h"
