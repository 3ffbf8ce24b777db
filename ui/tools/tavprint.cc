// tavprint FILE: shows what the board sent to the printer (code page 437, overstrikes, form
// feeds) as readable UTF-8 text. "-" reads standard input.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "ui/tools/printer_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tavprint FILE   (- for standard input)\n";
    return 2;
  }
  std::string stream;
  const std::string path = argv[1];
  if (path == "-") {
    stream.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "tavprint: cannot read " << path << "\n";
      return 1;
    }
    stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::cout << tav::ui::printer_stream_to_text(stream);
  return std::cout.good() ? 0 : 1;
}
