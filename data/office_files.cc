/*
 * Puts each of an office's eight data files at a path inside the office directory, so every
 * program and test opens the same set of files.
 */
#include "data/office_files.h"

namespace tav::data {

// A bare name is returned for "" or ".", and a slash is added only when the directory lacks one:
// ("off", "NOTE_PAD.DAT") gives "off/NOTE_PAD.DAT", and ("off/", ...) gives the same.
std::string office_path(const std::string& dir, std::string_view dos_name) {
  if (dir.empty() || dir == ".") return std::string(dos_name);
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += dos_name;
  return path;
}

OfficeFiles::OfficeFiles(storage::Engine& engine, const std::string& dir)
    : SGN(engine), HOL(engine), VAC(engine), STF(engine), MUL(engine), TAV(engine), NTE(engine), PR1(engine) {
  for (storage::DataFile* f : all()) f->set_name(office_path(dir, f->def().name()));
}

}  // namespace tav::data
