// Variables that fields show and edit, bound where the program keeps them: the blank-padded
// text fields of record buffers (char[N], Str<N>-like types with data()/size()), whole numbers
// of any width (DATE, TIME, LONG, SHORT, BYTE) and packed-BCD DECIMAL(d,0) numbers.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tav::ui {

class Var {
 public:
  virtual ~Var() = default;
  virtual bool is_text() const = 0;

  // Text variables: a fixed number of bytes, blank-padded, no terminator.
  virtual size_t width() const { return 0; }
  virtual std::string text() const { return {}; }
  virtual void set_text(std::string_view value) {}  // cut or blank-padded to width()

  // Number variables.
  virtual int64_t number() const { return 0; }
  virtual bool set_number(int64_t value) { return false; }  // false (unchanged) when it won't fit
};

using VarPtr = std::shared_ptr<Var>;

VarPtr bind_text(char* data, size_t size);
template <size_t N>
VarPtr bind(char (&a)[N]) { return bind_text(a, N); }
template <size_t N>
VarPtr bind(std::array<char, N>& a) { return bind_text(a.data(), N); }
// Any fixed-size text type of the record buffers (data() gives char*, size() its length).
template <class S>
  requires requires(S& s) {
    { s.data() } -> std::same_as<char*>;
    { s.size() } -> std::convertible_to<size_t>;
  } && (!std::same_as<S, std::string>)
VarPtr bind(S& s) { return bind_text(s.data(), s.size()); }
// A std::string held at a fixed width.
VarPtr bind_string(std::string& s, size_t width);

VarPtr bind(int64_t& v);
VarPtr bind(int32_t& v);
VarPtr bind(int16_t& v);
VarPtr bind(uint8_t& v);

// Packed BCD of `digits` digits in (digits + 2) / 2 bytes: the high nibble of the first byte
// is the sign (0 positive, 8 negative), the digits follow right-aligned, most significant
// first.
VarPtr bind_bcd(void* data, int digits);
// nullopt when the value is damaged.
std::optional<int64_t> bcd_value(const uint8_t* data, int digits);
bool set_bcd(uint8_t* data, int digits, int64_t value);  // false (unchanged) when too long

// Values worked out when shown (display-only fields; setting them does nothing).
VarPtr computed_text(std::function<std::string()> get);
VarPtr computed_number(std::function<int64_t()> get);

}  // namespace tav::ui
