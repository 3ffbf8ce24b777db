// Sign-outs written as a station writes them, for the out-list's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "data/signout.h"

namespace tav::testing {

inline void add_signout(data::SignoutFile& f, const char* person, int32_t out_date, int32_t out_time,
                        int32_t due_date, int32_t due_time, const char* reason, int32_t return_date = 0) {
  f.CLEAR();
  f.PERSON = person;
  f.OUT_DATE = out_date;
  f.OUT_TIME = out_time;
  f.DUE_DATE = due_date;
  f.DUE_TIME = due_time;
  f.REASON = reason;
  f.RETURN_DATE = return_date;
  f.ADD();
  ASSERT_EQ(f.engine().error_code(), 0);
}

}  // namespace tav::testing
