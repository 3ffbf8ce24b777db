// PRINTER1.DAT (prefix PR1): the printer types, each a name and sixty control strings that
// reports send to the printer; the types in use in the office are marked. What each control
// string is for is in data/printer_types.h.
#pragma once

#include "storage/data_file.h"
#include "storage/definition.h"
#include "storage/field_types.h"

namespace tav::data {

using storage::Byte;
using storage::Decimal;
using storage::Str;

constexpr int kPrinterControls = 60;

#pragma pack(push, 1)
struct PrinterRecord {
  Str<30> NAME;
  Decimal<3> NUMBER;                 // not used by the board
  Str<9> CONTROL[kPrinterControls];  // CONTROL[k - 1] is control string k
  Byte MARKED;                       // non-zero when the type is in use
};
#pragma pack(pop)

TAV_CHECK_FIELD(PrinterRecord, NAME, 0, 30);
TAV_CHECK_FIELD(PrinterRecord, NUMBER, 30, 2);
TAV_CHECK_FIELD(PrinterRecord, CONTROL, 32, 540);
TAV_CHECK_FIELD(PrinterRecord, CONTROL[0], 32, 9);
TAV_CHECK_FIELD(PrinterRecord, CONTROL[59], 32 + 9 * 59, 9);
TAV_CHECK_FIELD(PrinterRecord, MARKED, 572, 1);
static_assert(sizeof(PrinterRecord) == 573);

const storage::FileDef& printers_def();

#define TAV_PR1_CONTROL(k) Str<9>& CONTROL##k = CONTROL[k - 1];

struct PrinterFile : storage::File<PrinterRecord> {
  explicit PrinterFile(storage::Engine& e) : File(e, printers_def()) {}

  // Control string k (1 .. 60).
  Str<9>& control(int k) { return CONTROL[k - 1]; }

  // PR1.CONTROL1 .. PR1.CONTROL60, the control strings under their field names.
  TAV_PR1_CONTROL(1) TAV_PR1_CONTROL(2) TAV_PR1_CONTROL(3) TAV_PR1_CONTROL(4)
  TAV_PR1_CONTROL(5) TAV_PR1_CONTROL(6) TAV_PR1_CONTROL(7) TAV_PR1_CONTROL(8)
  TAV_PR1_CONTROL(9) TAV_PR1_CONTROL(10) TAV_PR1_CONTROL(11) TAV_PR1_CONTROL(12)
  TAV_PR1_CONTROL(13) TAV_PR1_CONTROL(14) TAV_PR1_CONTROL(15) TAV_PR1_CONTROL(16)
  TAV_PR1_CONTROL(17) TAV_PR1_CONTROL(18) TAV_PR1_CONTROL(19) TAV_PR1_CONTROL(20)
  TAV_PR1_CONTROL(21) TAV_PR1_CONTROL(22) TAV_PR1_CONTROL(23) TAV_PR1_CONTROL(24)
  TAV_PR1_CONTROL(25) TAV_PR1_CONTROL(26) TAV_PR1_CONTROL(27) TAV_PR1_CONTROL(28)
  TAV_PR1_CONTROL(29) TAV_PR1_CONTROL(30) TAV_PR1_CONTROL(31) TAV_PR1_CONTROL(32)
  TAV_PR1_CONTROL(33) TAV_PR1_CONTROL(34) TAV_PR1_CONTROL(35) TAV_PR1_CONTROL(36)
  TAV_PR1_CONTROL(37) TAV_PR1_CONTROL(38) TAV_PR1_CONTROL(39) TAV_PR1_CONTROL(40)
  TAV_PR1_CONTROL(41) TAV_PR1_CONTROL(42) TAV_PR1_CONTROL(43) TAV_PR1_CONTROL(44)
  TAV_PR1_CONTROL(45) TAV_PR1_CONTROL(46) TAV_PR1_CONTROL(47) TAV_PR1_CONTROL(48)
  TAV_PR1_CONTROL(49) TAV_PR1_CONTROL(50) TAV_PR1_CONTROL(51) TAV_PR1_CONTROL(52)
  TAV_PR1_CONTROL(53) TAV_PR1_CONTROL(54) TAV_PR1_CONTROL(55) TAV_PR1_CONTROL(56)
  TAV_PR1_CONTROL(57) TAV_PR1_CONTROL(58) TAV_PR1_CONTROL(59) TAV_PR1_CONTROL(60)

  storage::Key NAME_KEY{*this, 0};    // K01 (NAME), duplicates allowed
  storage::Key MARKED_KEY{*this, 1};  // K02 (MARKED), duplicates allowed: only marked types
};

#undef TAV_PR1_CONTROL

}  // namespace tav::data
