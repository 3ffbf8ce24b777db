/*
 * Prints the signed-on user's telephone messages. A separate report first prints a lone carriage
 * return. The main report then positions on the user's key and reads forward with NEXT. For each
 * message it copies six memo lines and the date, then prints one block band under a page heading.
 * BandLayout builds each band's image line by line, with fields placed at column offsets. Keys
 * typed between blocks are read, and Ctrl+Esc stops the printout. Open or close failures go to the
 * status line with a beep.
 */
#include "messages/print_messages.h"

#include <array>
#include <string>
#include <string_view>

#include "kit/standard_form.h"
#include "kit/station.h"
#include "kit/user_identity.h"
#include "storage/errors.h"
#include "ui/keys.h"
#include "ui/report.h"

namespace tav {
namespace {

constexpr int kPageLength = 55;
constexpr int kPrintedLines = 6;  // of the memo's ten
constexpr int kLineWidth = 76;    // columns 1 to 76
constexpr int kMemoColumn = 47;

// Lines end with line feed and carriage return, as on every report of the board.
constexpr std::string_view kLineEnd = "\n\r";
// The last line of a block: back to its start and under the memo line with underscores.
constexpr std::string_view kOverprint = "\r";
constexpr std::string_view kBlockEnd = "\r\n\r";
constexpr std::string_view kPageFooter = "\r\n\r\f\r";
constexpr std::string_view kLoneReturn = "\r";

// A band's image, laid out line by line with columns counted from 1.
class BandLayout {
 public:
  void text(int col, std::string_view t) { ui::put_at(image_, offset(col), t); }
  void field(int col, ui::Format f, ui::VarPtr v) { fields_.push_back({offset(col), f, std::move(v)}); }
  // Pads the line to `width` columns and ends it.
  void end_line(std::string_view terminator, size_t width = kLineWidth) {
    // resize pads with blanks, and it would cut a line already longer than `width`. A width of 0
    // gives an empty line, as the heading's second line uses.
    image_.resize(start_ + width, ' ');
    image_ += terminator;
    start_ = image_.size();
  }
  ui::Band band() const {
    ui::Band b(image_);
    for (const Field& f : fields_) b.field(f.offset, f.format, f.var);
    return b;
  }

 private:
  struct Field {
    size_t offset;
    ui::Format format;
    ui::VarPtr var;
  };
  // Column 1 is the current line's start, so each line's columns count from 1.
  size_t offset(int col) const { return start_ + static_cast<size_t>(col - 1); }
  std::string image_;
  size_t start_ = 0;
  std::vector<Field> fields_;
};

class MessagePrintout {
 public:
  explicit MessagePrintout(Station& st) : st_(st), NTE(st.NTE), user_(st.USER_NAME) {}
  void run();

 private:
  ui::Band heading();
  ui::Band block();
  bool read_message();
  // Reads the keys typed meanwhile: true when one was Ctrl+Esc.
  bool stop_asked();
  void fail(const std::string& error) {
    set_status(st_, error);
    st_.ui().beep();
  }

