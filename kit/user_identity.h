// Who is signed on: the staff nickname from the environment variable SNAME or, failing that,
// from the command tail. Pure rules, kept apart from the board so they can be checked alone.
#pragma once

#include <string>
#include <string_view>

namespace tav {

// SNAME with its trailing blanks removed wins; otherwise the command tail (trailing blanks
// removed) from its first letter on. Either is cut to 10 characters. Empty when neither gives a
// name. The result has no trailing blanks.
std::string identify_user(std::string_view sname, std::string_view command_tail);

// Nicknames compared as the board compares them: letters a to z as upper case, trailing blanks
// ignored.
bool same_nickname(std::string_view a, std::string_view b);

// The stop text when no name was found.
constexpr std::string_view kNoUserName = "No user name on command line / No SET SNAME=";

}  // namespace tav
