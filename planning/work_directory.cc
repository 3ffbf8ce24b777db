/*
 * Makes a fresh directory with mkdtemp under the station's TMPDIR, or /tmp when that is empty, and
 * keeps its path for the object's lifetime. On destruction it unlinks every entry and removes the
 * directory. create_work_file creates and opens a data file in it, or reports failure on the
 * status line.
 */
#include "planning/work_directory.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "kit/station.h"
#include "kit/status_line.h"
#include "storage/data_file.h"
#include "storage/errors.h"

namespace tav {

WorkDirectory::WorkDirectory(Station& st) {
  std::string parent = st.environment("TMPDIR");
  if (parent.empty()) parent = "/tmp";
  std::string pattern = parent + "/tavwork.XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp writes the made name over the XXXXXX in the buffer, so path_ takes that name; on
  // failure path_ stays empty and ok() is false.
  if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
}

WorkDirectory::~WorkDirectory() {
  if (path_.empty()) return;
  if (DIR* d = opendir(path_.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    // The names are gathered first and unlinked only after closedir, so the directory is never
    // changed while it is being read.
    for (const std::string& n : names) unlink(file(n).c_str());
  }
  rmdir(path_.c_str());
}

bool create_work_file(Station& st, const WorkDirectory& dir, storage::DataFile& file) {
  if (dir.ok()) file.CREATE();
  // Each step runs only while the directory exists and the step before it left the error code at
  // kOk.
  if (dir.ok() && st.engine().error_code() == storage::kOk) file.OPEN();
  if (dir.ok() && st.engine().error_code() == storage::kOk) return true;
  set_status(st, kNoWorkFile);
  SHOW_STATUS(st);
  return false;
}

}  // namespace tav
