// A private directory for one report run's work file. The calendars' work files are made,
// filled, printed from and thrown away by one run; in a directory of their own, made afresh for
// the run, they can never take the name of one of the office's data files nor of another run's
// work file, whatever the user's nickname holds. The directory and all in it go when the run
// ends, by whatever way it ends.
#pragma once

#include <string>
#include <string_view>

namespace tav {

namespace storage {
class DataFile;
}

class Station;

// On the status line when a run cannot make its work file.
constexpr const char* kNoWorkFile = "Cannot make the work file";

class WorkDirectory {
 public:
  // Made under the station's TMPDIR, else /tmp. ok() is false when it could not be made.
  explicit WorkDirectory(Station& st);
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The path of a file in it.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Creates `file` (named in `dir`) and opens it for this run alone. False, with kNoWorkFile on the
// status line, when the directory or the file could not be made.
bool create_work_file(Station& st, const WorkDirectory& dir, storage::DataFile& file);

}  // namespace tav
