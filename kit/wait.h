// Waiting for one keystroke with the status line saying so, used by the empty board (and by the
// planning report).
#pragma once

#include <cstdint>

namespace tav {

class Station;

constexpr const char* kWaitingMessage = "Waiting for Signout Entry";
constexpr const char* kCancelingMessage = "Canceling the Request....";
constexpr const char* kContinuingMessage = "Continuing with Request....";

// Discards the keys typed ahead, then waits for one key, at most `seconds` when not 0. Returns
// the key (Esc for Ctrl+Esc) or 0 when the time ran out. The installed idle procedure runs
// while it waits.
int32_t WAIT(Station& st, int32_t seconds = 0);

}  // namespace tav
