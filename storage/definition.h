// The definition of a record file: DOS name, prefix, flags, record layout (fields) and keys,
// built once from one table per file. The descriptor images written by CREATE, the checks made
// by OPEN and SHARE, and the encoding of key values all come from it.
//
// Values this engine chose for its files:
//   data file signature  0x5654 (bytes 54 56, "TV")      memo file signature 0x4D54 ("TM")
//   field type codes     1 LONG, 2 SHORT, 3 STRING, 4 REAL, 5 BYTE, 6 DECIMAL, 7 GROUP,
//                        8 STRING with a picture
//   field descriptor bytes 21..26: zero, except DECIMAL: byte 21 = digits, byte 22 = 0 (places)
//
// Declaring a file (see also data_file.h for the file object that carries the buffer):
//
//   #pragma pack(push, 1)
//   struct HolidayRecord {
//     Long DATE;
//     Str<30> NAME;
//   };
//   #pragma pack(pop)
//   TAV_CHECK_FIELD(HolidayRecord, NAME, 4, 30);
//
//   const FileDef& holiday_def() {
//     static const FileDef def({
//         .name = "HOLIDAYS.DAT", .prefix = "HOL", .flags = kFlagReuse,
//         .record_length = sizeof(HolidayRecord),
//         .fields = {TAV_FIELD(HolidayRecord, DATE), TAV_FIELD(HolidayRecord, NAME)},
//         .keys = {{"DATE_KEY", kKeyCaseInsensitive, {"DATE"}},
//                  {"NAME_KEY", kKeyCaseInsensitive, {"NAME"}}},
//     });
//     return def;
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "storage/field_types.h"
#include "storage/key_file.h"

