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

// A nickname that no member of staff has, where one is needed.
constexpr std::string_view kNotOnStaffList = "Not on the staff list";

// A nickname the board can go by: no path separators (it names the calendars' work files), no
// leading dot, no control characters.
bool acceptable_nickname(std::string_view name);

// The stop texts when no name was found, and when the name cannot be a nickname.
constexpr std::string_view kNoUserName =
    "No nickname given. Set SNAME to your staff nickname (export SNAME=jo) or give it on the "
    "command line (tav jo).";
constexpr std::string_view kBadNickname =
    "That nickname cannot be used: a nickname has no / or \\, does not start with a dot and "
    "has no control characters. Set SNAME to your staff nickname or give it on the command line.";
// The status line when the user's nickname is not on a staff list that has members.
constexpr std::string_view kUnknownNickname = "Unknown nickname: ";

}  // namespace tav
