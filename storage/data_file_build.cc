// BUILD: rebuilds key files from the records of the data file. One pass over the slots collects
// (value, record number) for every key being built; each key is sorted, checked for duplicates
// (reported in NAME.BLD) and written bottom-up by its key file.
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "storage/data_file.h"
#include "storage/disk.h"
#include "storage/file_name.h"
#include "storage/key_encoding.h"
#include "storage/memo_file.h"

namespace tav::storage {

namespace {

// The values of one key, flat: entry i is values[i * length .. ], record records[i].
struct Collected {
  size_t length = 0;
  std::vector<uint8_t> values;
  std::vector<uint32_t> records;
  const uint8_t* value(size_t i) const { return values.data() + i * length; }
};

// Appends to NAME.BLD, creating it at the first duplicate of this rebuild.
class DuplicateReport {
 public:
  DuplicateReport(Engine& engine, std::string path) : engine_(engine), path_(std::move(path)) {}
  ~DuplicateReport() {
    if (fd_ >= 0) engine_.io().close(fd_);
  }
  void key(const std::string& name) {
    put("The Following record numbers are duplicates for:\r\n" + name + "\r\n");
  }
  void record(uint32_t n) { put("\r\nRECORD NUMBER: " + std::to_string(n) + "\r\n"); }
  bool any() const { return fd_ >= 0; }

 private:
  void put(const std::string& text) {
    if (fd_ < 0) {
      fd_ = open_or_create(engine_.io(), path_);
      if (fd_ < 0) engine_.stop(path_, dos_error_from_errno(-fd_));
      Disk(engine_, fd_, path_).resize(0);
    }
    Disk(engine_, fd_, path_).write(text.data(), text.size(), at_);
    at_ += static_cast<off_t>(text.size());
  }
  Engine& engine_;
  std::string path_;
  int fd_ = -1;
  off_t at_ = 0;
};

}  // namespace

void DataFile::BUILD() { build_keys(-1); }

void DataFile::BUILD(Key& k) {
  check_key(k);
  build_keys(k.index());
}

void DataFile::build_keys(int only) {
  engine_.clear_error();
  if (mode_ == OpenMode::kShare) {
    engine_.set_error(kExclusiveAccessRequired);
    return;
  }
  bool online = false;
  if (mode_ == OpenMode::kClosed) {
    // Opened without its keys: they are what is missing or damaged.
    int rc = open_file(OpenMode::kOpen, false);
    if (rc == kSharingViolation) {
      // Other stations have the file open: the keys are rebuilt in place under the header
      // lock, as a mend does, and they find them rebuilt at their next operation.
      rc = open_file(OpenMode::kShare, false);
      online = true;
    }
    if (rc != 0 && rc != kFileOpenedReadOnly) stop(rc);
    engine_.clear_error();
  }
  if (read_only_) {
    engine_.set_error(kAccessDenied);
    return;
  }
  Locked lock(*this);
  const auto& keys = def_.keys();
  std::vector<size_t> building;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (only >= 0 ? k == static_cast<size_t>(only) : maintained(static_cast<int>(k))) building.push_back(k);
  }
  int rc = 0;
  if (online) {
    rc = mend(building);
  } else {
    // A change cut short before this open had its keys: the slots are put right first, so that
    // the keys are built from what the file really holds.
    if (interrupted_) mend({});
    rc = rebuild_keys_locked(building, true);
  }
  // The keys not rebuilt here must open as they are.
  int opened = open_keys();
  keys_open_ = opened == 0;
  engine_.set_error(rc == kDuplicateKey ? rc : opened);
}

void DataFile::read_slots(uint32_t n, const std::function<void(uint32_t, const uint8_t*)>& each) {
  // Many slots a read: a pass over a large file is a few hundred reads, not one a record.
  const size_t slot = hdr_.slot_length;
  const uint32_t per_read = static_cast<uint32_t>(std::max<size_t>(1, (256 * 1024) / slot));
  std::vector<uint8_t> chunk;
  Disk disk(engine_, fd_, path_);
  for (uint32_t first = 1; first <= n; first += per_read) {
    uint32_t count = std::min(per_read, n - first + 1);
    chunk.resize(size_t{count} * slot);
    if (disk.read(chunk.data(), chunk.size(), slot_offset(first)) < chunk.size()) stop(kInvalidDataFile);
    for (uint32_t i = 0; i < count; ++i) each(first + i, chunk.data() + size_t{i} * slot);
  }
}

