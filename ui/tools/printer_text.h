// Makes a printer byte stream readable on a screen: code page 437 becomes UTF-8, overstruck
// lines (CR without LF, backspaces) are resolved, form feeds become page-break lines and
// printer control sequences are dropped. What tavprint shows.
#pragma once

#include <string>
#include <string_view>

namespace tav::ui {

// Every page starts with a line "----- page N -----"; a non-blank character printed over another
// replaces it, except an underscore, which only underlines; trailing blanks are trimmed.
std::string printer_stream_to_text(std::string_view stream);

}  // namespace tav::ui
