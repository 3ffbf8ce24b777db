/*
 * Joins the set strings of kKeyModes in table order for startup, and their restore strings in
 * reverse order for exit.
 */
#include "ui/key_reporting.h"

#include <iterator>

namespace tav::ui {

std::string key_reporting_on() {
  std::string out;
  for (const KeyModeChange& m : kKeyModes) out += m.set;
  return out;
}

std::string key_reporting_restore() {
  std::string out;
  for (auto m = std::rbegin(kKeyModes); m != std::rend(kKeyModes); ++m) out += m->restore;
  return out;
}

}  // namespace tav::ui
