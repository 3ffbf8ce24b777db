// The two rules by which the board uses a person's telephone messages: the has-message marker
// on its rows, and the clearing of the messages once the person's entry was signed in or
// updated.
#pragma once

#include <string>

namespace tav {

class Station;

// A person has messages when message number 1 of theirs exists.
bool has_messages(Station& st, const std::string& person);

// Deletes every message of the person, holding each while deleting it.
void clear_messages(Station& st, const std::string& person);

}  // namespace tav