namespace tav::storage {

// Header flag bits.
constexpr uint16_t kFlagLocked = 0x01;
constexpr uint16_t kFlagPassword = 0x02;
constexpr uint16_t kFlagEnciphered = 0x04;
constexpr uint16_t kFlagMemo = 0x08;
constexpr uint16_t kFlagNoOpen = 0x10;
constexpr uint16_t kFlagReuse = 0x20;
constexpr uint16_t kFlagCreate = 0x80;

constexpr int kFieldDescriptorSize = 27;
constexpr int kKeyDescriptorBase = 19;
constexpr int kKeyComponentSize = 6;
constexpr int kFieldNameWidth = 16;

// One field descriptor. `name` is the full "PRE:NAME"; a table may give the bare name and the
// FileDef adds the prefix.
struct FieldDef {
  uint8_t type = kTypeString;
  std::string name;
  uint16_t offset = 0;
  uint16_t length = 0;
  uint8_t digits = 0;  // DECIMAL only
};

// A field for a member of a record struct, with the type code taken from the member's type.
template <class T>
FieldDef field_of(std::string name, size_t offset) {
  return FieldDef{FieldTraits<T>::code, std::move(name), static_cast<uint16_t>(offset),
                  static_cast<uint16_t>(sizeof(T)), FieldTraits<T>::digits};
}

// TAV_FIELD(Rec, PERSON) names the field after the member; TAV_FIELD_NAMED gives the name for
// members that are nested (TELEPHONE.AREA_CODE) or elements of an array (CONTROL[0]).
#define TAV_FIELD_NAMED(Rec, member, field_name)                                            \
  ::tav::storage::field_of<std::remove_cvref_t<decltype(std::declval<Rec&>().member)>>( \
      field_name, offsetof(Rec, member))
#define TAV_FIELD(Rec, member) TAV_FIELD_NAMED(Rec, member, #member)

// The fields of a dimensioned member, element by element, numbered from 1: for
// `Str<9> CONTROL[60]` at offset 32, array_fields<Str<9>>("CONTROL", 32, 60) gives CONTROL1 ..
// CONTROL60. A table whose fields are built in steps can be written as a lambda:
//   .fields = [] {
//     std::vector<FieldDef> f = {TAV_FIELD(R, NAME), TAV_FIELD(R, NUMBER)};
//     auto controls = array_fields<Str<9>>("CONTROL", offsetof(R, CONTROL), 60);
//     f.insert(f.end(), controls.begin(), controls.end());
//     f.push_back(TAV_FIELD(R, MARKED));
//     return f;
//   }(),
template <class T>
std::vector<FieldDef> array_fields(const std::string& name, size_t offset, size_t count,
                                   size_t stride = sizeof(T)) {
  std::vector<FieldDef> out;
  for (size_t i = 0; i < count; ++i) out.push_back(field_of<T>(name + std::to_string(i + 1), offset + i * stride));
  return out;
}

// Checks a member's offset and size against the documented layout at compile time.
#define TAV_CHECK_FIELD(Rec, member, off, len)                                   \
  static_assert(offsetof(Rec, member) == (off), #Rec "." #member " offset");     \
  static_assert(sizeof(std::declval<Rec&>().member) == (len), #Rec "." #member " length")

// A key component: a field by its 1-based number or by its name (bare or with the prefix).
class FieldRef {
 public:
  FieldRef(int number) : ref_(number) {}            // NOLINT
  FieldRef(const char* name) : ref_(std::string(name)) {}  // NOLINT
  FieldRef(std::string name) : ref_(std::move(name)) {}    // NOLINT
  const std::variant<int, std::string>& ref() const { return ref_; }

 private:
  std::variant<int, std::string> ref_;
};

struct KeyDef {
  std::string name;          // bare or "PRE:NAME_KEY"
  uint8_t attributes = 0;    // kKeyDuplicates | kKeyCaseInsensitive | kKeyNulls; low nibble 1 = index
  std::vector<FieldRef> components;
};

// The table a file is declared with.
struct FileTable {
  std::string name;                  // DOS name, e.g. "SIGNOUT.DAT"; may be set at run time
  std::string prefix;                // e.g. "SGN"
  uint16_t flags = kFlagReuse;       // header flags (kFlagMemo is added when memo_length > 0)
  size_t record_length = 0;          // sizeof the record struct
  std::vector<FieldDef> fields;      // in record order; a GROUP before its members
  std::vector<KeyDef> keys;          // K01, K02, ... in this order
  std::string record_name = "RECORD";
  std::string memo_name;             // blank when there is no memo
  uint16_t memo_length = 0;          // 0 without a memo file
  bool descriptor_images = false;    // open checks the stored descriptors byte for byte
};

// A key as the engine uses it: components resolved to field number, type, offset and length.
struct KeyComponent {
  uint8_t type = 0;
  uint16_t field = 0;  // 1-based
  uint16_t offset = 0;
  uint16_t length = 0;
};

struct KeyInfo {
  std::string name;  // "PRE:NAME_KEY"
  uint8_t attributes = 0;
  uint16_t length = 0;  // sum of the component lengths
  std::vector<KeyComponent> components;

  bool is_index() const { return (attributes & 0x0F) == 1; }
  bool unique() const { return !(attributes & kKeyDuplicates); }
  KeyShape shape() const {
    return KeyShape{attributes, length, static_cast<uint8_t>(components.size())};
  }
};

// A checked, complete file definition. Constructing one from an inconsistent table (a field
// outside the record, an unknown key component, a record length that does not match) throws
// std::logic_error: that is a fault in the program, found the first time the table is used.
class FileDef {
 public:
  explicit FileDef(FileTable table);

  const std::string& name() const { return t_.name; }
  const std::string& prefix() const { return t_.prefix; }
  uint16_t flags() const { return t_.flags; }
  bool create_attribute() const { return t_.flags & kFlagCreate; }
  bool has_memo() const { return t_.flags & kFlagMemo; }
  const std::string& record_name() const { return t_.record_name; }
  const std::string& memo_name() const { return t_.memo_name; }
  uint16_t memo_length() const { return t_.memo_length; }
  uint16_t record_length() const { return static_cast<uint16_t>(t_.record_length); }
  uint16_t slot_length() const { return static_cast<uint16_t>(t_.record_length + 5); }
  bool descriptor_images() const { return t_.descriptor_images; }
  const std::vector<FieldDef>& fields() const { return t_.fields; }
  const std::vector<KeyInfo>& keys() const { return keys_; }

  // 27 bytes per field, then 19 + 6 C per key: the descriptor area that follows the header.
  std::vector<uint8_t> field_descriptor(size_t i) const;
  std::vector<uint8_t> key_descriptor(size_t k) const;
  std::vector<uint8_t> descriptor_area() const;
  uint32_t data_start() const;  // 85 + the descriptor area

 private:
  FileTable t_;
  std::vector<KeyInfo> keys_;
};

// "PRE:NAME" from a bare name (a name that has a colon is kept).
std::string prefixed_name(const std::string& prefix, const std::string& name);

}  // namespace tav::storage
