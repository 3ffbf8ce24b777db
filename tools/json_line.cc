#include "tools/json_line.h"

#include <cstdlib>
#include <cstring>

namespace tav::tools {

namespace {

class Parser {
 public:
  Parser(std::string_view s, std::string& error) : s_(s), error_(error) {}

  std::optional<std::vector<JsonMember>> object() {
    std::vector<JsonMember> out;
    skip();
    if (!eat('{')) return fail("expected '{'");
    skip();
    if (eat('}')) return finish(out);
    for (;;) {
      skip();
      JsonMember m;
      if (!string(m.name)) return std::nullopt;
      skip();
      if (!eat(':')) return fail("expected ':' after a member name");
      skip();
      if (!value(m.value)) return std::nullopt;
      out.push_back(std::move(m));
      skip();
      if (eat('}')) return finish(out);
      if (!eat(',')) return fail("expected ',' or '}'");
    }
  }

 private:
  std::optional<std::vector<JsonMember>> finish(std::vector<JsonMember>& out) {
    skip();
    if (i_ != s_.size()) return fail("text after the closing '}'");
    return std::move(out);
  }
  std::nullopt_t fail(const char* why) {
    error_ = std::string(why) + " at column " + std::to_string(i_ + 1);
    return std::nullopt;
  }
  bool bad(const char* why) {
    fail(why);
    return false;
  }
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
  }
  bool eat(char c) {
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool literal(const char* word) {
    size_t n = std::strlen(word);
    if (s_.substr(i_, n) != word) return false;
    i_ += n;
    return true;
  }
  static void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool string(std::string& out) {
    if (!eat('"')) return bad("expected a string");
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return bad("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) break;
      char e = s_[i_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (i_ + 4 > s_.size()) return bad("short \\u escape");
          unsigned cp = 0;
          for (int k = 0; k < 4; ++k) {
            char h = s_[i_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= unsigned(h - 'A' + 10);
            else return bad("bad \\u escape");
          }
          if (cp >= 0xD800 && cp <= 0xDFFF) return bad("surrogate in \\u escape");
          append_utf8(out, cp);
          break;
        }
        default:
          return bad("bad escape");
      }
    }
    return bad("unterminated string");
  }
  bool value(JsonValue& v) {
    if (i_ < s_.size() && s_[i_] == '"') {
      v.kind = JsonValue::kString;
      return string(v.text);
    }
    if (literal("true")) { v.kind = JsonValue::kBool; v.boolean = true; return true; }
    if (literal("false")) { v.kind = JsonValue::kBool; v.boolean = false; return true; }
    if (literal("null")) { v.kind = JsonValue::kNull; return true; }
    size_t start = i_;
    while (i_ < s_.size() && std::strchr("+-0123456789.eE", s_[i_])) ++i_;
    if (start == i_) return bad("expected a value (arrays and objects are not taken)");
    std::string num(s_.substr(start, i_ - start));
    char* end = nullptr;
    v.kind = JsonValue::kNumber;
    v.number = std::strtod(num.c_str(), &end);
    if (*end != '\0') return bad("bad number");
    return true;
  }

  std::string_view s_;
  std::string& error_;
  size_t i_ = 0;
};

}  // namespace

std::optional<std::vector<JsonMember>> parse_json_object(std::string_view line, std::string& error) {
  return Parser(line, error).object();
}

}  // namespace tav::tools
