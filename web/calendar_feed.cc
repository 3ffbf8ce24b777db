/*
 * Builds iCalendar text from an OfficeView: holidays and planned absences become all-day events,
 * and board rows become events that are timed when they carry an out time. A Feed owns the libical
 * VCALENDAR, gives every event it adds the one DTSTAMP fixed at construction, and serialises the
 * whole calendar at the end. calendar_feed adds DTSTART and DTEND to each event after Feed::event
 * returns it. Any record whose date fails storage::is_valid_date is skipped.
 */
#include "web/calendar_feed.h"

#include <libical/ical.h>

#include <memory>

#include "storage/date_time.h"

namespace tav::web {
namespace {

// Starts from libical's null date so no time fields carry over; is_date makes the value print as a
// date alone.
icaltimetype day_value(int32_t date) {
  storage::CalendarDate d = storage::split_date(date);
  icaltimetype t = icaltime_null_date();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  t.is_date = 1;
  return t;
}

// A floating local date and time (no zone).
icaltimetype when_value(int32_t date, int32_t time) {
  // Takes the date fields from day_value, then clears is_date so the value prints with a time; no
  // zone is set, so it stays floating.
  icaltimetype t = day_value(date);
  storage::ClockTime c = storage::split_time(time);
  t.is_date = 0;
  t.hour = c.hour;
  t.minute = c.minute;
  t.second = c.second;
  return t;
}

// The date as eight YYYYMMDD digits; used only inside UIDs, so the same record yields the same UID
// each time the feed is built.
std::string day_text(int32_t date) {
  storage::CalendarDate d = storage::split_date(date);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

class Feed {
 public:
  Feed(long long stamp) : cal_(icalcomponent_new_vcalendar()) {
    // Converted in the UTC zone, so DTSTAMP is written as UTC, unlike the floating event times.
    stamp_ = icaltime_from_timet_with_zone(static_cast<time_t>(stamp), 0, icaltimezone_get_utc_timezone());
    icalcomponent_add_property(cal_.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal_.get(), icalproperty_new_prodid("-//Tavelin//tavweb//EN"));
    icalcomponent_add_property(cal_.get(), icalproperty_new_calscale("GREGORIAN"));
  }
  void name(const std::string& n) {
    // X-WR-CALNAME is an extension property, so it is made as an X property holding the text and
    // then given its name.
    icalproperty* p = icalproperty_new_x(n.c_str());
    icalproperty_set_x_name(p, "X-WR-CALNAME");
    icalcomponent_add_property(cal_.get(), p);
  }
  icalcomponent* event(const std::string& uid, const std::string& summary, const std::string& categories) {
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp_));
    icalcomponent_add_property(ev, icalproperty_new_summary(summary.c_str()));
    icalcomponent_add_property(ev, icalproperty_new_categories(categories.c_str()));
    // TRANSPARENT marks each event as not taking up time in free/busy views.
    icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    // The calendar now owns ev and frees it with cal_; the returned pointer is for adding
    // properties while the Feed lives.
    icalcomponent_add_component(cal_.get(), ev);
    return ev;
  }
  std::string text() {
    // The _r variant hands back a string the caller must free; a null result gives empty text.
    char* s = icalcomponent_as_ical_string_r(cal_.get());
    std::string out = s ? s : "";
    free(s);
    return out;
  }

 private:
  struct Free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
  };
  std::unique_ptr<icalcomponent, Free> cal_;
  icaltimetype stamp_;
};

std::string who(const std::string& person, const std::string& full_name) {
  // Gives "full name (nickname)", or the nickname alone when there is no full name.
  return full_name.empty() ? person : full_name + " (" + person + ")";
}

}  // namespace

std::string calendar_feed(const OfficeView& v, long long stamp_utc) {
  Feed f(stamp_utc);
  f.name(v.office_name.empty() ? "Tavelin" : "Tavelin: " + v.office_name);

  for (const Holiday& h : v.holidays) {
    if (!storage::is_valid_date(h.date)) continue;
    icalcomponent* ev = f.event("holiday-" + day_text(h.date) + "@tavelin", h.name, "Holiday");
    icalcomponent_add_property(ev, icalproperty_new_dtstart(day_value(h.date)));
    // An all-day DTEND is exclusive, so a holiday on day D ends on D + 1.
    icalcomponent_add_property(ev, icalproperty_new_dtend(day_value(h.date + 1)));
  }

  for (const Absence& a : v.absences) {
    if (!storage::is_valid_date(a.start_date)) continue;
    // A planned absence whose end is missing or before its start covers its first day.
    int32_t last = storage::is_valid_date(a.ending_date) && a.ending_date >= a.start_date ? a.ending_date : a.start_date;
    std::string what = a.activity.empty() ? a.code : a.activity;
    // The summary names the activity, else the code, else "away".
    std::string summary = who(a.person, a.full_name) + ": " + (what.empty() ? "away" : what);
    icalcomponent* ev = f.event("absence-" + a.person + "-" + day_text(a.start_date) + "@tavelin", summary, "Absence");
    icalcomponent_add_property(ev, icalproperty_new_dtstart(day_value(a.start_date)));
    icalcomponent_add_property(ev, icalproperty_new_dtend(day_value(last + 1)));
  }

  for (const OutEntry& e : v.out) {
    if (!storage::is_valid_date(e.out_date)) continue;
    std::string summary = who(e.person, e.full_name) + " out" + (e.reason.empty() ? "" : ": " + e.reason);
    storage::ClockTime at = storage::split_time(e.entry_time);
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "T%02d%02d", at.hour, at.minute);
    // Built from the record number and the sign-out's own entry date and hour and minute, not the
    // shown Out Since, so it stays the same while the row lasts.
    std::string uid = "signout-" + std::to_string(e.record_number) + "-" + day_text(e.entry_date) + hhmm + "@tavelin";
    icalcomponent* ev = f.event(uid, summary, "Signed out");
    // An out time of 0 counts as no time.
    const bool timed = e.out_time != 0;
    // A due is used only when it is later than the start: a later day, or the same day with a
    // later time on a timed row.
    const bool due = storage::is_valid_date(e.due_date) &&
                     (e.due_date > e.out_date || (e.due_date == e.out_date && e.due_time > e.out_time && timed));
    if (timed) {
      icalcomponent_add_property(ev, icalproperty_new_dtstart(when_value(e.out_date, e.out_time)));
      // Due back on a day without a time: until the start of the day after.
      if (due) {
        icaltimetype end = e.due_time != 0 ? when_value(e.due_date, e.due_time) : when_value(e.due_date + 1, 1);
        icalcomponent_add_property(ev, icalproperty_new_dtend(end));
      }
    } else {
      icalcomponent_add_property(ev, icalproperty_new_dtstart(day_value(e.out_date)));
      // An untimed row spans the out date through the due date when there is one, else the out
      // date alone.
      icalcomponent_add_property(ev, icalproperty_new_dtend(day_value((due ? e.due_date : e.out_date) + 1)));
    }
    // Overdue was judged when the view was read, against its today and now.
    if (e.overdue) icalcomponent_add_property(ev, icalproperty_new_description("Overdue: not back by the time due."));
  }
  return f.text();
}

}  // namespace tav::web
