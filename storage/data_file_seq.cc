// The sequential passes of a record file: in record-number order (SET with the file or a
// record number) and in key order (SET with a key), NEXT, PREVIOUS, SKIP, EOF and BOF.
#include <algorithm>

#include "storage/data_file.h"
#include "storage/key_encoding.h"

namespace tav::storage {

namespace {
// The value of `value_key`'s fields, fitted to the length of the order key.
std::vector<uint8_t> search_value(const KeyInfo& order, const KeyInfo& value_key, const uint8_t* record) {
  auto v = encode_key(value_key, record);
  v.resize(order.length, 0);
  return v;
}
}  // namespace

void DataFile::SET() {
  begin();
  order_ = Order::kRecord;
  unpositioned_ = true;
  in_place_ = false;
  clear_end();
}

void DataFile::SET(int32_t record_number) {
  begin();
  Locked lock(*this, Access::kRead);
  order_ = Order::kRecord;
  unpositioned_ = false;
  uint32_t n = record_number < 1 ? 1 : static_cast<uint32_t>(record_number);
  seq_pos_ = std::min(n, uint32_t{hdr_.records});
  in_place_ = true;
  clear_end();
}

void DataFile::SET(Key& k) {
  begin();
  check_key(k);
  order_ = Order::kKey;
  order_key_ = k.index();
  key(k.index()).set_unpositioned();
  clear_end();
}

void DataFile::SET(Key& order, Key& value) {
  begin();
  check_key(order);
  check_key(value);
  Locked lock(*this, Access::kRead);
  order_ = Order::kKey;
  order_key_ = order.index();
  KeyFile& kf = key(order.index());
  key_check(kf, kf.set(search_value(order.info(), value.info(), record_).data()));
  clear_end();
}

void DataFile::SET(Key& order, Key& value, int32_t record_number) {
  begin();
  check_key(order);
  check_key(value);
  Locked lock(*this, Access::kRead);
  order_ = Order::kKey;
  order_key_ = order.index();
  KeyFile& kf = key(order.index());
  uint32_t r = record_number < 0 ? 0 : static_cast<uint32_t>(record_number);
  key_check(kf, kf.set(search_value(order.info(), value.info(), record_).data(), r));
  clear_end();
}

// The nearest live record from `from` on in the direction, within first_live..last_live.
uint32_t DataFile::find_live(uint32_t from, int direction) {
  if (hdr_.records == hdr_.deleted || hdr_.first_live == 0) return 0;
  const uint32_t lo = std::max(uint32_t{hdr_.first_live}, uint32_t{1});
  const uint32_t hi = std::min(uint32_t{hdr_.last_live}, uint32_t{hdr_.records});
  uint32_t n = direction > 0 ? std::max(from, lo) : std::min(from, hi);
  for (; n >= lo && n <= hi; n += direction) {
    if (!(read_prefix(n).status & kStatusDeleted)) return n;
  }
  return 0;
}

// Where a step in record order starts looking.
uint32_t DataFile::sequence_start(int direction) {
  if (unpositioned_) return direction > 0 ? hdr_.first_live : hdr_.last_live;
  if (in_place_) return std::max(std::min(seq_pos_, uint32_t{hdr_.records}), uint32_t{1});
  if (direction < 0) return seq_pos_ == 0 ? 0 : seq_pos_ - 1;
  return seq_pos_ + 1;
}

void DataFile::set_end(int direction) {
  if (direction > 0) {
    past_end_ = true;
    before_begin_ = false;
  } else {
    before_begin_ = true;
    past_end_ = false;
  }
  engine_.set_error(kRecordNotAvailable);
}

uint32_t DataFile::advance(int direction) {
  if (order_ == Order::kKey) {
    KeyFile& kf = key(order_key_);
    uint32_t n = 0;
    int rc = direction > 0 ? kf.next(n) : kf.previous(n);
    if (rc == kRecordNotAvailable) {
      set_end(direction);
      return 0;
    }
    key_check(kf, rc);
    return n;
  }
  uint32_t n = find_live(sequence_start(direction), direction);
  unpositioned_ = false;
  in_place_ = false;
  if (n == 0) {
    // Parked beyond the end, so that a step back reads the last record (or the first).
    seq_pos_ = direction > 0 ? hdr_.records + 1 : 0;
    set_end(direction);
    return 0;
  }
  seq_pos_ = n;
  return n;
}

void DataFile::step(int direction) {
  begin();
  Locked lock(*this, Access::kRead);
  release_hold_locked();
  HoldTurn turn{hold_armed_};
  uint32_t n = advance(direction);
  if (n == 0) return;
  clear_end();
  engine_.set_error(load_record(n));
}

void DataFile::NEXT() { step(+1); }
void DataFile::PREVIOUS() { step(-1); }

void DataFile::SKIP(int32_t count) {
  begin();
  Locked lock(*this, Access::kRead);
  release_hold_locked();
  const int direction = count < 0 ? -1 : 1;
  for (int32_t i = 0; i < (count < 0 ? -count : count); ++i) {
    if (advance(direction) == 0) return;
  }
  clear_end();
}

bool DataFile::EOF_() {
  engine_.clear_error();
  if (mode_ == OpenMode::kClosed) return true;
  Locked lock(*this, Access::kRead);
  return hdr_.records == hdr_.deleted || past_end_;
}

bool DataFile::BOF() {
  engine_.clear_error();
  if (mode_ == OpenMode::kClosed) return true;
  Locked lock(*this, Access::kRead);
  return hdr_.records == hdr_.deleted || before_begin_;
}

}  // namespace tav::storage
