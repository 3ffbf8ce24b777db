/*
 * Looks up a help topic in a plain-text help file by id, collects its title and text lines, lays
 * those lines out again to fit the help window's width, and shows them in a scrolling window until
 * Esc. find_help_topic parses the file, load_help_topic turns every failure into a readable
 * message topic, and fit_help_text relies on wrap_text to re-wrap blocks that are too wide.
 * Ui::show_help chains these three and appends the key-alternatives text to every topic. The same
 * file also holds the red stop window, which switches the idle procedure off while it waits for Q
 * or C.
 */
#include "ui/help.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>

#include "ui/key_decoder.h"
#include "ui/keys.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace tav::ui {

namespace {

// ASCII-only case folding; strings of different length never match, so "Tbl" matches "tbl" but not
// "tbl ".
bool same_id(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string expand_tabs(std::string_view line) {
  std::string out;
  for (char c : line) {
    // A tab pads to the next multiple of 8 in the output built so far, so "ab\tc" puts c at column
    // 8; carriage returns are dropped so CRLF files read like LF files.
    if (c == '\t') out.append(8 - out.size() % 8, ' ');
    else if (c != '\r') out.push_back(c);
  }
  return out;
}

// Ids are split on whitespace; any one matching is enough.
bool names_topic(std::string_view directive_rest, std::string_view id) {
  std::istringstream names{std::string(directive_rest)};
  std::string name;
  while (names >> name) {
    if (same_id(name, id)) return true;
  }
  return false;
}

}  // namespace

// Only one topic is collected: lines are ignored until a matching @topic, and the first @topic
// after it stops the scan. The size/blank check keeps words like "@topics" from starting a topic.
std::optional<HelpTopic> find_help_topic(std::istream& in, std::string_view id) {
  std::optional<HelpTopic> found;
  bool inside = false;
  std::string raw;
  while (std::getline(in, raw)) {
    std::string line = expand_tabs(raw);
    if (line.rfind("@topic", 0) == 0 && (line.size() == 6 || line[6] == ' ')) {
      if (found) break;  // the topic ends where the next one starts
      // A non-matching @topic resets inside, so the lines of other topics are skipped.
      inside = names_topic(std::string_view(line).substr(6), id);
      if (inside) found.emplace();
      continue;
    }
    if (!inside) continue;
    if (line.rfind("@title", 0) == 0) {
      std::string_view t = std::string_view(line).substr(6);
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      found->title = std::string(t);
    } else if (line.rfind("@@", 0) == 0) {
      // "@@x" is kept as "@x".
      found->lines.push_back(line.substr(1));
    } else if (!line.empty() && line[0] == '@') {
      continue;
    } else {
      found->lines.push_back(line);
    }
  }
  if (found) {
    // Trailing all-blank lines are removed; a topic holding only blanks ends with no lines at all.
    while (!found->lines.empty() &&
           found->lines.back().find_first_not_of(' ') == std::string::npos) {
      found->lines.pop_back();
    }
  }
  return found;
}

HelpTopic load_help_topic(const std::string& path, std::string_view id) {
  // An empty id returns a message without opening the file.
  if (id.empty()) return {"Help", {"No help is available for this screen."}};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return {"Help", {"The help file cannot be read:", path}};
  }
  if (std::optional<HelpTopic> t = find_help_topic(in, id)) {
    if (t->title.empty()) t->title = "Help";
    return *t;
  }
  return {"Help", {"No help is available for this screen:",
                   "there is no topic \"" + std::string(id) + "\" in the help file", path}};
}

// Words are split at single blanks and empty words are skipped, so runs of blanks collapse to one.
// Example with width 5 and "abcdefgh ij": "abcde" is cut off, then "fgh" starts the line, and "fgh
// ij" (6) is too wide, giving {"abcde", "fgh", "ij"}.
std::vector<std::string> wrap_text(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view word = text.substr(i, j - i);
    i = j + 1;
    if (word.empty()) continue;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::move(line)), line.clear();
    if (!line.empty()) line.push_back(' ');
    line += word;
  }
  // The result always has at least one line; empty text gives {""}.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

