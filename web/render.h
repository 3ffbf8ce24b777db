// What the web board sends, made from one look at the office: the JSON of /api/out and
// /api/staff, and the HTML of the page and of its live part, every text escaped.
#pragma once

#include <string>
#include <string_view>

#include "web/office_view.h"

namespace tav::web {

// JSON: {"office", "date", "time", "out": [entry...]}.
std::string out_json(const OfficeView& v);
// JSON: {"office", "date", "time", "staff": [member...]}, each member with "in", "overdue" and
// "out" (its row of the board, or null).
std::string staff_json(const OfficeView& v);

// Text made safe for HTML element content and attribute values.
std::string html_escape(std::string_view s);

// The live part of the page (date line and board table); `all` lists the staff who are in too.
std::string live_html(const OfficeView& v, bool all);
// The whole page around the live part.
std::string page_html(const OfficeView& v, bool all);

// The page's script and style sheet: fixed texts, no office data in them.
std::string_view board_script();
std::string_view board_style();

}  // namespace tav::web
