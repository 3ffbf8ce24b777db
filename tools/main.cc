// tavdb: inspect, check, dump, rebuild and edit the record files of an office.
#include <iostream>
#include <string>
#include <vector>

#include "storage/engine.h"
#include "tools/tavdb.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tav::storage::Engine engine;
  return tav::tools::run_tavdb(args, std::cin, std::cout, std::cerr, engine);
}
