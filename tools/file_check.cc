/*
 * Runs the full check of one data file with its key and memo files. read_layout and scan_slots
 * load the header, the slot statuses, links and record bytes once; check_header_and_chain,
 * check_keys and check_memo then compare that scan with the header, each key file and the memo
 * file, appending one line per problem that starts with the base name of the file concerned.
 * Repeated problems of one kind pass through Limited, which keeps twenty lines and adds a count of
 * the rest. A layout or slot scan that fails ends the check at once.
 */
#include "tools/file_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "storage/data_format.h"
#include "storage/key_check.h"
#include "storage/key_encoding.h"
#include "storage/memo_file.h"
#include "tools/file_scan.h"
#include "tools/layout.h"

namespace tav::tools {

namespace st = tav::storage;

namespace {

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Collects problems of one kind, naming the first few and counting the rest.
class Limited {
 public:
  // out_ is held by reference and written again in the destructor, so the vector must outlive this
  // object.
  Limited(std::vector<std::string>& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
  // The summary is written when the object is destroyed, after every line added. With two alive at
  // once, as missing and extra in check_keys, their shown lines interleave and both summaries come
  // at the end, extra's first because it is destroyed first.
  ~Limited() {
    if (dropped_ > 0) out_.push_back(prefix_ + "... and " + std::to_string(dropped_) + " more like these");
  }
  void add(const std::string& line) {
    if (shown_ < kMax) {
      out_.push_back(prefix_ + line);
      ++shown_;
    } else {
      ++dropped_;
    }
  }

 private:
  static constexpr int kMax = 20;
  std::vector<std::string>& out_;
  std::string prefix_;
  int shown_ = 0;
  long dropped_ = 0;
};

void check_header_and_chain(const Layout& L, const SlotScan& s, std::vector<std::string>& problems,
                            std::vector<std::string>& notes) {
  const st::DataHeader& h = L.header;
  const std::string file = base_name(L.path) + ": ";
  // status has one entry per slot read plus the unused index 0, so n is min(header records, whole
  // slots in the file).
  const uint32_t n = static_cast<uint32_t>(s.status.size() - 1);
  if (h.records > s.slots_in_file) {
    problems.push_back(file + "header counts " + std::to_string(h.records) + " slots, the file holds " +
                       std::to_string(s.slots_in_file));
  }
  if (h.flags & st::kFlagLocked) problems.push_back(file + "header: lock flag 0x01 is set");
  if (h.txn_marker != 0) problems.push_back(file + "header: a transaction marker is set");

  // first and last stay 0 when no record is live, which the header must then also hold.
  uint32_t deleted = 0, first = 0, last = 0, held = 0;
  for (uint32_t r = 1; r <= n; ++r) {
    if (s.deleted(r)) {
      ++deleted;
      continue;
    }
    if (first == 0) first = r;
    last = r;
    // Held marks are counted only on live slots and reported as notes, so they do not fail the
    // check.
    if (s.status[r] & st::kStatusHeld) ++held;
  }
  if (held > 0) notes.push_back(file + std::to_string(held) + " record(s) marked held by a station");
  if (h.deleted != deleted) {
    problems.push_back(file + "header counts " + std::to_string(h.deleted) + " deleted slots, there are " +
                       std::to_string(deleted));
  }
  if (h.first_live != first) {
    problems.push_back(file + "header: first live record is " + std::to_string(h.first_live) + ", should be " +
                       std::to_string(first));
  }
  if (h.last_live != last) {
    problems.push_back(file + "header: last live record is " + std::to_string(h.last_live) + ", should be " +
                       std::to_string(last));
  }

  // The free chain must visit every deleted slot exactly once and nothing else.
  std::vector<bool> on_chain(size_t{n} + 1, false);
  uint32_t visited = 0;
  // Follows free_head through each slot's link until a 0 link, stopping at the first slot past n,
  // already visited, or live, and naming the link that led there: head 5, 5 to 9, 9 to 5 reports
  // "link from slot 9 to slot 5 closes a cycle". on_chain keeps the walk within n steps.
  uint32_t at = h.free_head, from = 0;
  while (at != 0) {
    std::string where = from == 0 ? "free chain: head " : "free chain: link from slot " + std::to_string(from) + " to ";
    if (at > n) {
      problems.push_back(file + where + "slot " + std::to_string(at) + " is past the last slot");
      break;
    }
    if (on_chain[at]) {
      problems.push_back(file + where + "slot " + std::to_string(at) + " closes a cycle");
      break;
    }
    if (!s.deleted(at)) {
      problems.push_back(file + where + "slot " + std::to_string(at) + ", which is a live record");
      break;
    }
    on_chain[at] = true;
    ++visited;
    from = at;
    at = s.link[at];
  }
  // The walk marks only distinct deleted slots, so equal counts mean every deleted slot was
  // reached; otherwise the unreached ones are listed.
  if (visited != deleted) {
    Limited off(problems, file);
    for (uint32_t r = 1; r <= n; ++r) {
      if (s.deleted(r) && !on_chain[r]) off.add("deleted slot " + std::to_string(r) + " is not on the free chain");
    }
  }
}

// For each key, builds the entries the live records call for, reads the entries the key file
// holds, sorts both by value and then record number, and merges the two lists: an entry only
// wanted is missing, one only held is extra.
void check_keys(storage::FileIo& io, const Layout& L, const st::FileDef& def, const SlotScan& s,
                std::vector<std::string>& problems) {
  const uint32_t n = static_cast<uint32_t>(s.status.size() - 1);
  const uint16_t rec = L.record_length();
  for (size_t k = 0; k < def.keys().size(); ++k) {
    const st::KeyInfo& key = def.keys()[k];
    const std::string path = L.key_path(k);
    const std::string file = base_name(path) + ": ";
    // An index key's file may be absent; only other keys' files must exist.
    if (key.is_index() && !std::filesystem::exists(path)) continue;  // built on demand
    if (!std::filesystem::exists(path)) {
      problems.push_back(file + "missing (key " + key.name + ")");
      continue;
    }
    auto tree = st::check_key_file(io, path, key.shape());
    for (auto& p : tree) problems.push_back(file + p);
    std::vector<st::KeyEntryValue> have;
    if (st::read_key_entries(io, path, key.shape(), have) != 0) {
      // When the tree check already reported problems, they explain why the entries cannot be
      // read, so no second line is added.
      if (tree.empty()) problems.push_back(file + "cannot be walked");
      continue;
    }

    std::vector<st::KeyEntryValue> want;
    for (uint32_t r = 1; r <= n; ++r) {
      if (s.deleted(r)) continue;
      const uint8_t* data = s.record(r, rec);
      // Records for which key_has_entry is false (a null value) are due no entry.
      if (!st::key_has_entry(key, data)) continue;
      want.push_back({st::encode_key(key, data), r});
    }
    auto less = [](const st::KeyEntryValue& a, const st::KeyEntryValue& b) {
      return a.value != b.value ? a.value < b.value : a.record < b.record;
    };
    std::sort(want.begin(), want.end(), less);
    std::sort(have.begin(), have.end(), less);

    {
      Limited missing(problems, file);
      Limited extra(problems, file);
      size_t i = 0, j = 0;
      // Example: want (A,1),(B,2) and have (A,1),(C,3): the A entries match, (B,2) sorts before
      // (C,3) so record 2 has no entry, then (C,3) is left over as extra.
      while (i < want.size() || j < have.size()) {
        if (j == have.size() || (i < want.size() && less(want[i], have[j]))) {
          missing.add("record " + std::to_string(want[i].record) + " has no entry");
          ++i;
        } else if (i == want.size() || less(have[j], want[i])) {
          uint32_t r = have[j].record;
          // An extra entry's cause comes from the slot it names: none at all, a deleted slot, a
          // live record whose own value would give a different entry, or a live record due no
          // entry.
          std::string why = r == 0 || r > n    ? "is past the last slot"
                            : s.deleted(r)     ? "is a deleted slot"
                            : st::key_has_entry(key, s.record(r, rec)) ? "does not match the record's value"
                                                                        : "has a null value (no entry due)";
          extra.add("entry for record " + std::to_string(r) + " " + why);
          ++j;
        } else {
          ++i;
          ++j;
        }
      }
    }
    // After sorting, equal values sit next to each other, so comparing neighbours finds every
    // duplicate: three records with one value give two lines.
    if (key.unique()) {
      Limited dup(problems, file);
      for (size_t i = 1; i < want.size(); ++i) {
        if (want[i].value == want[i - 1].value) {
          dup.add("records " + std::to_string(want[i - 1].record) + " and " + std::to_string(want[i].record) +
                  " have the same value in unique key " + key.name);
        }
      }
    }
  }
}

// Marks each memo block's owner, first the free list from its head, then each live record's chain
// from its link field, and counts blocks left unmarked as lost. A block past the end, already on
// the free list or already owned ends that chain with one line.
void check_memo(storage::FileIo& io, const Layout& L, const SlotScan& s, std::vector<std::string>& problems) {
  const std::string path = L.memo_path();
  const std::string file = base_name(path) + ": ";
  MemoScan m;
  std::string err = scan_memo(io, path, m);
  if (!err.empty()) {
    problems.push_back(file + err);
    return;
  }
  // With a foreign signature the block links mean nothing, so no chain is checked.
  if (m.signature != st::kMemoSignature) {
    problems.push_back(file + "not a memo file of this engine (signature)");
    return;
  }
  if (m.partial_block) problems.push_back(file + "ends inside a block");
  // owner[b]: 0 unused, UINT32_MAX free list, otherwise the record.
  constexpr uint32_t kFree = 0xFFFFFFFF;
  // Blocks are numbered from 1 and a link of 0 ends a chain, so index 0 is never used.
  std::vector<uint32_t> owner(size_t{m.blocks} + 1, 0);
  uint32_t at = m.free_head, from = 0;
  while (at != 0) {
    std::string where = from == 0 ? "free list: head " : "free list: link from block " + std::to_string(from) + " to ";
    if (at > m.blocks) {
      problems.push_back(file + where + "block " + std::to_string(at) + " is past the end");
      break;
    }
    // Only the free list has been marked so far, so any owner here means the list reached this
    // block before.
    if (owner[at] != 0) {
      problems.push_back(file + where + "block " + std::to_string(at) + " closes a cycle");
      break;
    }
    owner[at] = kFree;
    from = at;
    at = m.next[at];
  }
  const size_t per_memo = st::MemoFile::blocks_for(L.header.memo_length);
  const uint32_t n = static_cast<uint32_t>(s.status.size() - 1);
  Limited bad(problems, file);
  for (uint32_t r = 1; r <= n; ++r) {
    if (s.deleted(r)) continue;
    uint32_t b = s.link[r];
    // A chain is followed for at most per_memo blocks, the number one memo of memo_length takes;
    // blocks past that point stay unmarked and are counted as lost below.
    for (size_t i = 0; i < per_memo && b != 0; ++i) {
      std::string where = "record " + std::to_string(r) + ": memo block " + std::to_string(b);
      if (b > m.blocks) {
        bad.add(where + " is past the end");
        break;
      }
      if (owner[b] == kFree) {
        bad.add(where + " is also on the free list");
        break;
      }
      if (owner[b] != 0) {
        bad.add(where + " also belongs to record " + std::to_string(owner[b]));
        break;
      }
      owner[b] = r;
      b = m.next[b];
    }
  }
  uint32_t lost = 0;
  for (uint32_t b = 1; b <= m.blocks; ++b) lost += owner[b] == 0;
  if (lost > 0) problems.push_back(file + std::to_string(lost) + " block(s) neither in a memo nor on the free list");
}

}  // namespace

// A layout that cannot be read or slots that cannot be scanned end the check with one line; the
// key and memo checks run only on a complete scan.
CheckResult check_file(storage::FileIo& io, const std::string& path) {
  CheckResult result;
  Layout layout;
  if (auto why = read_layout(io, path, layout)) {
    // A file that cannot be opened is named as it was given: its base name alone would hide
    // where it was looked for.
    const bool unreadable = why->rfind("cannot", 0) == 0;
    if (unreadable) result.could_not_run = true;
    result.problems.push_back((unreadable ? path : base_name(path)) + ": " + *why);
    return result;
  }
  SlotScan slots;
  std::string err = scan_slots(io, layout, slots);
  if (!err.empty()) {
    result.could_not_run = true;
    result.problems.push_back(base_name(path) + ": " + err);
    return result;
  }
  check_header_and_chain(layout, slots, result.problems, result.notes);
  // definition_of and check_keys may throw logic_error for descriptors that do not form a
  // definition; that becomes one problem and the memo check still runs.
  try {
    st::FileDef def = definition_of(layout);
    check_keys(io, layout, def, slots, result.problems);
  } catch (const std::logic_error& e) {
    result.problems.push_back(base_name(path) + ": descriptors do not make a usable definition: " + e.what());
  }
  if (layout.has_memo()) check_memo(io, layout, slots, result.problems);
  return result;
}

// Opening the directory reports errors through ec instead of throwing, so a missing directory
// yields an empty list.
std::vector<std::string> data_files_in(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string ext = e.path().extension().string();
    // The extension is upper-cased before comparing, so .dat and .Dat count as .DAT.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    if (ext == ".DAT") out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tav::tools
