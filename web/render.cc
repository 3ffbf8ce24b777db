/*
 * Builds everything the web board sends from one OfficeView: the JSON of the out and staff lists,
 * and the HTML of the whole page and of its live part. Both JSON answers start from the same head
 * of office name, date and time, and each sign-out becomes the same entry object. Staff members
 * are joined to their sign-out through out_index. page_html wraps live_html's date line and table
 * in a header, toggle link, footer and script tag. The script later replaces only the content of
 * main#live, so live_html must stay a bare fragment.
 */
#include "web/render.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "storage/date_time.h"

namespace tav::web {
namespace {

using json = nlohmann::ordered_json;

// A date that storage rejects becomes JSON null rather than a formatted string, so clients can
// test for a missing date.
json iso_date(int32_t date) {
  if (!storage::is_valid_date(date)) return nullptr;
  return storage::format_iso_date(date);
}

// A time of zero means no time was given, and it is sent as null.
json iso_time(int32_t time) {
  if (time == 0) return nullptr;
  return storage::format_hhmm(time);
}

// ordered_json keeps these keys in the order written, so every entry serializes the same way.
json entry_json(const OutEntry& e) {
  return {{"person", e.person},          {"name", e.full_name},
          {"out_date", iso_date(e.out_date)}, {"out_time", iso_time(e.out_time)},
          {"reason", e.reason},          {"due_date", iso_date(e.due_date)},
          {"due_time", iso_time(e.due_time)}, {"messages", e.messages},
          {"overdue", e.overdue}};
}

// Shared head of out_json and staff_json, each of which then adds its own array.
json head_json(const OfficeView& v) {
  return {{"office", v.office_name}, {"date", iso_date(v.today)}, {"time", iso_time(v.now)}};
}

// Indent -1 gives one compact line, and the replace handler puts U+FFFD in place of bytes that are
// not valid UTF-8 instead of throwing.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The board's own formats: mm/dd/yy and the 12-hour time, blank when there is none.
std::string shown_date(int32_t date) {
  // A result of only spaces, or an empty one, counts as no date, and the cell is left blank.
  std::string s = storage::format_mmddyy(date);
  return s.find_first_not_of(' ') == std::string::npos ? std::string() : s;
}
std::string shown_time(int32_t time) { return time == 0 ? std::string() : storage::format_hhmm_ampm(time); }
std::string shown_when(int32_t date, int32_t time) {
  std::string d = shown_date(date), t = shown_time(time);
  // A space goes between the parts only when both are present: "03/14/25" and "09:05AM" give
  // "03/14/25 09:05AM", while a date alone stays "03/14/25".
  return d.empty() || t.empty() ? d + t : d + " " + t;
}

// The message cell is left truly empty when there are no messages, because the narrow-screen style
// adds its " has messages" text only to a non-empty cell.
void out_row(std::string& h, const OutEntry& e) {
  h += e.overdue ? "<tr class=\"out overdue\">" : "<tr class=\"out\">";
  h += "<td class=\"person\"";
  if (!e.full_name.empty()) h += " title=\"" + html_escape(e.full_name) + "\"";
  h += ">" + html_escape(e.person) + "</td>";
  h += "<td class=\"since\">" + html_escape(shown_when(e.out_date, e.out_time)) + "</td>";
  h += "<td class=\"reason\">" + html_escape(e.reason) + "</td>";
  h += "<td class=\"due\">" + html_escape(shown_when(e.due_date, e.due_time));
  if (e.overdue) h += " <span class=\"tag\">overdue</span>";
  h += "</td>";
  // The std::string on the left makes + a string concatenation; otherwise the conditional's char
  // pointer would not join with the literals.
  h += std::string("<td class=\"msg\"") + (e.messages ? " title=\"has messages\">*" : ">") + "</td></tr>\n";
}

}  // namespace

std::string out_json(const OfficeView& v) {
  json j = head_json(v);
  j["out"] = json::array();
  // Entries keep v.out's order, which is the order the board shows.
  for (const OutEntry& e : v.out) j["out"].push_back(entry_json(e));
  return dump(j);
}

std::string staff_json(const OfficeView& v) {
  json j = head_json(v);
  j["staff"] = json::array();
  for (const StaffMember& m : v.staff) {
    // A negative out_index means the member is in. Any other value is used unchecked as an index,
    // so it must lie within v.out.
    const OutEntry* e = m.out_index >= 0 ? &v.out[static_cast<size_t>(m.out_index)] : nullptr;
    j["staff"].push_back({{"nickname", m.nickname},
                          {"name", m.full_name},
                          {"position", m.position},
                          {"hours_from", iso_time(m.hours_from)},
                          {"hours_thru", iso_time(m.hours_thru)},
                          {"in", e == nullptr},
                          {"overdue", e != nullptr && e->overdue},
                          {"out", e ? entry_json(*e) : json(nullptr)}});
  }
  return dump(j);
}

// These five replacements cover both element text and single- or double-quoted attribute values.
// Every other byte, UTF-8 included, is copied unchanged.
std::string html_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string live_html(const OfficeView& v, bool all) {
  std::string h;
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::string day = storage::format_month_day_year(v.today);
  // kDays is indexed directly by weekday's result, taken as 0 for Sunday through 6 for Saturday,
  // and only for a valid date.
  if (storage::is_valid_date(v.today)) day = std::string(kDays[storage::weekday(v.today)]) + " " + day;
  h += "<p class=\"date\">" + html_escape(day) + " &middot; " + html_escape(shown_time(v.now)) + "</p>\n";
  h += "<table class=\"board\"><thead><tr><th>Person</th><th>Out since</th><th>Reason</th>"
       "<th>Due back</th><th title=\"has messages\">*</th></tr></thead><tbody>\n";
  for (const OutEntry& e : v.out) out_row(h, e);
  if (all) {
    for (const StaffMember& m : v.staff) {
      // Members who are out already have their row among the out entries above.
      if (m.out_index >= 0) continue;
      h += "<tr class=\"in\"><td class=\"person\"";
      if (!m.full_name.empty()) h += " title=\"" + html_escape(m.full_name) + "\"";
      // The colspan of 3 covers the since, reason and due columns, so an in row still lines up
      // with the five header cells.
      h += ">" + html_escape(m.nickname) + "</td><td class=\"since\" colspan=\"3\">in</td><td class=\"msg\"></td></tr>\n";
    }
  }
  // The notice appears only when no row was written. With all set and 12 staff all in, the 12 in
  // rows fill the table and no notice is shown.
  if (v.out.empty() && !(all && !v.staff.empty())) {
    h += "<tr class=\"empty\"><td colspan=\"5\">Nobody is out.</td></tr>\n";
  }
  h += "</tbody></table>\n";
  return h;
}

std::string page_html(const OfficeView& v, bool all) {
  const std::string title = v.office_name.empty() ? "Tavelin" : "Tavelin: " + v.office_name;
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
  h += "<title>" + html_escape(title) + "</title><link rel=\"stylesheet\" href=\"/board.css\"></head>\n<body>\n";
  h += "<header><h1>" + html_escape(v.office_name.empty() ? "Tavelin" : v.office_name) + "</h1>";
  h += all ? "<a href=\"?\" class=\"toggle\">Only who is out</a>" : "<a href=\"?all=1\" class=\"toggle\">Everyone</a>";
  // The script reads data-all to decide whether it polls /live or /live?all=1, so this flag must
  // match the view being rendered.
  h += "</header>\n<main id=\"live\" data-all=\"";
  h += all ? "1" : "0";
  h += "\">\n" + live_html(v, all) + "</main>\n";
  // The script writes its "not updating" messages into the empty #state span.
  h += "<footer><span class=\"key overdue\">overdue</span> due back and not in &middot; * has messages"
       " <span id=\"state\"></span></footer>\n";
  h += "<script src=\"/board.js\" defer></script>\n</body></html>\n";
  return h;
}

// The script is a static raw literal, so the returned view stays valid for the life of the
// program.
std::string_view board_script() {
  // Follows the office: asks for the live part once a second and swaps it in when it changed
  // (the server answers 304 when nothing did). The token the page was opened with, if any, goes
  // along in the Authorization header.
  return R"JS((function () {
  "use strict";
  var live = document.getElementById("live");
  var state = document.getElementById("state");
  var params = new URLSearchParams(location.search);
  var token = params.get("token");
  var url = "/live" + (live.dataset.all === "1" ? "?all=1" : "");
  var etag = null;
  function tick() {
    var headers = {};
    if (token) headers["Authorization"] = "Bearer " + token;
    if (etag) headers["If-None-Match"] = etag;
    fetch(url, { headers: headers, cache: "no-store" }).then(function (r) {
      if (r.status === 200) {
        etag = r.headers.get("ETag");
        return r.text().then(function (t) { live.innerHTML = t; state.textContent = ""; });
      }
      if (r.status !== 304) state.textContent = "(not updating: " + r.status + ")";
    }).catch(function () {
      state.textContent = "(not updating: no connection)";
    }).then(function () { setTimeout(tick, 1000); });
  }
  setTimeout(tick, 1000);
})();
)JS";
}