int DataFile::rebuild_keys_locked(const std::vector<size_t>& building, bool anew) {
  const auto& keys = def_.keys();
  std::vector<Collected> got(keys.size());
  for (size_t k : building) got[k].length = keys[k].length;

  read_slots(hdr_.records, [&](uint32_t r, const uint8_t* s) {
    if (s[0] & kStatusDeleted) return;
    const uint8_t* data = s + kSlotPrefixSize;
    for (size_t k : building) {
      if (!key_has_entry(keys[k], data)) continue;
      Collected& c = got[k];
      c.values.resize(c.values.size() + c.length);
      encode_key(keys[k], data, c.values.data() + c.values.size() - c.length);
      c.records.push_back(r);
    }
  });

  DuplicateReport report(engine_, build_report_path(stem_));
  for (size_t k : building) {
    Collected& c = got[k];
    std::vector<size_t> order(c.records.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      int cmp = std::memcmp(c.value(a), c.value(b), c.length);
      return cmp != 0 ? cmp < 0 : c.records[a] < c.records[b];
    });

    if (keys[k].unique()) {
      bool named = false;
      for (size_t i = 0; i + 1 < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && std::memcmp(c.value(order[i]), c.value(order[j]), c.length) == 0) ++j;
        if (j - i > 1) {
          if (!named) report.key(keys[k].name);
          named = true;
          for (size_t m = i; m < j; ++m) report.record(c.records[order[m]]);
        }
        i = j;
      }
    }

    std::vector<KeyEntryRef> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(KeyEntryRef{c.value(i), c.records[i]});
    KeyFile& kf = key(static_cast<int>(k));
    if (anew) kf.close();  // a closed key is made anew by the build
    key_check(kf, kf.build(sorted));
  }
  return report.any() ? kDuplicateKey : 0;
}

int DataFile::mend(const std::vector<size_t>& keys) {
  Disk disk(engine_, fd_, path_);
  const size_t slot = hdr_.slot_length;
  // Slots the header counts but the file does not hold (an append cut short) are not there.
  off_t size = disk.size();
  off_t start = static_cast<off_t>(hdr_.data_start);
  uint32_t fit = size > start ? static_cast<uint32_t>((size - start) / static_cast<off_t>(slot)) : 0;
  const uint32_t n = std::min(uint32_t{hdr_.records}, fit);
  hdr_.records = n;

  std::vector<SlotPrefix> prefix(size_t{n} + 1);
  read_slots(n, [&](uint32_t r, const uint8_t* s) { std::memcpy(&prefix[r], s, kSlotPrefixSize); });
  auto deleted = [&](uint32_t r) { return (prefix[r].status & kStatusDeleted) != 0; };

  // The free chain: as far as it is sound, in the order the deletes left it, then every deleted
  // slot the cut-short change left out of it.
  std::vector<uint32_t> chain;
  std::vector<bool> chained(size_t{n} + 1, false);
  for (uint32_t r = hdr_.free_head; r != 0 && r <= n && deleted(r) && !chained[r]; r = prefix[r].link) {
    chain.push_back(r);
    chained[r] = true;
  }
  for (uint32_t r = n; r >= 1; --r) {
    if (deleted(r) && !chained[r]) chain.push_back(r);
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    uint32_t want = i + 1 < chain.size() ? chain[i + 1] : 0;
    SlotPrefix& p = prefix[chain[i]];
    if (p.link != want) {
      p.link = want;
      write_prefix(chain[i], p);
    }
  }
  hdr_.free_head = chain.empty() ? 0 : chain.front();
  hdr_.deleted = static_cast<uint32_t>(chain.size());
  hdr_.first_live = hdr_.last_live = 0;
  std::vector<uint32_t> memos;
  for (uint32_t r = 1; r <= n; ++r) {
    if (deleted(r)) continue;
    if (hdr_.first_live == 0) hdr_.first_live = r;
    hdr_.last_live = r;
    if (prefix[r].link != 0) memos.push_back(uint32_t{prefix[r].link});
  }
  if (memo_file_) memo_file_->mend(memos, def_.memo_length());

  int rc = rebuild_keys_locked(keys, false);  // duplicates, if any, are reported in NAME.BLD
  ++hdr_.txn_stamp_hi;
  mends_seen_ = hdr_.txn_stamp_hi;
  changing_ = false;
  interrupted_ = false;
  write_header();
  return rc;
}

}  // namespace tav::storage
