// Banded reports: a report is opened on the printer device with a page length and optional
// page heading and footing bands; bands are printed one after another and the report is
// closed. The output is the exact byte stream of the bands (code page 437 bytes, carriage
// returns, line feeds and form feeds as the bands hold them).
//
// Paging, when a report has a heading or a footing: the heading starts every page, the first
// included (it is sent with the first band). A page's lines are counted by the line feeds of
// its bands; when the next band would take the page past the page length, line feeds fill the
// page up to the page length, the footing follows and the next page starts with the heading.
// Closing the report ends the last page the same way. A report with neither band is sent as
// printed, with nothing added.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/date_time_codec.h"
#include "ui/display_format.h"
#include "ui/printer.h"
#include "ui/var.h"

namespace tav::ui {

// Writes text into a band image at a byte offset, extending the image with blanks if needed.
void put_at(std::string& image, size_t offset, std::string_view text);

// A fixed byte image with fields that are filled from their variables just before the band is
// sent.
class Band {
 public:
  Band() = default;
  explicit Band(std::string image) : image_(std::move(image)) {}

  // A value in a display format at a byte offset (format.width bytes).
  Band& field(size_t offset, Format format, VarPtr var);
  // A value worked out when the band is sent, cut or padded to width.
  Band& field(size_t offset, size_t width, std::function<std::string()> value);

  std::string render(const DateTimeCodec& codec) const;
  const std::string& image() const { return image_; }

 private:
  struct Field {
    size_t offset;
    size_t width;
    Format format;
    VarPtr var;
    std::function<std::string()> value;
  };
  std::string image_;
  std::vector<Field> fields_;
};

class Report {
 public:
  Report(const Printer& printer, const DateTimeCodec& codec, int page_length);
  ~Report();  // closes a report still open
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Set before the first band is printed.
  void set_heading(Band heading) { heading_ = std::move(heading), has_heading_ = true; }
  void set_footing(Band footing) { footing_ = std::move(footing), has_footing_ = true; }

  // Opens the printer device; false with error() when it cannot be opened.
  bool open();
  // False when the report is not open.
  bool print(const Band& band);
  // Sends the report and closes the device; false with error() when the printer failed.
  bool close();

  bool is_open() const { return open_; }
  int page() const { return page_; }        // the page being printed, from 1
  int line() const { return line_; }        // lines printed on it so far
  const std::string& error() const { return error_; }

 private:
  void start_page();
  void end_page();
  void emit(const std::string& bytes, int lines);

  const Printer& printer_;
  const DateTimeCodec& codec_;
  int page_length_;
  Band heading_, footing_;
  bool has_heading_ = false, has_footing_ = false;
  std::unique_ptr<PrinterStream> stream_;
  std::string output_;
  bool open_ = false;
  bool page_started_ = false;
  int page_ = 0;
  int line_ = 0;
  int heading_lines_ = 0;
  std::string error_;
};

// Line feeds in a byte stream: the lines a band takes on the page.
int line_feeds(std::string_view bytes);

}  // namespace tav::ui