// On screens up to 600px wide, the header row is hidden and each cell becomes its own line. The
// ::before labels then stand in for the column headings, and in rows clear the "out since" label
// so their cell reads just "in".
std::string_view board_style() {
  return R"CSS(body { margin: 0; font: 16px/1.4 system-ui, sans-serif; background: #0b1a24; color: #e6f4f7; }
header { display: flex; align-items: baseline; justify-content: space-between; padding: 0.6em 1em; background: #12303f; }
h1 { margin: 0; font-size: 1.3em; }
a { color: #7fdcf0; }
main { padding: 0 1em; }
.date { color: #9cc; margin: 0.6em 0; }
table.board { width: 100%; border-collapse: collapse; }
th { text-align: left; color: #7fdcf0; border-bottom: 1px solid #2b5566; padding: 0.3em; }
td { padding: 0.35em 0.3em; border-bottom: 1px solid #1c3a48; vertical-align: top; }
td.person { font-weight: bold; }
td.msg { color: #ffd75e; font-weight: bold; text-align: center; }
tr.in td { color: #8fbf8f; }
tr.overdue td { color: #ff8080; }
.tag, .key.overdue { background: #a02020; color: #fff; border-radius: 3px; padding: 0 0.3em; font-size: 0.8em; }
footer { padding: 0.6em 1em; color: #9cc; font-size: 0.85em; }
@media (max-width: 600px) {
  thead { display: none; }
  table.board, tbody, tr, td { display: block; width: auto; }
  tr { border-bottom: 1px solid #2b5566; padding: 0.3em 0; }
  td { border: none; padding: 0.1em 0; }
  td.since::before { content: "out since "; color: #9cc; }
  td.due::before { content: "due back "; color: #9cc; }
  tr.in td.since::before { content: ""; }
  td.msg { text-align: left; }
  td.msg:not(:empty)::after { content: " has messages"; font-weight: normal; }
}
)CSS";
}

}  // namespace tav::web
