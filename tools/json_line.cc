#include "tools/json_line.h"

#include <nlohmann/json.hpp>

namespace tav::tools {

namespace {

using Json = nlohmann::json;

// Takes the parser's events for one object of plain members. The library's own objects keep one
// value per name (the last); a record must see every member as written, so that a field given
// twice is refused rather than one of its values silently lost.
class Members final : public nlohmann::json_sax<Json> {
 public:
  std::vector<JsonMember> members;
  std::string error;

  bool null() override { return value({JsonValue::kNull, {}, 0, false}); }
  bool boolean(bool b) override { return value({JsonValue::kBool, {}, 0, b}); }
  bool number_integer(number_integer_t n) override { return number(static_cast<double>(n)); }
  bool number_unsigned(number_unsigned_t n) override { return number(static_cast<double>(n)); }
  bool number_float(number_float_t n, const string_t&) override { return number(n); }
  bool string(string_t& s) override { return value({JsonValue::kString, std::move(s), 0, false}); }
  bool binary(binary_t&) override { return refuse(); }
  bool start_object(std::size_t) override { return depth_++ == 0 ? true : refuse(); }
  bool key(string_t& name) override {
    members.push_back({std::move(name), {}});
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return refuse(); }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ...;
    // last read: '...'": the reason without the library's tag, and without the text it last
    // read, which is the input's own and may hold anything.
    std::string what = e.what();
    if (size_t tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
    if (size_t last = what.find("; last read"); last != std::string::npos) what.erase(last);
    error = what;
    return false;
  }

 private:
  bool value(JsonValue v) {
    members.back().value = std::move(v);
    return true;
  }
  bool number(double n) { return value({JsonValue::kNumber, {}, n, false}); }
  bool refuse() {
    error = "member values are strings, numbers, true, false or null (arrays and objects are not taken)";
    return false;
  }
  int depth_ = 0;
};

}  // namespace

std::optional<std::vector<JsonMember>> parse_json_object(std::string_view line, std::string& error) {
  const size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || line[first] != '{') {
    error = "expected '{' at column " + std::to_string((first == std::string_view::npos ? line.size() : first) + 1);
    return std::nullopt;
  }
  Members m;
  // Strict: nothing may follow the object but blanks.
  if (!Json::sax_parse(line, &m, Json::input_format_t::json, true)) {
    error = m.error.empty() ? "not a JSON object" : m.error;
    return std::nullopt;
  }
  return std::move(m.members);
}

}  // namespace tav::tools
