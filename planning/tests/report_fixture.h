// An office for the calendar reports: a station whose printer is a file in a scratch directory
// and whose work files go to a directory of their own, so tests can read what was printed and
// see that nothing was left behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kit/tests/office_fixture.h"
#include "storage/date_time.h"

namespace tav::testing {

// Reads in binary so carriage returns and form feeds compare byte for byte; a file that cannot be
// opened yields an empty string.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of a directory with its bytes.
inline std::map<std::string, std::string> directory_bytes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Only regular files are kept, keyed by bare file name, so comparing two maps shows any file
    // added, removed or rewritten.
    if (e.is_regular_file()) files[e.path().filename().string()] = slurp(e.path().string());
  }
  return files;
}

// Counts every entry, subdirectories included, so a work directory left by a run makes this
// nonzero.
inline int entries_in(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

struct ReportStation : ScriptedStation {
  ReportStation(const Office& office, const std::string& user, const std::string& printer,
                const std::string& work)
      : ScriptedStation(setup(office, user, printer, work)) {
    st.engine().set_retry_limit(60);
    G_OPENFILES(st);
    st.USER_NAME = user;
  }
  static StationSetup setup(const Office& office, const std::string& user, const std::string& printer,
                            const std::string& work) {
    StationSetup s;
    // Captures by value so the lambda outlives the arguments; the report code reads SNAME,
    // TAV_PRINTER and TMPDIR from here, and any other name is unset.
    s.environment = [=](std::string_view name) -> std::optional<std::string> {
      if (name == "SNAME") return user;
      if (name == "TAV_PRINTER") return printer;
      if (name == "TMPDIR") return work;
      return std::nullopt;
    };
    s.directory = office.dir.path();
    return s;
  }
};

struct ReportOffice : ::testing::Test {
  // Made before any station runs, because each run creates its own directory under TMPDIR and that
  // cannot succeed without this parent.
  ReportOffice() { std::filesystem::create_directory(work()); }
  std::string printer() const { return scratch.path() + "/printer.prn"; }
  std::string work() const { return scratch.path() + "/work"; }
  std::string printed() const { return slurp(printer()); }

  ReportStation& station(const std::string& user) {
    // Held through unique_ptr so the returned reference stays valid when the vector grows.
    stations.emplace_back(std::make_unique<ReportStation>(office, user, printer(), work()));
    return *stations.back();
  }

  void add_signout(Station& st, const std::string& person, int32_t out, int32_t due,
                   const std::string& reason, int32_t returned = 0) {
    st.SGN.CLEAR();
    st.SGN.PERSON = person;
    st.SGN.OUT_DATE = out;
    // Adds the count of records already on file, so two sign-outs of one person on one day get
    // different out times.
    st.SGN.OUT_TIME = storage::make_time(9, 0) + static_cast<int32_t>(st.SGN.RECORDS());
    st.SGN.REASON = reason;
    st.SGN.DUE_DATE = due;
    st.SGN.DUE_TIME = storage::make_time(17, 0);
    // A return date of 0 leaves the sign-out open, which the report lists; a date marks it signed
    // back in.
    st.SGN.RETURN_DATE = returned;
    st.SGN.ADD();
    // ASSERT in a void helper stops only the helper, not the calling test.
    ASSERT_EQ(st.engine().error_code(), 0);
  }
  void add_code(Station& st, const std::string& code, const std::string& abbreviation) {
    st.MUL.CLEAR();
    st.MUL.CODE = code;
    st.MUL.DESCRIPTION = "acation";
    st.MUL.ABBREVIATION = abbreviation;
    st.MUL.ADD();
    ASSERT_EQ(st.engine().error_code(), 0);
  }
  void add_person(Station& st, const std::string& nickname, const std::string& shift,
                  const std::string& position) {
    st.STF.CLEAR();
    st.STF.NICKNAME = nickname;
    st.STF.SHIFT = shift;
    st.STF.POSITION = position;
    st.STF.ADD();
    ASSERT_EQ(st.engine().error_code(), 0);
  }

  Office office;
  storage::testing::ScratchDir scratch;
  // Declared last so the stations are destroyed before the scratch directory and the office they
  // use.
  std::vector<std::unique_ptr<ReportStation>> stations;
};

}  // namespace tav::testing