  Station& st_;
  data::NotePadFile& NTE;
  std::string user_;
  std::array<storage::Str<30>, kPrintedLines> lines_;
  storage::Long date_;
};

ui::Band MessagePrintout::heading() {
  BandLayout h;
  h.text(30, "Messages for");
  h.field(43, ui::fmt::text(10), ui::bind_string(user_, 10));
  // "Messages for" at column 30 ends at 41, and the 10-wide nickname at 43 ends at 52.
  h.end_line(kLineEnd, 52);
  h.end_line(kLineEnd, 0);
  h.text(15, "Call Information");
  h.text(59, "Message");
  // "Message" at column 59 ends at 65.
  h.end_line(kLineEnd, 65);
  h.text(6, std::string(36, '-'));
  h.text(47, std::string(30, '-'));
  h.end_line(kLineEnd);
  return h.band();
}

ui::Band MessagePrintout::block() {
  BandLayout b;
  // Memo line n is bound to copy n-1 at column 47, and 30 wide it ends at column 76, kLineWidth.
  auto memo = [&](int line) { b.field(kMemoColumn, ui::fmt::text(30), ui::bind(lines_[static_cast<size_t>(line - 1)])); };
  b.text(6, "Message #");
  b.field(15, ui::fmt::number(3), bind_long(NTE.NUMBER));
  b.text(22, "Taken by:");
  b.field(32, ui::fmt::text(10), ui::bind(NTE.TAKEN_BY));
  memo(1);
  b.end_line(kLineEnd);
  memo(2);
  b.end_line(kLineEnd);
  b.text(6, "Caller Name:");
  b.field(19, ui::fmt::text(23), ui::bind(NTE.CALLER));
  memo(3);
  b.end_line(kLineEnd);
  b.text(6, "Date & Time:");
  b.field(19, ui::fmt::month_day_year(), bind_long(date_));
  b.text(32, "at");
  b.field(35, ui::fmt::hhmm(), bind_long(NTE.TIME));
  b.field(40, ui::fmt::text(2), ui::bind(NTE.AM_PM));
  memo(4);
  b.end_line(kLineEnd);
  b.text(6, "Call Action:");
  b.field(19, ui::fmt::text(15), ui::bind(NTE.ACTION));
  memo(5);
  b.end_line(kLineEnd);
  memo(6);
  // The sixth line ends with a bare carriage return, so the underscores that follow print over it.
  b.end_line(kOverprint);
  b.text(kMemoColumn, std::string(30, '_'));
  b.end_line(kBlockEnd);
  return b.band();
}

bool MessagePrintout::read_message() {
  NTE.NEXT();
  // Stops at the end of the file or at the first record of another person. In that case the
  // buffer's PERSON is set back to the user.
  if (st_.engine().error_code() != storage::kOk || !same_nickname(NTE.PERSON.view(), user_)) {
    NTE.PERSON = user_;
    return false;
  }
  // The band's memo and date fields are bound to these copies rather than to the record buffer.
  for (size_t i = 0; i < lines_.size(); ++i) lines_[i] = NTE.NOTE_LINE[i];
  date_ = NTE.DATE;
  return true;
}

bool MessagePrintout::stop_asked() {
  bool stop = false;
  while (!stop && st_.ui().key_waiting()) stop = st_.ui().read_key() == ui::kCtrlEsc;
  return stop;
}

void MessagePrintout::run() {
  const ui::Printer& printer = st_.ui().printer();
  const ui::DateTimeCodec& codec = st_.ui().codec();
  NTE.CLEAR(-1);
  NTE.PERSON = user_;

  // A lone carriage return first, so that the printer starts at the left margin.
  {
    ui::Report lone(printer, codec, kPageLength);
    if (!lone.open()) return fail(lone.error());
    lone.print(ui::Band(std::string(kLoneReturn)));
    if (!lone.close()) return fail(lone.error());
  }

  NTE.SET(NTE.PERSON_KEY, NTE.PERSON_KEY);
  bool more = read_message();
  ui::Report report(printer, codec, kPageLength);
  report.set_heading(heading());
  report.set_footing(ui::Band(std::string(kPageFooter)));
  if (!report.open()) return fail(report.error());
  // Built once. Because its fields are bound to NTE and the copies, each print shows the message
  // read last.
  const ui::Band detail = block();
  while (more) {
    report.print(detail);
    // Checked after each block. On a stop, the report is closed without the closing carriage
    // return.
    if (stop_asked()) {
      if (!report.close()) fail(report.error());
      return;
    }
    more = read_message();
  }
  // After the last block come a lone carriage return and a final drain of typed keys.
  report.print(ui::Band(std::string(kLoneReturn)));
  stop_asked();
  if (!report.close()) fail(report.error());
}

}  // namespace

void PRINT_MSGS(Station& st) { MessagePrintout(st).run(); }

}  // namespace tav
