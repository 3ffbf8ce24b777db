// Field value types, descriptor images and key value encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "storage/key_encoding.h"
#include "storage/tests/test_files.h"

namespace tav::storage {
namespace {

using testing::MixedRecord;
using testing::mixed_def;
using testing::plan_def;
using Bytes = std::vector<uint8_t>;

// Copies the object representation of v, sizeof v bytes in memory order, so a test can compare a
// field type's stored layout byte for byte.
template <class T>
Bytes bytes_of(const T& v) {
  auto* p = reinterpret_cast<const uint8_t*>(&v);
  return Bytes(p, p + sizeof v);
}

// A value shorter than N is padded with blanks, and str() drops them again, while a longer one is
// cut to N characters. Comparison ignores trailing blanks, so Str<6> and Str<10> holding "ABCDEF"
// are equal, and strings of different widths compare by content: "AB" is less than "AC".
TEST(FieldTypes, StringsPadCutAndCompareWithoutTrailingBlanks) {
  Str<6> s = "AB";
  EXPECT_EQ(std::string(s.view()), "AB    ");
  EXPECT_EQ(s.str(), "AB");
  s = "ABCDEFGH";
  EXPECT_EQ(s.str(), "ABCDEF");
  Str<10> t = "ABCDEF";
  EXPECT_TRUE(s == t);
  EXPECT_TRUE(s == "ABCDEF   ");
  EXPECT_TRUE(Str<4>("AB") < Str<2>("AC"));
  EXPECT_TRUE(Str<4>("AB") > "AA ");
  EXPECT_TRUE(Str<3>().blank());
}

// Two digits go in each byte, and the top nibble of the first byte carries the sign, 8 for
// negative: -999 gives 0x89 0x99. D digits plus the sign nibble fill whole bytes, so Decimal<3>
// and Decimal<2> both take 2 bytes and Decimal<7> takes 4.
TEST(FieldTypes, DecimalIsPackedBcdWithSignNibble) {
  EXPECT_EQ(bytes_of(Decimal<3>(999)), (Bytes{0x09, 0x99}));
  EXPECT_EQ(bytes_of(Decimal<3>(-999)), (Bytes{0x89, 0x99}));
  EXPECT_EQ(bytes_of(Decimal<7>(5551234)), (Bytes{0x05, 0x55, 0x12, 0x34}));
  EXPECT_EQ(bytes_of(Decimal<2>(42)), (Bytes{0x00, 0x42}));
  EXPECT_EQ(Decimal<7>(-1234567).get(), -1234567);
  EXPECT_EQ(Decimal<3>(1999).get(), 999);  // keeps the low digits
  EXPECT_EQ(bytes_of(Decimal<3>(0)), (Bytes{0x00, 0x00}));
}

// 0x01020304 is stored low byte first as 4, 3, 2, 1, and Short(-2) is two's complement FE FF.
// Compound assignment and increment act on the stored value: 5, then + 3, then ++ gives 9.
TEST(FieldTypes, IntegersAreLittleEndianAndUnaligned) {
  EXPECT_EQ(bytes_of(Long(0x01020304)), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(bytes_of(Short(-2)), (Bytes{0xFE, 0xFF}));
  Long x = 5;
  x += 3;
  ++x;
  EXPECT_EQ(x, 9);
  EXPECT_EQ(Real(1.5).get(), 1.5);
}

TEST(Definition, WorkFileKeyDescriptorIsByteExact) {
  // "OUT:DATE_KEY": C = 2, attributes 0x20, length 14, (1, field 3, offset 14, length 4),
  // (3, field 1, offset 0, length 10).
  Bytes want = {2, 'O', 'U', 'T', ':', 'D', 'A', 'T', 'E', '_', 'K', 'E', 'Y', ' ', ' ', ' ', ' ',
                0x20, 14, 1, 3, 0, 14, 0, 4, 3, 1, 0, 0, 0, 10};
  // Two-byte offsets and lengths are written high byte first, so offset 14 appears as 0, 14. The
  // name is padded with blanks to 16 bytes.
  EXPECT_EQ(plan_def().key_descriptor(1), want);
  // The key length is the sum of its segment lengths, 4 + 10.
  EXPECT_EQ(plan_def().keys()[1].length, 14);
}

TEST(Definition, FieldDescriptorsAndDataStart) {
  // The descriptor is 27 bytes: a type byte, then the name padded with blanks to 16 bytes. For a
  // Long, bytes 17 and 19 hold 10 and 4, and everything from byte 21 on stays zero.
  Bytes d = plan_def().field_descriptor(1);
  ASSERT_EQ(d.size(), 27u);
  EXPECT_EQ(d[0], kTypeLong);
  EXPECT_EQ(std::string(d.begin() + 1, d.begin() + 17), "OUT:START_DATE  ");
  EXPECT_EQ(d[17], 10);
  EXPECT_EQ(d[19], 4);
  EXPECT_TRUE(std::all_of(d.begin() + 21, d.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(plan_def().field_descriptor(4)[0], kTypeByte);
  // 85 + 5 * 27 + 3 * (19 + 2 * 6)
  EXPECT_EQ(plan_def().data_start(), 85u + 135u + 93u);

  // The group at index 5 is 6 bytes long and is followed by its member MIX:AREA_CODE. For a
  // Decimal field, byte 21 of the descriptor holds the digit count.
  const FileDef& m = mixed_def();
  EXPECT_EQ(m.fields()[5].type, kTypeGroup);
  EXPECT_EQ(m.fields()[5].length, 6);
  EXPECT_EQ(m.fields()[6].name, "MIX:AREA_CODE");
  Bytes dec = m.field_descriptor(7);
  EXPECT_EQ(dec[0], kTypeDecimal);
  EXPECT_EQ(dec[21], 7);  // digits
}

// Packing to 1 keeps the structs free of padding, so each Pair is 17 bytes and the 9-element group
// is 153. There are 2 top-level fields plus 2 per element, 20 in all. CATEGORY9 sits at 4 + 10 for
// the first line, plus 8 further lines of 17.
TEST(Definition, DimensionedFieldsAndArrayGroups) {
#pragma pack(push, 1)
  struct Pair {
    Str<10> PERSON;
    Str<7> CATEGORY;
  };
  struct Cal {
    Long OUT_DAY;
    Pair DAY_LINE[9];
  };
#pragma pack(pop)
  FileDef def({.name = "X.CAL", .prefix = "OUT", .record_length = sizeof(Cal), .fields = [] {
                 std::vector<FieldDef> f = {TAV_FIELD(Cal, OUT_DAY), TAV_FIELD(Cal, DAY_LINE)};
                 for (size_t k = 0; k < 9; ++k) {
                   // The given name is stored with the file prefix and a colon in front, as in
                   // OUT:CATEGORY9.
                   f.push_back(TAV_FIELD_NAMED(Cal, DAY_LINE[k].PERSON, "PERSON" + std::to_string(k + 1)));
                   f.push_back(TAV_FIELD_NAMED(Cal, DAY_LINE[k].CATEGORY, "CATEGORY" + std::to_string(k + 1)));
                 }
                 return f;
               }()});
  ASSERT_EQ(def.fields().size(), 20u);
  EXPECT_EQ(def.fields()[1].type, kTypeGroup);
  EXPECT_EQ(def.fields()[1].length, 153);
  EXPECT_EQ(def.fields()[19].name, "OUT:CATEGORY9");
  EXPECT_EQ(def.fields()[19].offset, 14 + 17 * 8);

  // Builds 60 consecutive Str<9> fields from offset 32, named CONTROL1 to CONTROL60. The last one
  // lands at 32 + 9 * 59 = 563.
  auto controls = array_fields<Str<9>>("CONTROL", 32, 60);
  ASSERT_EQ(controls.size(), 60u);
  EXPECT_EQ(controls[59].name, "CONTROL60");
  EXPECT_EQ(controls[59].offset, 32 + 9 * 59);
  EXPECT_EQ(controls[59].type, kTypeString);
}

TEST(Definition, InconsistentTablesAreRefused) {
  // A 4-byte field at offset 2 overruns the 4-byte record.
  EXPECT_THROW(FileDef({.name = "A.DAT", .prefix = "A", .record_length = 4,
                        .fields = {{kTypeLong, "X", 2, 4}}}),
               std::logic_error);
  // The key names a field, Y, that does not exist.
  EXPECT_THROW(FileDef({.name = "A.DAT", .prefix = "A", .record_length = 4,
                        .fields = {{kTypeLong, "X", 0, 4}},
                        .keys = {{"K", 0, {"Y"}}}}),
               std::logic_error);
  // The key refers to field number 2, and the table has only one field.
  EXPECT_THROW(FileDef({.name = "A.DAT", .prefix = "A", .record_length = 4,
                        .fields = {{kTypeLong, "X", 0, 4}},
                        .keys = {{"K", 0, {2}}}}),
               std::logic_error);
}

// Encodes one key of the mixed file from a record.
Bytes enc(int key, const MixedRecord& r) {
  // Encodes straight from the record's raw bytes.
  return encode_key(mixed_def().keys()[static_cast<size_t>(key)], reinterpret_cast<const uint8_t*>(&r));
}

// Integers are encoded high byte first with the top bit flipped, so that signed order matches
// unsigned byte order. For example, Short 258 = 0x0102 encodes as 0x81 0x02.
TEST(KeyEncoding, IntegersAreBigEndianWithSignInverted) {
  MixedRecord r;
  r.AMOUNT = -1;
  EXPECT_EQ(enc(2, r), (Bytes{0x7F, 0xFF, 0xFF, 0xFF}));
  r.AMOUNT = 0;
  EXPECT_EQ(enc(2, r), (Bytes{0x80, 0, 0, 0}));
  r.COUNT = 258;
  EXPECT_EQ(enc(1, r), (Bytes{0x81, 0x02}));
}

TEST(KeyEncoding, EncodingsKeepTheOrderOfValues) {
  // Encodes each value in a fresh record and checks that the encodings strictly increase under
  // byte-wise comparison.
  auto ordered = [](auto set, int key, auto values) {
    std::vector<Bytes> out;
    for (auto v : values) {
      MixedRecord r;
      set(r, v);
      out.push_back(enc(key, r));
    }
    return std::is_sorted(out.begin(), out.end()) &&
           std::adjacent_find(out.begin(), out.end()) == out.end();
  };
  EXPECT_TRUE(ordered([](MixedRecord& r, int v) { r.AMOUNT = v; }, 2,
                      std::vector<int>{INT32_MIN, -70000, -1, 0, 1, 255, 256, INT32_MAX}));
  EXPECT_TRUE(ordered([](MixedRecord& r, int v) { r.COUNT = static_cast<int16_t>(v); }, 1,
                      std::vector<int>{-32768, -2, -1, 0, 1, 32767}));
  EXPECT_TRUE(ordered([](MixedRecord& r, double v) { r.RATE = v; }, 3,
                      std::vector<double>{-1e300, -2.5, -1.0, -1e-300, 0.0, 1e-300, 1.0, 2.5, 1e300}));
  EXPECT_TRUE(ordered([](MixedRecord& r, int v) { r.TELEPHONE.AREA_CODE = v; }, 4,
                      std::vector<int>{-999, -100, -1, 0, 1, 99, 100, 999}));
}

// Positive 999 (09 99) has only its top bit flipped, giving 89 99. Negative -999 (89 99) has every
// bit inverted, giving 76 66, so negatives sort below positives.
TEST(KeyEncoding, DecimalEncoding) {
  MixedRecord r;
  r.TELEPHONE.AREA_CODE = 999;
  EXPECT_EQ(enc(4, r), (Bytes{0x89, 0x99}));
  r.TELEPHONE.AREA_CODE = -999;
  EXPECT_EQ(enc(4, r), (Bytes{0x76, 0x66}));
}

TEST(KeyEncoding, CaseInsensitiveStringsAreUpperCased) {
  MixedRecord a, b;
  // Lower-case letters are raised, and '{' is left as it is.
  a.NAME = "abz{";
  b.NAME = "ABZ{";
  EXPECT_EQ(enc(0, a), enc(0, b));
  EXPECT_EQ(enc(0, a), (Bytes{'A', 'B', 'Z', '{'}));
  // A case-sensitive group keeps its bytes as stored.
  EXPECT_EQ(enc(5, a).size(), 6u);
}

TEST(KeyEncoding, NullValues) {
  const auto& keys = mixed_def().keys();
  // In a default record, key 0 is null and so gets no entry.
  MixedRecord r;
  auto* p = reinterpret_cast<const uint8_t*>(&r);
  EXPECT_TRUE(key_is_null(keys[0], p));
  EXPECT_FALSE(key_has_entry(keys[0], p));
  EXPECT_TRUE(key_has_entry(keys[2], p));  // bit 0x40: nulls are indexed
  // A negative zero RATE also counts as null for key 3.
  r.RATE = -0.0;
  EXPECT_TRUE(key_is_null(keys[3], p));
  r.NAME = "x";
  EXPECT_FALSE(key_is_null(keys[0], p));
  // The group key 5 stops being null once its member is set.
  r.TELEPHONE.AREA_CODE = 1;
  EXPECT_FALSE(key_is_null(keys[4], p));
  EXPECT_FALSE(key_is_null(keys[5], p));
}

}  // namespace
}  // namespace tav::storage
