// The board's view of SIGNOUT.DAT in the order of its time key, read through the station's
// sign-out record buffer.
#pragma once

#include "board/board_page.h"

namespace tav {

class Station;

// The sign-out in the station's record buffer, as the board shows it.
SignoutEntry signout_entry(Station& st);

class SignoutTimeOrder final : public TimeOrder {
 public:
  explicit SignoutTimeOrder(Station& st) : st_(st) {}
  void set_first() override;
  void set_at(int32_t date, int32_t time, int32_t record_number) override;
  std::optional<SignoutEntry> next() override;
  std::optional<SignoutEntry> previous() override;

 private:
  std::optional<SignoutEntry> entry();
  Station& st_;
};

}  // namespace tav
