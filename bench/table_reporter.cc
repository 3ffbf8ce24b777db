#include "bench/table_reporter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <tuple>

namespace tav::bench {

namespace {

// "engine/get_key/10000" -> {"engine", "get_key", "10000"}; anything else -> empty side.
bool split_name(const std::string& name, std::string& side, std::string& op, std::string& size) {
  std::string base = name.substr(0, name.find_first_of(':'));
  // Drop Google Benchmark's own suffixes ("/iterations:3", "/manual_time", ...).
  size_t a = base.find('/');
  if (a == std::string::npos) return false;
  size_t b = base.find('/', a + 1);
  if (b == std::string::npos) return false;
  size_t c = base.find('/', b + 1);
  side = base.substr(0, a);
  op = base.substr(a + 1, b - a - 1);
  size = base.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
  return true;
}

std::string fmt_time(double ns) {
  char buf[32];
  if (ns <= 0) return "-";
  if (ns >= 1e6) {
    std::snprintf(buf, sizeof buf, "%.1f ms", ns / 1e6);
  } else if (ns >= 1e3) {
    std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "%.0f ns", ns);
  }
  return buf;
}

std::string fmt_ratio(double a, double b) {
  if (a <= 0 || b <= 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", a / b);
  return buf;
}

}  // namespace

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // With repetitions, the median stands for the benchmark; without, the single run.
    bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
    if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
    std::string side, op, size;
    if (!split_name(run.run_name.str(), side, op, size)) continue;
    auto key = std::make_pair(op, size);
    if (std::find(order_.begin(), order_.end(), key) == order_.end()) order_.push_back(key);
    Cell& cell = cells_[key][side];
    // Processor time of the benchmark's own process: on a machine shared with other work it
    // is what the operation costs, where wall time also counts the waits for a processor.
    // (The several-process runs are timed by the wall clock and shown as throughput.)
    double seconds_per_iter = run.GetAdjustedCPUTime() /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
    cell.ns = seconds_per_iter * 1e9;
    auto it = run.counters.find("items_per_second");
    if (it != run.counters.end()) cell.items_per_s = it->second.value;
  }
}

void TableReporter::print_table(std::ostream& out) const {
  // Runs come in whatever order the interleaving gave them; the table is by size, then in the
  // order of the operations below (others after them).
  static const char* const kOps[] = {"add", "get_key", "put", "put_key", "delete", "next_key", "build"};
  auto rank = [](const std::pair<std::string, std::string>& key) {
    size_t op = std::find(std::begin(kOps), std::end(kOps), key.first) - std::begin(kOps);
    return std::make_tuple(std::strtoll(key.second.c_str(), nullptr, 10), op, key.first);
  };
  std::vector<std::pair<std::string, std::string>> order = order_;
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  char line[256];
  out << "\nprocessor time per operation (user + system, this process)\n";
  std::snprintf(line, sizeof line, "%-10s %9s | %11s %11s %11s | %13s %12s\n", "operation",
                "records", "engine", "sqlite", "floor", "engine/sqlite", "engine/floor");
  out << line << std::string(88, '-') << '\n';
  for (const auto& key : order) {
    const auto& sides = cells_.at(key);
    auto ns = [&](const char* side) {
      auto it = sides.find(side);
      return it == sides.end() ? 0.0 : it->second.ns;
    };
    if (key.first.rfind("procs", 0) == 0) continue;  // throughput rows come below
    if (ns("engine") <= 0 && ns("sqlite") <= 0 && ns("floor") <= 0) continue;  // and the rest
    std::snprintf(line, sizeof line, "%-10s %9s | %11s %11s %11s | %13s %12s\n",
                  key.first.c_str(), key.second.c_str(), fmt_time(ns("engine")).c_str(),
                  fmt_time(ns("sqlite")).c_str(), fmt_time(ns("floor")).c_str(),
                  fmt_ratio(ns("engine"), ns("sqlite")).c_str(),
                  fmt_ratio(ns("engine"), ns("floor")).c_str());
    out << line;
  }
  // Measurements of other programs (the board's start-up, ...), one line each.
  for (const auto& key : order) {
    for (const auto& [side, cell] : cells_.at(key)) {
      if (side == "engine" || side == "sqlite" || side == "floor") continue;
      std::snprintf(line, sizeof line, "%-10s %9s | %s: %s\n", key.first.c_str(), key.second.c_str(),
                    side.c_str(), fmt_time(cell.ns).c_str());
      out << line;
    }
  }
  // Several processes changing one file: total operations per second against one process, for
  // the engine and for the bare system calls of the same work (what this machine allows).
  std::map<std::string, std::map<std::string, double>> per_side;  // side -> "procsN" -> ops/s
  std::string ops;
  for (const auto& key : order) {
    if (key.first.rfind("procs", 0) != 0) continue;
    ops = key.second;
    for (const auto& [side, cell] : cells_.at(key)) per_side[side][key.first] = cell.items_per_s;
  }
  if (per_side.empty()) return;
  out << "\nprocesses changing one file, " << ops << " operations in all: operations per second\n";
  std::snprintf(line, sizeof line, "%-8s | %12s %12s | %9s\n", "side", "1 process", "4 processes",
                "4/1");
  out << line << std::string(48, '-') << '\n';
  for (const auto& [side, rates] : per_side) {
    auto rate = [&](const char* k) {
      auto it = rates.find(k);
      return it == rates.end() ? 0.0 : it->second;
    };
    char ratio[32] = "-";
    if (rate("procs1") > 0 && rate("procs4") > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2f", rate("procs4") / rate("procs1"));
    }
    std::snprintf(line, sizeof line, "%-8s | %12.0f %12.0f | %9s\n", side.c_str(), rate("procs1"),
                  rate("procs4"), ratio);
    out << line;
  }
}

}  // namespace tav::bench
