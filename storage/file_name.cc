#include "storage/file_name.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <string>

#include "storage/errors.h"

namespace tav::storage {

namespace {

bool dos_char(unsigned char c) {
  if (c < 0x21 || c == 0x7F) return false;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) == std::string_view::npos;
}

bool reserved_extension(std::string ext) {
  for (auto& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext == "MEM" || ext == "M00" || ext == "LOG" || ext == "T00") return true;
  return ext.size() == 3 && (ext[0] == 'K' || ext[0] == 'I') && std::isdigit(static_cast<unsigned char>(ext[1])) &&
         std::isdigit(static_cast<unsigned char>(ext[2]));
}

std::string current_dir() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) == nullptr) return ".";
  return buf;
}

}  // namespace

FileName resolve_file_name(std::string_view name) {
  FileName out;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  size_t slash = name.rfind('/');
  std::string_view dir = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);

  size_t dot = last.find('.');
  std::string_view base = last.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : last.substr(dot + 1);
  bool ok = !base.empty() && base.size() <= 8 && ext.size() <= 3 &&
            ext.find('.') == std::string_view::npos;
  for (unsigned char c : base) ok = ok && dos_char(c);
  for (unsigned char c : ext) ok = ok && dos_char(c);
  if (!ok) {
    out.error = kInvalidFilename;
    out.path = std::string(name);
    return out;
  }
  if (reserved_extension(std::string(ext))) {
    out.error = kInvalidFileExtension;
    out.path = std::string(name);
    return out;
  }

  std::string full(dir);
  if (full.empty() || full[0] != '/') full = current_dir() + "/" + full;
  out.stem = full + std::string(base);
  out.path = out.stem + "." + (ext.empty() ? std::string("DAT") : std::string(ext));
  return out;
}

std::string key_file_path(const std::string& stem, int key_index, bool index) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int n = key_index + 1;
  std::string ext = index ? ".I" : ".K";
  ext += kDigits[(n / 36) % 36];
  ext += kDigits[n % 36];
  return stem + ext;
}

std::string memo_file_path(const std::string& stem) { return stem + ".MEM"; }
std::string build_report_path(const std::string& stem) { return stem + ".BLD"; }

}  // namespace tav::storage
