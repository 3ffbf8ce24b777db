// The office as an iCalendar feed (RFC 5545) that calendar programs subscribe to: planned
// absences and holidays as all-day events, the sign-outs on today's board as timed events.
// The office's dates and times are local to the office and carry no time zone, so they are
// written as floating times, which every calendar shows at the same clock time; only the stamp
// of the feed is UTC, as the format requires. Escaping and line folding are libical's.
#pragma once

#include <string>

#include "web/office_view.h"

namespace tav::web {

// `stamp_utc` is the moment of the feed in seconds since the epoch (its DTSTAMP).
std::string calendar_feed(const OfficeView& v, long long stamp_utc);

}  // namespace tav::web
