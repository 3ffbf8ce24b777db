// A damaged packed decimal is read alike by the record buffer, the screen's binding and tavdb:
// none of them turns the bad nibble into some other digit, and tavdb's dump still marks it.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "data/staff.h"
#include "storage/packed_decimal.h"
#include "storage/tests/scratch_dir.h"
#include "tools/field_value.h"
#include "tools/layout.h"
#include "tools/tavdb.h"
#include "ui/var.h"

namespace tav {
namespace {

namespace st = tav::storage;

TEST(PackedDecimal, RoundTripsAndRefusesDamage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"555", {0x05, 0x55}, 555},
      {"-999", {0x89, 0x99}, -999},
      {"a digit nibble above 9", {0x05, 0x5C}, std::nullopt},
      {"a leading digit nibble above 9", {0x0A, 0x55}, std::nullopt},
      {"a sign nibble other than 0 or 8", {0x35, 0x55}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(st::decode_packed_decimal(c.bytes.data(), c.bytes.size()), c.value);
    if (!c.value) continue;
    std::vector<uint8_t> out(c.bytes.size(), 0xFF);
    st::encode_packed_decimal(out.data(), out.size(), 3, *c.value);
    EXPECT_EQ(out, c.bytes);
  }
  // Too many digits: the low ones are kept, and the fit test says it did not fit.
  uint8_t area[2];
  EXPECT_FALSE(st::fits_packed_decimal(3, 1234));
  st::encode_packed_decimal(area, 2, 3, 1234);
  EXPECT_EQ(st::decode_packed_decimal(area, 2), 234);
  st::encode_packed_decimal(area, 2, 3, -1000);  // no digits kept: +0, not -0
  EXPECT_EQ(area[0], 0x00);
}

TEST(PackedDecimal, TheThreeReadersAgreeOnADamagedValueAndTavdbReportsIt) {
  st::testing::ScratchDir dir;
  st::Engine engine;
  data::StaffFile stf(engine);
  const std::string path = dir.file("STAFF.DAT");
  stf.set_name(path);
  stf.create_for_installation();
  ASSERT_EQ(engine.error_code(), 0);
  stf.CLEAR();
  stf.NICKNAME = "amy";
  stf.PHONE_NUMBER = 5551234;
  const uint8_t damaged[2] = {0x05, 0x5C};  // area code 55 and a nibble that is no digit
  std::memcpy(&stf.AREA_CODE, damaged, sizeof damaged);
  stf.ADD();
  ASSERT_EQ(engine.error_code(), 0);
  stf.CLOSE();

  // The record buffer.
  stf.SHARE();
  stf.SET();
  stf.NEXT();
  ASSERT_EQ(engine.error_code(), 0);
  EXPECT_TRUE(stf.AREA_CODE.damaged());
  EXPECT_EQ(stf.AREA_CODE.value(), std::nullopt);
  EXPECT_EQ(stf.AREA_CODE.get(), 0);  // unreadable as a whole, not 559
  EXPECT_EQ(stf.PHONE_NUMBER.value(), 5551234);
  // The screen's binding.
  const auto* raw = reinterpret_cast<const uint8_t*>(&stf.AREA_CODE);
  EXPECT_EQ(ui::bcd_value(raw, 3), std::nullopt);
  EXPECT_EQ(ui::bind_bcd(const_cast<uint8_t*>(raw), 3)->number(), 0);  // not 550
  // tavdb's reading of the field from the file's own descriptors.
  std::vector<uint8_t> record(stf.record_bytes(), stf.record_bytes() + stf.def().record_length());
  stf.CLOSE();
  tools::Layout layout;
  ASSERT_EQ(tools::read_layout(st::posix_io(), path, layout), std::nullopt);
  const tools::FieldDesc* area = nullptr;
  for (const tools::FieldDesc& f : layout.fields) {
    if (f.name == "STF:AREA_CODE") area = &f;
  }
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(tools::format_field(*area, record.data()).text, "?");

  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(tools::run_tavdb({"dump", path, "--format", "csv"}, in, out, err, engine), 0) << err.str();
  EXPECT_NE(out.str().find("amy"), std::string::npos);
  EXPECT_NE(out.str().find("?"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("5551234"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tav
