#include "board/tav.h"

#include <unistd.h>

#include "board/checker.h"
#include "board/tav_table.h"
#include "kit/open_files.h"
#include "kit/station.h"
#include "kit/status_line.h"

namespace tav {

void TAV(Station& st) {
  st.ui().screen().fill({1, 1, 25, 80}, ' ', ui::kNormalAttr);
  // An office may keep its own help file; otherwise the one installed with the program.
  std::string help = st.office_path("tav.hlp");
  if (::access(help.c_str(), R_OK) != 0 && !st.setup().help_file.empty()) {
    help = st.setup().help_file;
  }
  st.ui().set_help_file(help);
  // Another station's hold or lock is waited for up to a minute.
  st.engine().set_retry_limit(60);
  G_OPENFILES(st);
  st.ui().set_idle([&st] { SHOW_STATUS(st); });
  TAV_TABLE(st);
  // A change made just before leaving still tells the other stations.
  ANNOUNCE_NOW(st);
}

}  // namespace tav
