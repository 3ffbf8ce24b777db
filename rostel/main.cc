// rostel: prints who is signed out of the office in the current directory. Arguments are
// ignored.
#include <cstdio>
#include <iostream>

#include "rostel/rostel.h"
#include "storage/clock.h"
#include "storage/engine.h"

int main() {
  std::ios::sync_with_stdio(false);
  tav::storage::Engine engine(tav::storage::posix_io(), tav::storage::system_clock());
  return tav::run_rostel(engine, ".", std::cout, std::cerr);
}
