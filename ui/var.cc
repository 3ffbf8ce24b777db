/*
 * Adapts variables kept elsewhere in the program to the Var interface, so that fields can read and
 * write them. Each adapter holds a pointer or reference to storage it does not own, so that
 * storage must outlive the returned VarPtr. Text adapters keep a fixed width: longer input is cut
 * and shorter input is blank-padded. Integer adapters refuse values outside their type's range.
 * Packed-decimal adapters go through the storage codec. Computed adapters call their function on
 * every read and keep the base class's do-nothing setters.
 */
#include "ui/var.h"

#include <cstring>
#include <limits>

#include "storage/packed_decimal.h"

namespace tav::ui {

namespace {

class TextVar final : public Var {
 public:
  TextVar(char* data, size_t size) : data_(data), size_(size) {}
  bool is_text() const override { return true; }
  size_t width() const override { return size_; }
  std::string text() const override { return std::string(data_, size_); }
  void set_text(std::string_view v) override {
    // n is the number of bytes copied. With size 5, "abcdefg" copies 5 and pads nothing, while
    // "ab" copies 2 and writes three blanks. No terminator is written.
    size_t n = v.size() < size_ ? v.size() : size_;
    std::memcpy(data_, v.data(), n);
    std::memset(data_ + n, ' ', size_ - n);
  }

 private:
  char* data_;
  size_t size_;
};

class StringVar final : public Var {
 public:
  StringVar(std::string& s, size_t width) : s_(s), width_(width) {}
  bool is_text() const override { return true; }
  size_t width() const override { return width_; }
  std::string text() const override {
    // Cutting and then padding makes text() exactly width_ long even when s_ was changed elsewhere
    // to another length.
    std::string t = s_.substr(0, width_);
    t.resize(width_, ' ');
    return t;
  }
  void set_text(std::string_view v) override {
    // After this, s_ itself holds exactly width_ characters.
    s_.assign(v.substr(0, width_));
    s_.resize(width_, ' ');
  }

 private:
  std::string& s_;
  size_t width_;
};

template <class T>
class IntVar final : public Var {
 public:
  explicit IntVar(T& v) : v_(v) {}
  bool is_text() const override { return false; }
  int64_t number() const override { return static_cast<int64_t>(v_); }
  bool set_number(int64_t n) override {
    // Both bounds are widened to int64_t before comparing. For uint8_t, 300 and -1 both return
    // false and leave v_ as it was. For int64_t the test can never fail.
    if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        n > static_cast<int64_t>(std::numeric_limits<T>::max())) {
      return false;
    }
    v_ = static_cast<T>(n);
    return true;
  }

 private:
  T& v_;
};

class BcdVar final : public Var {
 public:
  BcdVar(uint8_t* data, int digits) : data_(data), digits_(digits) {}
  bool is_text() const override { return false; }
  // A damaged value shows as 0 as a whole; the screen has no way to show damage.
  int64_t number() const override { return bcd_value(data_, digits_).value_or(0); }
  // set_bcd writes nothing when the value does not fit, so the stored bytes stay as they were.
  bool set_number(int64_t n) override { return set_bcd(data_, digits_, n); }

 private:
  uint8_t* data_;
  int digits_;
};

class ComputedText final : public Var {
 public:
  explicit ComputedText(std::function<std::string()> get) : get_(std::move(get)) {}
  bool is_text() const override { return true; }
  // The width calls get_ again, so it follows whatever text the function returns at that moment.
  size_t width() const override { return text().size(); }
  std::string text() const override { return get_(); }

 private:
  std::function<std::string()> get_;
};

class ComputedNumber final : public Var {
 public:
  explicit ComputedNumber(std::function<int64_t()> get) : get_(std::move(get)) {}
  bool is_text() const override { return false; }
  int64_t number() const override { return get_(); }

 private:
  std::function<int64_t()> get_;
};

}  // namespace

VarPtr bind_text(char* data, size_t size) { return std::make_shared<TextVar>(data, size); }
VarPtr bind_string(std::string& s, size_t width) { return std::make_shared<StringVar>(s, width); }
VarPtr bind(int64_t& v) { return std::make_shared<IntVar<int64_t>>(v); }
VarPtr bind(int32_t& v) { return std::make_shared<IntVar<int32_t>>(v); }
VarPtr bind(int16_t& v) { return std::make_shared<IntVar<int16_t>>(v); }
VarPtr bind(uint8_t& v) { return std::make_shared<IntVar<uint8_t>>(v); }
VarPtr bind_bcd(void* data, int digits) {
  return std::make_shared<BcdVar>(static_cast<uint8_t*>(data), digits);
}
VarPtr computed_text(std::function<std::string()> get) {
  return std::make_shared<ComputedText>(std::move(get));
}
VarPtr computed_number(std::function<int64_t()> get) {
  return std::make_shared<ComputedNumber>(std::move(get));
}

std::optional<int64_t> bcd_value(const uint8_t* data, int digits) {
  // The byte count comes from the digit count, as described in the header.
  return storage::decode_packed_decimal(data, storage::packed_decimal_bytes(digits));
}

bool set_bcd(uint8_t* data, int digits, int64_t value) {
  // The fit check comes first, so a value that is too long leaves the bytes untouched.
  if (!storage::fits_packed_decimal(digits, value)) return false;
  storage::encode_packed_decimal(data, storage::packed_decimal_bytes(digits), digits, value);
  return true;
}

}  // namespace tav::ui
