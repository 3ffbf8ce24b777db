// The on-disk layout of data and memo files: the 85-byte data file header, the 5-byte slot
// prefix, the memo file header and block, with the signature words and status bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/types.h>

namespace tav::storage {

constexpr uint16_t kDataSignature = 0x5654;  // bytes "TV"
constexpr uint16_t kMemoSignature = 0x4D54;  // bytes "TM"

constexpr int kHeaderSize = 85;
constexpr int kSlotPrefixSize = 5;
constexpr int kMemoHeaderSize = 6;
constexpr int kMemoBlockSize = 256;
constexpr int kMemoTextPerBlock = 252;

// The header's transaction marker while a station is in the middle of a change (bytes "CHNG").
// A station that holds the header lock and finds it set knows the change was cut short (the
// writer died or its disk refused a write) and mends the file before it goes on. Any other
// nonzero marker is foreign and waited out. The transaction stamp's second half counts the
// mends done on the file, so that stations know their copies of key nodes are stale.
constexpr uint32_t kChangeMarker = 0x474E4843;
constexpr off_t kTxnMarkerOffset = 71;

// Slot status bits.
constexpr uint8_t kStatusNew = 0x01;
constexpr uint8_t kStatusChanged = 0x04;
constexpr uint8_t kStatusDeleted = 0x10;
constexpr uint8_t kStatusHeld = 0x40;

#pragma pack(push, 1)
struct DataHeader {
  uint16_t signature;
  uint16_t flags;
  uint8_t keys;
  uint32_t records;
  uint32_t deleted;
  uint16_t fields;
  uint16_t pictures;
  uint16_t arrays;
  uint16_t slot_length;
  uint32_t data_start;
  uint32_t last_live;
  uint32_t first_live;
  uint32_t free_head;
  char record_name[12];
  char memo_name[12];
  char prefix[3];
  char reserved1[3];
  uint16_t memo_length;
  uint16_t reserved2;
  uint32_t txn_marker;
  uint32_t txn_stamp_lo;
  uint32_t txn_stamp_hi;
  uint16_t checksum;
};

struct SlotPrefix {
  uint8_t status;
  uint32_t link;
};

struct MemoHeader {
  uint16_t signature;
  uint32_t free_head;
};
#pragma pack(pop)

static_assert(sizeof(DataHeader) == kHeaderSize);
static_assert(offsetof(DataHeader, records) == 5);
static_assert(offsetof(DataHeader, slot_length) == 19);
static_assert(offsetof(DataHeader, free_head) == 33);
static_assert(offsetof(DataHeader, record_name) == 37);
static_assert(offsetof(DataHeader, prefix) == 61);
static_assert(offsetof(DataHeader, memo_length) == 67);
static_assert(offsetof(DataHeader, txn_marker) == 71);
static_assert(offsetof(DataHeader, checksum) == 83);
static_assert(sizeof(SlotPrefix) == kSlotPrefixSize);
static_assert(sizeof(MemoHeader) == kMemoHeaderSize);

// Copies text into a blank-padded fixed-width field.
inline void put_padded(char* dst, size_t width, const std::string& s) {
  std::memset(dst, ' ', width);
  std::memcpy(dst, s.data(), s.size() < width ? s.size() : width);
}

}  // namespace tav::storage
