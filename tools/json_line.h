// Reads one JSON object per line, as `tavdb add` takes records: members whose values are
// strings, numbers, true/false or null, every one as written and in its order (a name given
// twice comes back twice, for the caller to refuse). Nested arrays and objects are refused; so
// is anything after the closing brace. Strings come back as UTF-8. The reading is
// nlohmann-json's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav::tools {

struct JsonValue {
  enum Kind { kString, kNumber, kBool, kNull } kind = kNull;
  std::string text;    // kString
  double number = 0;   // kNumber
  bool boolean = false;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// The members in their order, or the reason the line is not such an object.
std::optional<std::vector<JsonMember>> parse_json_object(std::string_view line, std::string& error);

}  // namespace tav::tools
