#include "web/office_view.h"

#include <algorithm>
#include <map>

#include "data/board_listing.h"
#include "data/office_files.h"
#include "storage/engine.h"
#include "storage/errors.h"
#include "ui/cp437.h"
#include "web/read_only_io.h"

namespace tav::web {
namespace {

template <size_t N>
std::string text(const storage::Str<N>& s) {
  return ui::cp437_to_utf8(s.str());
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Opens one file shared; a file that will not open makes the whole office unreadable.
void share(storage::DataFile& f) {
  f.SHARE();
  int rc = f.engine().error_code();
  if (rc != storage::kOk) {
    throw OfficeUnreadable(f.name() + ": " + f.engine().error_text());
  }
}

// Walks a file in the order of `key` under one shared header lock, calling `each` with the
// record buffer filled.
template <class File, class Each>
void pass(storage::FileIo& io, File& f, storage::Key& key, Each each) {
  PassLock whole(io, f.path());
  if (!whole.locked()) throw OfficeUnreadable(f.name() + ": cannot lock for reading");
  f.CLEAR(-1);
  f.SET(key);
  for (f.NEXT(); f.engine().error_code() == storage::kOk; f.NEXT()) each();
}

}  // namespace

OfficeView read_office(storage::FileIo& base_io, storage::Clock& clock, const std::string& dir) {
  ReadOnlyIo io(base_io);
  storage::Engine engine(io, clock);
  // Nothing here may end the program: a stop becomes an exception the caller answers.
  engine.set_stop_handler([](const std::string&, int) {});
  data::OfficeFiles o(engine, dir);

  OfficeView v;
  try {
    for (storage::DataFile* f : {static_cast<storage::DataFile*>(&o.SGN), static_cast<storage::DataFile*>(&o.STF),
                                 static_cast<storage::DataFile*>(&o.NTE), static_cast<storage::DataFile*>(&o.TAV),
                                 static_cast<storage::DataFile*>(&o.HOL), static_cast<storage::DataFile*>(&o.VAC),
                                 static_cast<storage::DataFile*>(&o.MUL)}) {
      share(*f);
    }
    // The date and time the board is read for: every rule below uses this one pair.
    v.today = clock.today();
    v.now = clock.time_of_day();

    o.TAV.GET(1);
    if (engine.error_code() == storage::kOk) v.office_name = text(o.TAV.OFFICE_NAME);

    std::map<std::string, size_t> staff_at;  // upper-case nickname -> index
    pass(io, o.STF, o.STF.NICKNAME_KEY, [&] {
      StaffMember m;
      m.nickname = text(o.STF.NICKNAME);
      m.full_name = text(o.STF.FULL_NAME);
      m.position = text(o.STF.POSITION);
      m.hours_from = o.STF.HOURS_FROM;
      m.hours_thru = o.STF.HOURS_THRU;
      staff_at.emplace(upper(o.STF.NICKNAME.str()), v.staff.size());
      v.staff.push_back(std::move(m));
    });
    auto full_name = [&](const std::string& nick) -> std::string {
      auto it = staff_at.find(upper(nick));
      return it == staff_at.end() ? std::string() : v.staff[it->second].full_name;
    };

    // The board's rows; the people's messages are looked up after the pass, so that the sign-out
    // file's lock is never kept while waiting for another file's.
    std::vector<std::string> people;
    pass(io, o.SGN, o.SGN.TIME_KEY, [&] {
      if (!data::listed_on(o.SGN.record(), v.today)) return;
      OutEntry e;
      e.person = text(o.SGN.PERSON);
      e.full_name = full_name(o.SGN.PERSON.str());
      const data::OutSince since = data::out_since(o.SGN.record());
      e.out_date = since.date;
      e.out_time = since.time;
      e.reason = text(o.SGN.REASON);
      e.due_date = o.SGN.DUE_DATE;
      e.due_time = o.SGN.DUE_TIME;
      e.overdue = data::overdue(e.due_date, e.due_time, v.today, v.now);
      e.entry_date = o.SGN.OUT_DATE;
      e.entry_time = o.SGN.OUT_TIME;
      e.record_number = o.SGN.POINTER();
      people.push_back(o.SGN.PERSON.str());
      v.out.push_back(std::move(e));
    });
    std::map<std::string, bool> has;
    for (size_t i = 0; i < v.out.size(); ++i) {
      auto [it, fresh] = has.emplace(upper(people[i]), false);
      if (fresh) it->second = data::has_messages(o.NTE, people[i]);
      v.out[i].messages = it->second;
      auto s = staff_at.find(upper(people[i]));
      if (s != staff_at.end() && v.staff[s->second].out_index < 0) {
        v.staff[s->second].out_index = static_cast<int>(i);
      }
    }

    pass(io, o.HOL, o.HOL.DATE_KEY, [&] { v.holidays.push_back({o.HOL.DATE, text(o.HOL.NAME)}); });

    std::map<std::string, std::string> activities;  // code -> the code with its description, as lists show it
    pass(io, o.MUL, o.MUL.CODE_KEY, [&] { activities[upper(o.MUL.CODE.str())] = ui::cp437_to_utf8(o.MUL.REASON.str()); });
    pass(io, o.VAC, o.VAC.START_KEY, [&] {
      Absence a;
      a.person = text(o.VAC.PERSON);
      a.full_name = full_name(o.VAC.PERSON.str());
      a.start_date = o.VAC.START_DATE;
      a.ending_date = o.VAC.ENDING_DATE;
      a.code = text(o.VAC.TYPE);
      auto it = activities.find(upper(o.VAC.TYPE.str()));
      if (it != activities.end()) a.activity = it->second;
      v.absences.push_back(std::move(a));
    });
  } catch (const storage::EngineStop& e) {
    throw OfficeUnreadable(e.path() + ": " + e.text());
  }
  for (storage::DataFile* f : o.all()) {
    if (f->is_open()) f->CLOSE();
  }
  return v;
}

}  // namespace tav::web
