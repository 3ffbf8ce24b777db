#include "rostel/terminal_text.h"

#include <iconv.h>

#include <cctype>

#include "ui/cp437.h"

namespace tav {
namespace {

bool is_utf8(const std::string& codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-' && c != '_') name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return name == "utf8";
}

// One converter for a whole line; closed however the line ends.
class Converter {
 public:
  explicit Converter(const std::string& codeset)
      : cd_(iconv_open(codeset.c_str(), "UTF-8")) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The character in the target set, or "?" when the set lacks it.
  std::string convert(const std::string& utf8) {
    char out[16];
    char* in_p = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* out_p = out;
    size_t out_left = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state per character
    if (iconv(cd_, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
      return "?";
    }
    // Any shift sequence the set needs to return to its initial state.
    if (iconv(cd_, nullptr, nullptr, &out_p, &out_left) == static_cast<size_t>(-1)) return "?";
    return std::string(out, static_cast<size_t>(out_p - out));
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string terminal_text(std::string_view cp437, const std::string& codeset) {
  std::string out;
  if (is_utf8(codeset)) {
    for (unsigned char b : cp437) ui::append_utf8(out, ui::cp437_to_unicode(b));
    return out;
  }
  Converter conv(codeset);
  for (unsigned char b : cp437) {
    char32_t ch = ui::cp437_to_unicode(b);
    if (ch >= 0x20 && ch < 0x7F) {
      out.push_back(static_cast<char>(ch));
      continue;
    }
    if (!conv.ok()) {
      out.push_back('?');
      continue;
    }
    std::string utf8;
    ui::append_utf8(utf8, ch);
    std::string shown = conv.convert(utf8);
    // A set that would give a control byte for a picture is no better than one that lacks it.
    bool control = false;
    for (unsigned char c : shown) control = control || c < 0x20 || c == 0x7F;
    out += control ? std::string("?") : shown;
  }
  return out;
}

std::string LineText::line(std::string_view cp437) const {
  if (!terminal_) return std::string(cp437) + "\n\r";
  return terminal_text(cp437, codeset_) + "\n";
}

}  // namespace tav
