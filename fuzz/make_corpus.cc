// Writes the seed corpus of each fuzz target into fuzz/corpus/TARGET/: the sound files, an empty
// key and memo file, and for fuzz_check the four files packed as it reads them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_bodies.h"

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
static std::vector<char> slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

static void spit(const fs::path& p, const std::vector<char>& b) {
  // Creates the target's corpus folder first, because a fresh corpus directory has none.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus CORPUS_DIR\n");
    return 2;
  }
  fs::path corpus = argv[1];
  fs::path tmp = fs::temp_directory_path() / "tavfuzz-corpus";
  // Any leftover temporary directory is removed before the sound files are made into it.
  fs::remove_all(tmp);
  tav::fuzz::make_sound_files(tmp.string());
  auto dat = slurp((tmp / "SGNMEMO.DAT").string()), k01 = slurp((tmp / "SGNMEMO.K01").string()),
       k02 = slurp((tmp / "SGNMEMO.K02").string()), mem = slurp((tmp / "SGNMEMO.MEM").string());
  spit(corpus / "fuzz_data_file" / "sound.dat", dat);
  // The truncated seeds keep only the first 85 bytes of the data file and the first 6 of the memo
  // file, which requires both sound files to be at least that long.
  spit(corpus / "fuzz_data_file" / "header-only.dat", {dat.begin(), dat.begin() + 85});
  spit(corpus / "fuzz_key_file" / "sound.k01", k01);
  spit(corpus / "fuzz_key_file" / "other-key.k02", k02);
  spit(corpus / "fuzz_memo_file" / "sound.mem", mem);
  spit(corpus / "fuzz_memo_file" / "header-only.mem", {mem.begin(), mem.begin() + 6});
  std::vector<char> packed;
  for (const auto* f : {&dat, &k01, &k02, &mem}) {
    // The packing matches what fuzz_check reads: a two-byte little-endian length, then the bytes.
    // A 600-byte file starts with 0x58 0x02.
    packed.push_back(static_cast<char>(f->size() & 0xFF));
    packed.push_back(static_cast<char>((f->size() >> 8) & 0xFF));
    packed.insert(packed.end(), f->begin(), f->end());
  }
  spit(corpus / "fuzz_check" / "sound.pack", packed);
  // The temporary template is deleted, so only the corpus stays.
  fs::remove_all(tmp);
  return 0;
}
