/*
 * Shares the station's files in their opening order, naming each on row 25 while it opens. A file
 * whose key files must be rebuilt is closed, rebuilt, closed and shared again, with a reversed
 * notice on row 25 that is then blanked. Any other error stops the program with the file's label
 * and the engine's error text. When all are open the whole screen is cleared.
 */
#include "kit/open_files.h"

#include "kit/station.h"
#include "storage/errors.h"
#include "ui/display_format.h"

namespace tav {
namespace {

constexpr uint8_t kPlainAttr = 0x07;    // light grey on black
constexpr uint8_t kRebuildAttr = 0x70;  // black on light grey

void show_row25(Station& st, const std::string& text, uint8_t attr) {
  st.ui().screen().put(25, 1, ui::center(text, 80), attr);
  st.ui().present();
}

}  // namespace

void G_OPENFILES(Station& st) {
  storage::Engine& engine = st.engine();
  for (const Station::OpenedFile& f : st.files_in_opening_order()) {
    show_row25(st, std::string("SHARING FILE: ") + f.label, kPlainAttr);
    f.file.SHARE();
    const int error = engine.error_code();
    if (error == storage::kOk) continue;
    if (error == storage::kKeyFileMustBeRebuilt) {
      show_row25(st, std::string("REBUILDING KEY FILES FOR ") + f.label, kRebuildAttr);
      // The rebuild runs on a closed file, which is then shared again.
      f.file.CLOSE();
      f.file.BUILD();
      f.file.CLOSE();
      f.file.SHARE();
      st.ui().screen().fill({25, 1, 25, 80}, ' ', kPlainAttr);
      continue;
    }
    st.stop_program(std::string(f.label) + ": " + engine.error_text());
  }
  st.ui().screen().fill({1, 1, 25, 80}, ' ', kPlainAttr);
}

}  // namespace tav
