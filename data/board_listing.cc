/*
 * Plain functions over raw dates, times and nicknames. Only has_messages reads a file: it
 * positions the note pad at the person's key and checks the record it finds with same_nickname.
 */
#include "data/board_listing.h"

#include "storage/errors.h"

namespace tav::data {

bool listed_on(int32_t out_date, int32_t return_date, int32_t board_date) {
  return out_date <= board_date && return_date == 0;
}

OutSince out_since(int32_t out_date, int32_t out_time, int32_t since_date, int32_t since_time) {
  if (since_date != 0) return {since_date, since_time};
  return {out_date, out_time};
}

bool overdue(int32_t due_date, int32_t due_time, int32_t today, int32_t now) {
  if (due_date == 0) return false;
  // Off the due day, the date alone decides: with due date 5, today 6 is overdue and today 4 is
  // not.
  if (today != due_date) return today > due_date;
  return due_time != 0 && now > due_time;
}

bool same_nickname(std::string_view a, std::string_view b) {
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

bool has_messages(NotePadFile& NTE, const std::string& person) {
  NTE.CLEAR(-1);
  NTE.PERSON = person;
  NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
  NTE.NEXT();
  // A record read past the person's own entries belongs to someone else, so both the read status
  // and the nickname must agree.
  return NTE.engine().error_code() == storage::kOk && same_nickname(NTE.PERSON.view(), person);
}

}  // namespace tav::data
