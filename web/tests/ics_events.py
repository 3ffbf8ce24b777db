"""Reads an iCalendar feed on standard input with Python's icalendar package, a reader
independent of the one that wrote it, and prints its events as JSON lines for the tests."""
import json
import sys

import icalendar

cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
print(json.dumps({"calendar": str(cal.get("X-WR-CALNAME", "")), "version": str(cal.get("VERSION", ""))}))


def when(prop):
    if prop is None:
        return None
    v = prop.dt
    # a floating date-time has no tzinfo; a date has no hour
    return {"value": v.isoformat(), "floating": getattr(v, "tzinfo", None) is None}


for ev in cal.walk("VEVENT"):
    cats = ev.get("CATEGORIES")
    print(json.dumps({
        "uid": str(ev.get("UID")),
        "summary": str(ev.get("SUMMARY")),
        "categories": [str(c) for c in cats.cats] if cats is not None else [],
        "start": when(ev.get("DTSTART")),
        "end": when(ev.get("DTEND")),
        "stamp": ev.get("DTSTAMP").dt.isoformat() if ev.get("DTSTAMP") else None,
    }, ensure_ascii=False))
