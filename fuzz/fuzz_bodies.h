// What each fuzz target does with its input, as plain functions: the libFuzzer entry points call
// them, and the replay test runs every committed corpus file and past crash through them in the
// ordinary test suite. Each puts the input in place of one file of a small, sound sign-out file
// with a memo (SGNMEMO.DAT, .K01, .K02, .MEM) and reads, checks and changes what it gets.
// Nothing here may crash, hang or read out of bounds, whatever the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tav::fuzz {

// A working directory with the sound files kept beside it as the template.
class FuzzDir {
 public:
  explicit FuzzDir(std::string dir);  // makes the template in dir/template on first use
  const std::string& dir() const { return dir_; }
  // Copies the template into dir/work and returns the work path of `name`.
  std::string fresh(const std::string& name) const;
  std::string work(const std::string& name) const { return dir_ + "/work/" + name; }

 private:
  std::string dir_;
};

void fuzz_data_file(const FuzzDir& dir, const uint8_t* data, size_t size);  // SGNMEMO.DAT
void fuzz_key_file(const FuzzDir& dir, const uint8_t* data, size_t size);   // SGNMEMO.K01
void fuzz_memo_file(const FuzzDir& dir, const uint8_t* data, size_t size);  // SGNMEMO.MEM
// All four files from one input; check, rebuild, and a rebuild that succeeds must leave a file
// that checks clean.
void fuzz_check(const FuzzDir& dir, const uint8_t* data, size_t size);

// Writes the template files (the seed corpus is made from them).
void make_sound_files(const std::string& dir);

}  // namespace tav::fuzz
