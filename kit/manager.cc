/*
 * Tests the user's nickname against the configured manager id; admit_system_manager also puts the
 * refusal on the status line at once.
 */
#include "kit/manager.h"

#include "kit/station.h"
#include "kit/status_line.h"
#include "kit/user_identity.h"

namespace tav {

bool is_system_manager(Station& st) { return same_nickname(st.USER_NAME, st.TAV.MANAGER_ID.view()); }

bool admit_system_manager(Station& st) {
  if (is_system_manager(st)) return true;
  set_status(st, kRestrictedToManager);
  SHOW_STATUS(st);
  return false;
}

}  // namespace tav
