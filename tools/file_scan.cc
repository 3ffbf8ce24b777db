/*
 * Loads a data file's slots and a memo file's block links into memory for the check. scan_slots
 * reads the slots in chunks of about a megabyte and splits each slot into its status byte,
 * four-byte link and record bytes; scan_memo reads the whole memo file at once and keeps its
 * signature, free head and the first four bytes of each block as that block's next link. Both
 * reset their output first and return "" on success.
 */
#include "tools/file_scan.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "storage/data_format.h"

namespace tav::tools {

namespace st = tav::storage;

std::string scan_slots(st::FileIo& io, const Layout& layout, SlotScan& out) {
  out = SlotScan{};
  const st::DataHeader& h = layout.header;
  const size_t slot = h.slot_length;
  const uint16_t rec = layout.record_length();
  off_t body = layout.file_size - off_t{h.data_start};
  // Counts whole slots after data_start, capped to uint32; a file no longer than data_start holds
  // 0. Example: data_start 64, slot length 101, size 400 give a body of 336 and 3 slots.
  out.slots_in_file = body > 0 ? static_cast<uint32_t>(std::min<off_t>(body / static_cast<off_t>(slot), 0xFFFFFFFF)) : 0;
  const uint32_t records = h.records;  // a copy: the header is packed
  // Taking the smaller count keeps every index within what the file holds, even when the header
  // claims more slots.
  uint32_t n = std::min(records, out.slots_in_file);
  out.status.assign(size_t{n} + 1, 0);
  out.link.assign(size_t{n} + 1, 0);
  out.data.resize(size_t{n} * rec);
  int fd = io.open(layout.path, O_RDONLY);
  if (fd < 0) return "cannot open: " + st::io_error_text(-fd);
  // Slots per read, at least one when a slot exceeds a megabyte: slot length 101 gives 1048576 /
  // 101 = 10381.
  const uint32_t per_read = static_cast<uint32_t>(std::max<size_t>(1, (1 << 20) / slot));
  std::vector<uint8_t> chunk;
  std::string err;
  for (uint32_t first = 1; first <= n && err.empty(); first += per_read) {
    uint32_t count = std::min(per_read, n - first + 1);
    chunk.resize(size_t{count} * slot);
    off_t at = off_t{h.data_start} + off_t{first - 1} * static_cast<off_t>(slot);
    // A short read stops the scan and names the slot range; entries from there on stay 0.
    if (st::read_fully(io, fd, chunk.data(), chunk.size(), at) != static_cast<ssize_t>(chunk.size())) {
      err = "cannot read slots " + std::to_string(first) + ".." + std::to_string(first + count - 1);
      break;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* s = chunk.data() + size_t{i} * slot;
      out.status[first + i] = s[0];
      // The link is copied from bytes 1 to 4 of the slot in host byte order.
      std::memcpy(&out.link[first + i], s + 1, 4);
      std::memcpy(out.data.data() + size_t{first + i - 1} * rec, s + st::kSlotPrefixSize, rec);
    }
  }
  io.close(fd);
  return err;
}

std::string scan_memo(st::FileIo& io, const std::string& path, MemoScan& out) {
  out = MemoScan{};
  int fd = io.open(path, O_RDONLY);
  if (fd < 0) return "cannot open: " + st::io_error_text(-fd);
  out.present = true;
  off_t size = io.size(fd);
  // A negative size leaves the buffer empty, which is then reported as shorter than the header.
  std::vector<uint8_t> all(size > 0 ? static_cast<size_t>(size) : 0);
  ssize_t got = st::read_fully(io, fd, all.data(), all.size(), 0);
  io.close(fd);
  if (got != static_cast<ssize_t>(all.size())) return "cannot read";
  if (all.size() < st::kMemoHeaderSize) return "shorter than its 6-byte header";
  std::memcpy(&out.signature, all.data(), 2);
  std::memcpy(&out.free_head, all.data() + 2, 4);
  size_t body = all.size() - st::kMemoHeaderSize;
  // Block b starts at kMemoHeaderSize + (b-1) * kMemoBlockSize; a trailing part block is flagged
  // rather than counted.
  out.blocks = static_cast<uint32_t>(body / st::kMemoBlockSize);
  out.partial_block = body % st::kMemoBlockSize != 0;
  out.next.assign(size_t{out.blocks} + 1, 0);
  for (uint32_t b = 1; b <= out.blocks; ++b) {
    std::memcpy(&out.next[b], all.data() + st::kMemoHeaderSize + size_t{b - 1} * st::kMemoBlockSize, 4);
  }
  return "";
}

}  // namespace tav::tools
