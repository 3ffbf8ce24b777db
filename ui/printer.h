// The printer device reports go to. The environment variable TAV_PRINTER names a file to
// append to, or, starting with '|', a shell command to pipe into (for example "|lp -o raw");
// unset or empty, reports are appended to printer.prn in the current directory. A device that
// cannot be opened or written gives an error text for the operator, never a crash.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tav::ui {

// Looks up an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;
// The process environment, for the programs' main functions.
EnvLookup process_environment();

constexpr std::string_view kPrinterVariable = "TAV_PRINTER";
constexpr std::string_view kDefaultPrinterFile = "printer.prn";

struct PrinterTarget {
  bool pipe = false;
  std::string where;  // the file, or the command
};

class PrinterStream {
 public:
  virtual ~PrinterStream() = default;
  // False once writing failed; the reason comes from close().
  virtual bool write(std::string_view bytes) = 0;
  // Finishes the output; an error text, empty when all went well.
  virtual std::string close() = 0;
};

class Printer {
 public:
  explicit Printer(EnvLookup env = {}) : env_(std::move(env)) {}

  PrinterTarget target() const;
  // nullptr with the reason in `error` when the device cannot be opened.
  std::unique_ptr<PrinterStream> open(std::string& error) const;

 private:
  EnvLookup env_;
};

}  // namespace tav::ui