namespace {

size_t indent_of(std::string_view line) {
  size_t i = line.find_first_not_of(' ');
  return i == std::string_view::npos ? line.size() : i;
}

bool is_blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The column where an indented entry's description starts: after the first run of two or more
// blanks that follows its key; 0 when the line has no such column.
size_t description_column(std::string_view line) {
  // For "  Ctrl+Enter  Completes" the key starts at 2, the gap at 12, and the description at 14.
  size_t key = indent_of(line);
  size_t gap = line.find("  ", key);
  if (gap == std::string_view::npos) return 0;
  size_t desc = line.find_first_not_of(' ', gap);
  return desc == std::string_view::npos ? 0 : desc;
}

bool all_fit(const std::vector<std::string>& lines, size_t from, size_t to, size_t width) {
  for (size_t i = from; i < to; ++i) {
    if (lines[i].size() > width) return false;
  }
  return true;
}

// Words of lines [from, to), each without its indentation, joined by one blank.
std::string joined(const std::vector<std::string>& lines, size_t from, size_t to, size_t skip_first) {
  std::string text;
  for (size_t i = from; i < to; ++i) {
    std::string_view part = lines[i];
    part.remove_prefix(i == from ? skip_first : indent_of(part));
    if (!text.empty()) text.push_back(' ');
    text += part;
  }
  return text;
}

}  // namespace

// Lines are taken block by block: a blank line, a paragraph, an entry with its continuation lines,
// or a single indented line. Only blocks with a line wider than width are rebuilt.
std::vector<std::string> fit_help_text(const std::vector<std::string>& lines, size_t width) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (is_blank(line)) {
      // A blank line too wide becomes empty instead of being cut.
      out.push_back(line.size() > width ? std::string() : line);
      ++i;
      continue;
    }
    size_t indent = indent_of(line);
    size_t column = indent == 0 ? 0 : description_column(line);
    size_t end = i + 1;
    if (indent == 0) {  // a paragraph runs to a blank or an indented line
      while (end < lines.size() && !is_blank(lines[end]) && indent_of(lines[end]) == 0) ++end;
    } else if (column > 0) {  // an entry runs on over lines indented to its description
      // Continuation lines must be indented at least to the description and have no column of
      // their own, so the next key-table entry starts a new block.
      while (end < lines.size() && !is_blank(lines[end]) && indent_of(lines[end]) >= column &&
             description_column(lines[end]) == 0) {
        ++end;
      }
    }
    if (all_fit(lines, i, end, width)) {
      out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(i),
                 lines.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
      continue;
    }
    // The text goes in from `margin`; an entry's first line keeps its key in front of that.
    size_t margin = column > 0 ? column : indent;
    // This keeps at least 20 columns for the text. With width 62 and column 50, the margin falls
    // to min(indent, 15), which is never more than width/4, so width - margin cannot wrap around.
    if (margin + 20 > width) margin = std::min(indent, width / 4);  // too narrow a column: under the key
    std::string head = column > 0 ? line.substr(0, column) : std::string(indent, ' ');
    std::vector<std::string> wrapped =
        wrap_text(joined(lines, i, end, column > 0 ? column : indent), width - margin);
    for (size_t k = 0; k < wrapped.size(); ++k) {
      // The first piece follows the key when both fit; otherwise the key gets a line of its own,
      // cut to width, and every piece goes in at the margin.
      if (k == 0 && head.size() + wrapped[0].size() <= width) {
        out.push_back(head + wrapped[0]);
      } else {
        if (k == 0) out.push_back(fit(head, std::min(head.size(), width)));  // the key alone
        out.push_back(std::string(margin, ' ') + wrapped[k]);
      }
    }
    i = end;
  }
  return out;
}

// ---- The help window ----

namespace {
constexpr int kHelpRows = 21, kHelpCols = 68;  // with the shadow
constexpr int kTextTop = 2, kTextLines = 16, kTextCol = 3, kTextWidth = 62;
constexpr uint8_t kHelpAttr = attr(kBlack, kCyan);
}  // namespace

