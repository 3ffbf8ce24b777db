// The help file and its topics. A help file is plain text in code page 437 (ASCII is safest):
//
//   Anything before the first topic is a comment.
//   @topic tav_tbl             starts the topic tav_tbl (several ids may follow, blank-separated;
//                              ids are matched ignoring letter case)
//   @title The Board           optional, the title shown in the help window's frame
//   text lines ...             shown as they are (tabs expand to 8 columns)
//   @@ ...                     a text line that starts with "@" (the first "@" is dropped)
//
// Any other line starting with "@" is ignored. Blank lines at the end of a topic are dropped.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::ui {

struct HelpTopic {
  std::string title;
  std::vector<std::string> lines;
};

std::optional<HelpTopic> find_help_topic(std::istream& in, std::string_view id);

// What the help window shows for an id: the topic, or a message saying why there is none.
HelpTopic load_help_topic(const std::string& path, std::string_view id);

// Splits text into lines of at most `width` characters at blanks (longer words are cut).
std::vector<std::string> wrap_text(std::string_view text, size_t width);

// A topic's lines fitted to a window `width` characters wide. A block that fits is kept as it was
// written; one with a line too wide is laid out again:
// - a paragraph (lines that start at the margin, up to a blank or indented line) is re-wrapped;
// - an indented entry of a key table ("  Ctrl+Enter  Completes the ...", with its continuation
//   lines indented to the description) keeps its key and re-wraps the description in the
//   description's column;
// - an indented line without such a column is re-wrapped at its indentation.
std::vector<std::string> fit_help_text(const std::vector<std::string>& lines, size_t width);

}  // namespace tav::ui
