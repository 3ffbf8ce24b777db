// Prints the benchmark results as one table: per operation and file size, the engine, SQLite and
// the floor side by side, with the ratios engine / SQLite and engine / floor. Runs are collected
// from Google Benchmark as they finish (the usual console output still appears).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tav::bench {

class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Writes the table of everything collected so far.
  void print_table(std::ostream& out) const;

 private:
  struct Cell {
    double ns = 0;         // time per operation (ms for the build row)
    double items_per_s = 0;
  };
  // (operation, size) -> side -> cell
  std::map<std::pair<std::string, std::string>, std::map<std::string, Cell>> cells_;
  std::vector<std::pair<std::string, std::string>> order_;
};

}  // namespace tav::bench