void Ui::show_help(std::string_view id) {
  HelpTopic topic = load_help_topic(help_file_, id);
  std::vector<std::string> lines = fit_help_text(topic.lines, kTextWidth);
  // Every topic ends with the keys a terminal may keep for itself and their alternatives.
  lines.emplace_back();
  lines.push_back(std::string(kTextWidth, '\xC4'));
  // Splits the alternatives text at newlines; its final newline adds no empty line, since the loop
  // stops once rest is empty.
  for (std::string_view rest = kKeyAlternativesHelp; !rest.empty();) {
    size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  topic.lines = std::move(lines);
  WindowDesc desc;
  desc.rows = kHelpRows;
  desc.cols = kHelpCols;
  desc.color = kHelpAttr;
  desc.boxes = {shadowed(1, 1, 20, 66)};
  desc.dividers = {divider(18, Line::Single)};
  desc.texts = {label(19, 3, "Esc Close   Up/Down PgUp/PgDn Home/End Scroll")};
  Window w(*this, desc);
  // The title is cut to kTextWidth - 2 characters, padded with one blank on each side, and centred
  // on the 66-wide box: " Help " (6) starts at (66 - 6) / 2 + 1 = 31.
  std::string title = " " + topic.title.substr(0, kTextWidth - 2) + " ";
  w.put(1, (66 - static_cast<int>(title.size())) / 2 + 1, title);
  int count = static_cast<int>(topic.lines.size());
  // With 40 lines and 16 rows, last_top is 24; with 16 lines or fewer it is 0, so no key scrolls.
  int last_top = std::max(0, count - kTextLines);
  int top = 0;
  screen_.hide_cursor();
  for (;;) {
    for (int i = 0; i < kTextLines; ++i) {
      int n = top + i;
      w.put(kTextTop + i, kTextCol,
            fit(n < count ? std::string_view(topic.lines[static_cast<size_t>(n)]) : "",
                kTextWidth));
    }
    // Shown only when the topic scrolls, e.g. "1-16/40" at top 0, right-aligned in 12 cells.
    std::string where = count > kTextLines ? std::to_string(top + 1) + "-" +
                                                 std::to_string(std::min(count, top + kTextLines)) +
                                                 "/" + std::to_string(count)
                                           : "";
    w.put(19, 52, fit(std::string(12 - std::min<size_t>(12, where.size()), ' ') + where, 12));
    // Any other key only redraws the same view.
    int k = read_key();
    if (k == kEsc || k == kCtrlEsc) break;
    if (k == kDown) top = std::min(top + 1, last_top);
    else if (k == kUp) top = std::max(top - 1, 0);
    else if (k == kPgDn) top = std::min(top + kTextLines, last_top);
    else if (k == kPgUp) top = std::max(top - kTextLines, 0);
    else if (k == kHome || k == kCtrlHome) top = 0;
    else if (k == kEnd || k == kCtrlEnd) top = last_top;
  }
}

// ---- The stop window ----

StopChoice Ui::stop_window(std::string_view message) {
  constexpr int kWidth = 54;
  std::vector<std::string> lines = wrap_text(message, kWidth);
  // Longer messages are cut to 12 lines; the window is n + 5 rows.
  if (lines.size() > 12) lines.resize(12);
  int n = static_cast<int>(lines.size());
  WindowDesc desc;
  desc.rows = n + 5;
  desc.cols = kWidth + 8;
  desc.color = attr(kWhite, kRed);
  desc.boxes = {shadowed(1, 1, n + 4, kWidth + 6)};
  desc.dividers = {divider(n + 2, Line::Single)};
  desc.texts.push_back(label(1, (kWidth + 6 - 17) / 2 + 1, " Program Stopped "));
  for (int i = 0; i < n; ++i) desc.texts.push_back(label(2 + i, 4, lines[static_cast<size_t>(i)]));
  desc.texts.push_back(label(n + 3, 4, "Press Q to Quit the program or C to Continue"));
  // The idle procedure stays off: the stop may come from inside it.
  struct IdleOff {
    Ui& ui;
    std::function<void()> saved;
    ~IdleOff() { ui.set_idle(std::move(saved)); }
  } idle_off{*this, set_idle({})};
  Window w(*this, desc);
  screen_.hide_cursor();
  StopChoice choice;
  for (;;) {
    int k = read_key();
    if (k == 'q' || k == 'Q') { choice = StopChoice::kQuit; break; }
    if (k == 'c' || k == 'C') { choice = StopChoice::kContinue; break; }
    // Every key but Q or C beeps, and the loop goes on.
    beep();
  }
  return choice;
}

}  // namespace tav::ui
