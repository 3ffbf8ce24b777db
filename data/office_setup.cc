/*
 * Makes a new office on disk. It first checks that the directory can be used, and refuses when any
 * of the office's data, key or memo files is already there, unless forced. It then creates all
 * eight files, opens them, adds the supplied printer types and, on request, the demo records, and
 * closes them. Each step checks the engine's error code and stops at the first error, writing one
 * line on err that names the file. setup_summary builds the text shown afterwards, with a command
 * whose words are quoted for the shell.
 */
#include "data/office_setup.h"

#include <filesystem>
#include <system_error>

#include "data/office_files.h"
#include "data/printer_types.h"
#include "data/sample_office.h"
#include "storage/file_name.h"

namespace tav::data {
namespace fs = std::filesystem;

namespace {

// The DOS files of one data file: itself, its key files and its memo file.
std::vector<std::string> dos_files(const storage::DataFile& f, const std::string& dir) {
  // The path is resolved through the same name rules the engine uses, so the stem gives the key
  // and memo file names that sit beside the data file.
  storage::FileName fn = storage::resolve_file_name(office_path(dir, f.def().name()));
  std::vector<std::string> out = {fn.path};
  // There is one key file per key in the definition, numbered from 0 in definition order; an index
  // key gets its own kind of path.
  for (size_t k = 0; k < f.def().keys().size(); ++k) {
    out.push_back(storage::key_file_path(fn.stem, static_cast<int>(k), f.def().keys()[k].is_index()));
  }
  // Only files whose definition has a memo get a memo file, as the note pad does.
  if (f.def().has_memo()) out.push_back(storage::memo_file_path(fn.stem));
  return out;
}

std::string error_line(storage::DataFile& f) {
  const storage::Engine& e = f.engine();
  // This reads the engine's last error, so it is only meaningful right after a failed call on this
  // file.
  return f.path() + ": error " + std::to_string(e.error_code()) + " " + e.error_text();
}

}  // namespace

// This is declared here because make_office, defined above it, calls it.
int fill_office(storage::Engine& engine, const std::string& dir, const SetupRequest& request,
                std::ostream& err);

std::vector<std::string> existing_office_files(const std::string& dir) {
  // A separate engine is used only to build the file objects for their definitions and names; no
  // file is created or opened here.
  storage::Engine probe;
  OfficeFiles office(probe, dir);
  std::vector<std::string> found;
  for (storage::DataFile* f : office.all()) {
    for (const std::string& path : dos_files(*f, dir)) {
      std::error_code ec;
      // Only the bare file name is kept, and an error from exists counts as absent. Files are
      // listed in all() order, each data file followed by its key files and its memo.
      if (fs::exists(path, ec)) found.push_back(fs::path(path).filename().string());
    }
  }
  return found;
}

int make_office(storage::Engine& engine, const SetupRequest& request, std::ostream& err) {
  // The conditional yields a temporary string, which the const reference keeps alive for the rest
  // of the function.
  const std::string& dir = request.dir.empty() ? std::string(".") : request.dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // create_directories leaves ec clear when the directory already exists. A plain file at that
  // path passes that call, so is_directory is checked as well.
  if (ec || !fs::is_directory(dir, ec)) {
    err << "tavsetup: cannot make the directory " << dir << (ec ? ": " + ec.message() : "") << "\n";
    return 1;
  }
  auto existing = existing_office_files(dir);
  // The message names the first file found and counts the rest, for example "(SIGNOUT.DAT and 14
  // more files)".
  if (!existing.empty() && !request.force) {
    err << "tavsetup: " << dir << " already holds an office (" << existing.front();
    if (existing.size() > 1) err << " and " << existing.size() - 1 << " more files";
    err << "); nothing was changed. Use --force to replace it.\n";
    return 1;
  }

  // An engine stop thrown anywhere in filling becomes an exit code of 1 with its text, the same as
  // the reported errors.
  try {
    return fill_office(engine, dir, request, err);
  } catch (const storage::EngineStop& stop) {
    err << "tavsetup: " << stop.what() << "\n";
    return 1;
  }
}

int fill_office(storage::Engine& engine, const std::string& dir, const SetupRequest& request,
                std::ostream& err) {
  OfficeFiles office(engine, dir);
  // All eight files are created before any is opened, so a failed create leaves no file of this
  // run open.
  for (storage::DataFile* f : office.all()) {
    f->create_for_installation();
    if (engine.error_code() != 0) {
      err << "tavsetup: cannot create " << error_line(*f) << "\n";
      return 1;
    }
  }
  // The files are opened one by one in all() order. On the first open that fails, the function
  // returns 1.
  for (storage::DataFile* f : office.all()) {
    f->SHARE();
    if (engine.error_code() != 0) {
      err << "tavsetup: cannot open " << error_line(*f) << "\n";
      return 1;
    }
  }
  // The printer types go in even without the sample, so a new office can print at once.
  add_supplied_printer_types(office.PR1);
  if (engine.error_code() != 0) {
    err << "tavsetup: cannot fill " << error_line(office.PR1) << "\n";
    return 1;
  }
  // fill_sample_office returns the first file whose add failed, or null when every record went in.
  if (request.sample) {
    storage::DataFile* failed = fill_sample_office(office, engine.clock(), request.user);
    if (failed) {
      err << "tavsetup: cannot fill " << error_line(*failed) << "\n";
      return 1;
    }
  }
  // The files are closed only on success, after every record has been added.
  for (storage::DataFile* f : office.all()) f->CLOSE();
  return 0;
}

namespace {

// A word as a shell reads it back: as it is when it holds nothing the shell treats specially,
// otherwise in single quotes.
std::string shell_word(const std::string& word) {
  // An empty word can never be plain, so it comes back as ''.
  bool plain = !word.empty();
  for (char c : word) {
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':');
  }
  if (plain) return word;
  std::string out = "'";
  // Each single quote becomes '\'' (close the quote, an escaped quote, then reopen it), so "it's"
  // gives 'it'\''s' and "My Office" gives 'My Office'.
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string setup_summary(const SetupRequest& request, const std::string& tav) {
  std::string out;
  // The placeholder stays in the printed command for a new office, where the user chooses the
  // nickname.
  std::string nickname = "YOUR_NICKNAME";
  if (request.sample) {
    out = "Made a demo office in " + request.dir +
          ": a dozen staff, activity codes, holidays, planned\n"
          "absences, sign-outs and messages, dated around today.\n";
    nickname = sample_manager(request.user);
    out += "Start the board there as " + nickname + ", its system manager:\n";
  } else {
    out = "Made a new office in " + request.dir +
          ": the eight data files of the board with their key files,\n"
          "empty but for the list of printer types.\n"
          "Start the board there as its first user, with your own nickname; it asks for your staff\n"
          "record and the office's name first:\n";
  }
  // With dir "demo", tav "./tav" and no user, the sample summary prints "cd demo && SNAME=JANE
  // ./tav".
  out += "    cd " + shell_word(request.dir) + " && SNAME=" + nickname + " " + shell_word(tav) + "\n";
  out += "Press F1 on any screen for help. Other stations start the board there with their own\n"
         "nicknames; rostel, run there, prints who is out.\n";
  return out;
}

}  // namespace tav::data
