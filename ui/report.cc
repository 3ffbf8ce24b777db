/*
 * Renders bands by laying field values over a copy of their image, and pages reports by counting
 * the line feeds of what is emitted. A Report gathers every byte in output_ between open and
 * close, then writes it to the printer stream in one call, so nothing reaches the device before
 * close.
 */
#include "ui/report.h"

#include <algorithm>

namespace tav::ui {

void put_at(std::string& image, size_t offset, std::string_view text) {
  // Growing the image first keeps replace from throwing past the end. For example, a 5-byte image
  // with "ab" at offset 8 becomes 10 bytes, with blanks at 5 to 7.
  if (image.size() < offset + text.size()) image.resize(offset + text.size(), ' ');
  image.replace(offset, text.size(), text);
}

int line_feeds(std::string_view bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

Band& Band::field(size_t offset, Format format, VarPtr var) {
  // A negative format width is taken as zero.
  fields_.push_back({offset, static_cast<size_t>(std::max(format.width, 0)), format, std::move(var), {}});
  return *this;
}

Band& Band::field(size_t offset, size_t width, std::function<std::string()> value) {
  fields_.push_back({offset, width, Format{}, nullptr, std::move(value)});
  return *this;
}

std::string Band::render(const DateTimeCodec& codec) const {
  std::string out = image_;
  for (const Field& f : fields_) {
    // A value function wins over a variable; a field with neither gets empty text, fitted to its
    // width.
    std::string text = f.value ? f.value() : f.var ? format_value(f.format, *f.var, codec) : "";
    put_at(out, f.offset, fit(text, f.width));
  }
  return out;
}

Report::Report(const Printer& printer, const DateTimeCodec& codec, int page_length)
    : printer_(printer), codec_(codec), page_length_(page_length) {}

Report::~Report() {
  if (open_) close();
}

bool Report::open() {
  if (open_) return true;
  error_.clear();
  stream_ = printer_.open(error_);
  if (!stream_) return false;
  open_ = true;
  // Resetting the page state here lets a closed Report be opened again for a fresh report.
  page_started_ = false;
  page_ = 0;
  line_ = 0;
  output_.clear();
  return true;
}

void Report::emit(const std::string& bytes, int lines) {
  output_ += bytes;
  line_ += lines;
}

void Report::start_page() {
  ++page_;
  line_ = 0;
  page_started_ = true;
  if (has_heading_) {
    std::string h = heading_.render(codec_);
    // The heading's line count is kept so print can tell a page holding only the heading from one
    // that has bands.
    heading_lines_ = line_feeds(h);
    emit(h, heading_lines_);
  }
}

void Report::end_page() {
  // The padding line feeds are not counted; line_ is then set to the page length. A page already
  // past it, from an overlong band, gets no padding.
  if (page_length_ > line_) emit(std::string(static_cast<size_t>(page_length_ - line_), '\n'), 0);
  line_ = std::max(line_, page_length_);
  if (has_footing_) {
    std::string f = footing_.render(codec_);
    emit(f, line_feeds(f));
  }
  page_started_ = false;
}

bool Report::print(const Band& band) {
  if (!open_) return false;
  bool paged = has_heading_ || has_footing_;
  if (!page_started_) {
    // Unpaged, only the first print calls start_page, which just counts page 1; later bands never
    // change pages.
    if (paged || page_ == 0) start_page();
    else page_started_ = true;
  }
  std::string bytes = band.render(codec_);
  int lines = line_feeds(bytes);
  // A band taller than a whole page goes on the page it starts rather than paging for ever.
  if (paged && page_length_ > 0 && line_ + lines > page_length_ && line_ > heading_lines_) {
    end_page();
    start_page();
  }
  emit(bytes, lines);
  return true;
}

bool Report::close() {
  if (!open_) return error_.empty();
  // open_ is cleared before writing, so after a failure the report is closed and a second close
  // returns the stored verdict.
  if (page_started_ && (has_heading_ || has_footing_)) end_page();
  open_ = false;
  bool ok = stream_->write(output_);
  std::string err = stream_->close();
  stream_.reset();
  output_.clear();
  // The stream's own error text is preferred, since write only says that something failed.
  if (!err.empty()) error_ = err;
  else if (!ok) error_ = "The printer did not take the report";
  return error_.empty();
}

}  // namespace tav::ui
