#include "tools/repair.h"

#include <fcntl.h>

#include <cstring>
#include <vector>

#include "storage/data_file.h"
#include "storage/data_format.h"
#include "storage/memo_file.h"
#include "tools/file_scan.h"
#include "tools/layout.h"

namespace tav::tools {

namespace st = tav::storage;

namespace {

// The data file opened for the repair, with the sharing lock that keeps stations out.
class Exclusive {
 public:
  Exclusive(st::FileIo& io, const std::string& path) : io_(io) {
    fd_ = io.open(path, O_RDWR);
    if (fd_ < 0) {
      error_ = st::dos_error_from_errno(-fd_);
      return;
    }
    if (io.lock(fd_, st::kShareLockOffset, 1, st::LockKind::kExclusive, false) != 0 ||
        io.lock(fd_, 0, 1, st::LockKind::kExclusive, false) != 0) {
      error_ = st::kSharingViolation;
    }
  }
  ~Exclusive() {
    if (fd_ >= 0) io_.close(fd_);  // drops both locks
  }
  int error() const { return error_; }
  int fd() const { return fd_; }

 private:
  st::FileIo& io_;
  int fd_ = -1;
  int error_ = 0;
};

// Returns 0 or the negative errno of the failure, so that the disk's own word for it
// ("Disk full", "I/O error") reaches the report.
int write_at(st::FileIo& io, int fd, const void* p, size_t n, off_t at) {
  int r = st::write_fully(io, fd, p, n, at);
  return r < 0 ? r : 0;
}

// Rewrites slot prefixes and the header so that counts, first/last live and the free chain agree
// with the slots' status bytes; clears hold marks. Returns 0 or a negative errno.
int mend_data(st::FileIo& io, int fd, Layout& L, SlotScan& s, RepairResult& out) {
  st::DataHeader h = L.header;
  const uint32_t n = static_cast<uint32_t>(s.status.size() - 1);
  if (h.records > n) {
    out.mended.push_back("record count " + std::to_string(h.records) + " cut to the " + std::to_string(n) +
                         " slots in the file");
    h.records = n;
  }
  uint32_t deleted = 0, first = 0, last = 0, head = 0, held = 0;
  for (uint32_t r = 1; r <= n; ++r) {
    uint8_t status = s.status[r];
    uint32_t link = s.link[r];
    if (s.deleted(r)) {
      // Chained downwards: ADD then reuses the highest free slot first.
      link = head;
      head = r;
      ++deleted;
      status &= static_cast<uint8_t>(~st::kStatusHeld);
    } else {
      if (first == 0) first = r;
      last = r;
      if (status & st::kStatusHeld) ++held;
      status &= static_cast<uint8_t>(~st::kStatusHeld);
    }
    if (status != s.status[r] || link != s.link[r]) {
      uint8_t prefix[st::kSlotPrefixSize];
      prefix[0] = status;
      std::memcpy(prefix + 1, &link, 4);
      off_t at = off_t{h.data_start} + off_t{r - 1} * h.slot_length;
      if (int rc = write_at(io, fd, prefix, sizeof prefix, at)) return rc;
      s.status[r] = status;
      s.link[r] = link;
    }
  }
  if (held) out.mended.push_back(std::to_string(held) + " hold mark(s) cleared");
  if (h.deleted != deleted || h.free_head != head || h.first_live != first || h.last_live != last) {
    out.mended.push_back("header counts, first/last live record and free chain rewritten from the slots");
  }
  // The stamp's second half counts the mends the stations made: a record, not a fault.
  if (h.flags & st::kFlagLocked || h.txn_marker || h.txn_stamp_lo) {
    out.mended.push_back("lock flag and transaction fields cleared");
  }
  h.deleted = deleted;
  h.free_head = head;
  h.first_live = first;
  h.last_live = last;
  h.flags &= static_cast<uint16_t>(~st::kFlagLocked);
  h.txn_marker = h.txn_stamp_lo = 0;
  if (std::memcmp(&h, &L.header, sizeof h) != 0) {
    if (int rc = write_at(io, fd, &h, sizeof h, 0)) return rc;
    L.header = h;
  }
  return 0;
}

// Keeps each live record's memo chain as far as it is sound, and frees every other block.
// Returns 0 or a negative errno.
int mend_memo(st::FileIo& io, int data_fd, const Layout& L, SlotScan& s, RepairResult& out) {
  const std::string path = L.memo_path();
  MemoScan m;
  std::string err = scan_memo(io, path, m);
  int fd = m.present ? io.open(path, O_RDWR) : st::open_or_create(io, path);
  if (fd < 0) return fd;
  struct Closer {
    st::FileIo& io;
    int fd;
    ~Closer() { io.close(fd); }
  } closer{io, fd};
  if (!err.empty() || m.signature != st::kMemoSignature) {
    out.mended.push_back("memo file header rewritten");
    m.signature = st::kMemoSignature;
    m.free_head = 0;
  }
  if (m.partial_block) {
    off_t whole = st::kMemoHeaderSize + off_t{m.blocks + 1} * st::kMemoBlockSize;
    if (int r = io.truncate(fd, whole); r < 0) return r;
    out.mended.push_back("memo file padded to a whole block");
    // The last block's link may lie in the bytes that were there: read the blocks again.
    uint16_t signature = m.signature;
    uint32_t free_head = m.free_head;
    scan_memo(io, path, m);
    m.signature = signature;
    m.free_head = free_head;
  }
  const size_t per_memo = st::MemoFile::blocks_for(L.header.memo_length);
  std::vector<bool> used(size_t{m.blocks} + 1, false);
  const uint32_t n = static_cast<uint32_t>(s.status.size() - 1);
  for (uint32_t r = 1; r <= n; ++r) {
    if (s.deleted(r) || s.link[r] == 0) continue;
    uint32_t b = s.link[r], prev = 0;
    for (size_t i = 0; i < per_memo && b != 0; ++i) {
      if (b > m.blocks || used[b]) {
        // Cut here: the previous block ends the memo, or the record loses it.
        if (prev == 0) {
          s.link[r] = 0;
          uint8_t prefix[st::kSlotPrefixSize];
          prefix[0] = s.status[r];
          std::memset(prefix + 1, 0, 4);
          off_t at = off_t{L.header.data_start} + off_t{r - 1} * L.header.slot_length;
          if (int rc = write_at(io, data_fd, prefix, sizeof prefix, at)) return rc;
        } else {
          uint32_t zero = 0;
          if (int rc = write_at(io, fd, &zero, 4, st::kMemoHeaderSize + off_t{prev - 1} * st::kMemoBlockSize)) {
            return rc;
          }
          m.next[prev] = 0;
        }
        out.mended.push_back("record " + std::to_string(r) + ": memo cut at block " + std::to_string(b) +
                             " (it ran into another chain or out of the file)");
        break;
      }
      used[b] = true;
      prev = b;
      b = m.next[b];
    }
  }
  // Every unused block on the free list, highest first so that low blocks are reused first.
  uint32_t head = 0, freed = 0;
  for (uint32_t b = m.blocks; b >= 1; --b) {
    if (used[b]) continue;
    if (m.next[b] != head) {
      if (int rc = write_at(io, fd, &head, 4, st::kMemoHeaderSize + off_t{b - 1} * st::kMemoBlockSize)) return rc;
    }
    head = b;
    ++freed;
  }
  // Was the free list already exactly this? Then the header stays as it is.
  bool same = m.free_head == head && err.empty();
  if (!same) {
    uint8_t hdr[st::kMemoHeaderSize];
    std::memcpy(hdr, &m.signature, 2);
    std::memcpy(hdr + 2, &head, 4);
    if (int rc = write_at(io, fd, hdr, sizeof hdr, 0)) return rc;
    out.mended.push_back("memo free list rebuilt (" + std::to_string(freed) + " free blocks)");
  }
  return 0;
}

}  // namespace

RepairResult rebuild_file(st::Engine& engine, const std::string& path) {
  RepairResult out;
  st::FileIo& io = engine.io();
  Layout layout;
  if (auto why = read_layout(io, path, layout)) {
    out.error = st::kInvalidDataFile;
    out.message = *why;
    return out;
  }
  {
    Exclusive ex(io, path);
    if (ex.error()) {
      out.error = ex.error();
      out.message = ex.error() == st::kSharingViolation ? "the file is open at a station; close it everywhere first"
                                                        : st::error_text(ex.error());
      return out;
    }
    SlotScan slots;
    std::string err = scan_slots(io, layout, slots);
    if (!err.empty()) {
      out.error = st::kInvalidDataFile;
      out.message = err;
      return out;
    }
    int rc = mend_data(io, ex.fd(), layout, slots, out);
    if (rc == 0 && layout.has_memo()) rc = mend_memo(io, ex.fd(), layout, slots, out);
    if (rc != 0) {
      out.error = st::dos_error_from_errno(-rc);
      out.message = st::os_failure_text(-rc);
      return out;
    }
  }
  // The keys, by the engine's own BUILD (which takes the file to itself again).
  try {
    st::FileDef def = definition_of(layout);
    std::vector<uint8_t> record(def.record_length()), memo(def.memo_length());
    st::DataFile file(engine, def, record.data(), memo.empty() ? nullptr : memo.data());
    file.BUILD();
    int rc = engine.error_code();
    file.CLOSE();
    if (rc != 0 && rc != st::kDuplicateKey) {
      out.error = rc;
      out.message = engine.error_text();
      return out;
    }
    out.mended.push_back(rc == st::kDuplicateKey
                             ? "keys rebuilt; a unique key has duplicate values (see the .BLD file)"
                             : "keys rebuilt");
    out.error = rc;
    if (rc) out.message = st::error_text(rc);
  } catch (const st::EngineStop& e) {
    out.error = e.code();
    out.message = e.what();
  } catch (const std::logic_error& e) {
    out.error = st::kInvalidRecordDeclaration;
    out.message = e.what();
  }
  return out;
}

}  // namespace tav::tools
