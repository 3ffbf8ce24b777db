/*
 * Puts fuzz input in place of one file of a prebuilt sign-out memo file, or of all four, and
 * drives the tavdb tool and the storage engine over the result. FuzzDir keeps a template made once
 * by make_sound_files. Each body calls fresh() to reset the work directory from that template,
 * overwrites one or more files with the input, then runs exercise_tool and exercise_engine on the
 * work copy of SGNMEMO.DAT. fuzz_check instead unpacks all four files, checks them and rebuilds
 * them, and it aborts if a rebuild that reports success leaves a file that fails the check.
 */
#include "fuzz/fuzz_bodies.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "storage/tests/signout_fixture.h"
#include "tools/file_check.h"
#include "tools/repair.h"
#include "tools/tavdb.h"

namespace tav::fuzz {

namespace fs = std::filesystem;
namespace st = tav::storage;
using st::testing::SignoutMemoFile;

namespace {

const char* const kFiles[] = {"SGNMEMO.DAT", "SGNMEMO.K01", "SGNMEMO.K02", "SGNMEMO.MEM"};

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Reads everything the engine will read, in both orders; changes one record when `write`.
void exercise_engine(const std::string& path, bool write) {
  st::FakeClock clock;
  st::Engine e(st::posix_io(), clock);
  // The retry limit is set to zero before the file is opened, so no operation on the damaged file
  // is retried.
  e.set_retry_limit(0);
  try {
    SignoutMemoFile f(e, path);
    f.SHARE();
    // If SHARE failed there is nothing open to read, so the rest of the walk is skipped.
    if (e.error_code() != 0) return;
    f.RECORDS();
    f.SET();
    // Loops are capped at 300 steps so a damaged chain cannot run forever. The template holds 42
    // live records (45 added, 3 deleted), so a sound file finishes well inside the cap.
    for (int i = 0; i < 300; ++i) {
      f.NEXT();
      if (e.error_code() != 0) break;
    }
    // Each key is walked backwards from its end, then probed by a filled-in key value, by a SET on
    // the key itself, by one NEXT and by POINTER, so both index files are also reached through
    // lookups.
    for (st::Key* k : {&f.TIME_KEY, &f.PERSON_KEY}) {
      f.SET(*k);
      for (int i = 0; i < 300; ++i) {
        f.PREVIOUS();
        if (e.error_code() != 0) break;
      }
      st::testing::fill_signout(f, 7);
      f.GET(*k);
      f.SET(*k, *k);
      f.NEXT();
      f.POINTER(*k);
    }
    // Records are also reached by position: the numbers include 1000000, which lies far past the
    // end of any template file.
    for (int32_t n : {1, 2, 17, 1000000}) f.GET(n);
    // The write path adds a record, changes record 3 only when it was read without error, and
    // deletes record 5.
    if (write) {
      st::testing::fill_signout(f, 99);
      f.NOTE = "fuzz";
      f.ADD();
      f.GET(3);
      if (e.error_code() == 0) {
        f.OUT_TIME = 12345;
        f.NOTE = "changed";
        f.PUT();
        f.GET(5);
        f.DELETE();
      }
    }
    f.CLOSE();
  } catch (const st::EngineStop&) {
    // A damaged file stops the program: the right answer.
  }
}

void exercise_tool(const std::string& path) {
  st::FakeClock clock;
  st::Engine e(st::posix_io(), clock);
  std::istringstream in;
  std::ostringstream out, err;
  // The output streams are never inspected. These runs only have to return on any bytes, and the
  // CSV dump also walks PERSON_KEY.
  for (const char* cmd : {"info", "check"}) tools::run_tavdb({cmd, path}, in, out, err, e);
  tools::run_tavdb({"dump", path, "--format", "json"}, in, out, err, e);
  tools::run_tavdb({"dump", path, "--format", "csv", "--key", "PERSON_KEY"}, in, out, err, e);
}

}  // namespace

void make_sound_files(const std::string& dir) {
  fs::create_directories(dir);
  st::FakeClock clock;
  st::Engine e(st::posix_io(), clock);
  SignoutMemoFile f(e, dir + "/SGNMEMO.DAT");
  f.create_for_installation();
  f.SHARE();
  for (uint32_t i = 1; i <= 45; ++i) {  // both keys two levels deep
    st::testing::fill_signout(f, i);
    // Every fifth note gets 270 extra dashes. For i = 5 the note is "memo 5" followed by 270 '-',
    // so the memo file holds both short and long notes.
    f.NOTE = "memo " + std::to_string(i) + std::string(i % 5 == 0 ? 270 : 0, '-');
    f.ADD();
  }
  // Deleting three records leaves deleted entries in the template for the fuzzed files to carry.
  for (int32_t r : {4, 9, 33}) {
    f.GET(r);
    f.DELETE();
  }
  f.CLOSE();
  // The error code is checked only once, after CLOSE.
  if (e.error_code() != 0) throw std::runtime_error("cannot make the sound files");
}

FuzzDir::FuzzDir(std::string dir) : dir_(std::move(dir)) {
  // The template is made only when its data file is missing, so a later FuzzDir on the same
  // directory reuses it.
  if (!fs::exists(dir_ + "/template/SGNMEMO.DAT")) make_sound_files(dir_ + "/template");
  fs::create_directories(dir_ + "/work");
}

std::string FuzzDir::fresh(const std::string& name) const {
  // The work directory is emptied first because copy_file with default options throws when the
  // target already exists.
  for (const auto& entry : fs::directory_iterator(dir_ + "/work")) fs::remove(entry.path());
  for (const char* f : kFiles) fs::copy_file(dir_ + "/template/" + f, dir_ + "/work/" + f);
  return work(name);
}

void fuzz_data_file(const FuzzDir& dir, const uint8_t* data, size_t size) {
  std::string path = dir.fresh("SGNMEMO.DAT");
  write_file(path, data, size);
  exercise_tool(path);
  exercise_engine(path, false);  // an ADD on a header of any record count could fill the disk
}

void fuzz_key_file(const FuzzDir& dir, const uint8_t* data, size_t size) {
  // Only K01 holds the input; the engine still opens the file through the sound SGNMEMO.DAT.
  write_file(dir.fresh("SGNMEMO.K01"), data, size);
  std::string path = dir.work("SGNMEMO.DAT");
  exercise_tool(path);
  exercise_engine(path, true);
}

void fuzz_memo_file(const FuzzDir& dir, const uint8_t* data, size_t size) {
  write_file(dir.fresh("SGNMEMO.MEM"), data, size);
  std::string path = dir.work("SGNMEMO.DAT");
  exercise_tool(path);
  exercise_engine(path, true);
}

void fuzz_check(const FuzzDir& dir, const uint8_t* data, size_t size) {
  // fresh fills all four files first, so any file the input runs out before keeps its template
  // copy.
  dir.fresh("SGNMEMO.DAT");
  // The input is the four files one after the other, each preceded by its 16-bit length.
  size_t at = 0;
  for (const char* name : kFiles) {
    if (at + 2 > size) break;
    // This is a little-endian 16-bit length: the bytes 0x10 0x01 give 0x0110 = 272.
    size_t len = data[at] | (size_t{data[at + 1]} << 8);
    at += 2;
    // A length that runs past the input is cut to what remains, so a short input writes a
    // truncated last file.
    len = std::min(len, size - at);
    write_file(dir.work(name), data + at, len);
    at += len;
  }
  std::string path = dir.work("SGNMEMO.DAT");
  // The result of this first check is ignored; it only has to return on the raw files.
  tools::check_file(st::posix_io(), path);
  st::FakeClock clock;
  st::Engine e(st::posix_io(), clock);
  tools::RepairResult r = tools::rebuild_file(e, path);
  // A rebuild that fails is an acceptable answer to bad input. Only a rebuild that reports success
  // must leave a file that checks clean.
  if (r.error == 0) {
    tools::CheckResult c = tools::check_file(st::posix_io(), path);
    if (!c.problems.empty()) {
      std::fprintf(stderr, "rebuild succeeded but check finds: %s\n", c.problems.front().c_str());
      std::abort();
    }
  }
}

}  // namespace tav::fuzz
