// The commands that only read: info, check, dump; and rebuild, which reports like check.
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "storage/data_format.h"
#include "storage/key_check.h"
#include "storage/key_file.h"
#include "storage/memo_file.h"
#include "tools/field_value.h"
#include "tools/file_check.h"
#include "tools/file_scan.h"
#include "tools/layout.h"
#include "tools/repair.h"
#include "tools/tavdb.h"
#include "tools/text_codec.h"

namespace tav::tools {

namespace st = tav::storage;

namespace {

// Copies exactly n bytes of a fixed-width header field, so a name that fills its whole width with
// no terminator is still read within bounds. It then drops trailing spaces and NULs and returns
// the printable form from text_field. For example, NOTE followed by eight spaces in a 12-byte
// field comes back as NOTE.
std::string padded(const char* p, size_t n) {
  std::string s(p, n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return text_field(s);
}

// read_layout returns a reason only when it fails. Each command that calls this turns false into
// exit status 2, and the reason has already gone to err with the path in front of it.
bool load(st::FileIo& io, const std::string& path, Layout& layout, std::ostream& err) {
  if (auto why = read_layout(io, path, layout)) {
    err << "tavdb: " << text_field(path) << ": " << *why << "\n";
    return false;
  }
  return true;
}

// Prints one line about a key file from the fixed-size header at its start. A key file that cannot
// be opened or is too short is reported on out as part of info's listing, not as an error, so info
// still finishes.
void print_key_header(st::FileIo& io, const std::string& path, std::ostream& out) {
  int fd = io.open(path, O_RDONLY);
  // io.open gives a negative error number on failure, and it is negated here for io_error_text.
  if (fd < 0) {
    out << "    file " << text_field(path) << ": " << st::io_error_text(-fd) << "\n";
    return;
  }
  uint8_t h[st::kKeyHeaderSize] = {};
  ssize_t got = st::read_fully(io, fd, h, sizeof h, 0);
  // The size is taken before the close because it needs the open descriptor.
  off_t size = io.size(fd);
  io.close(fd);
  // read_fully may also return a negative error, which compares below the header size and is
  // reported the same way as a short header.
  if (got < static_cast<ssize_t>(sizeof h)) {
    out << "    file " << text_field(path) << ": header short\n";
    return;
  }
  // memcpy reads each value at offsets such as 31 and 33, which need not be aligned, and it takes
  // the bytes in host order.
  auto u32 = [&](int at) { uint32_t v; std::memcpy(&v, h + at, 4); return v; };
  auto u16 = [&](int at) { uint16_t v; std::memcpy(&v, h + at, 2); return v; };
  // The first record is read from offset 20 and the last from offset 16, and they are printed as
  // first/last.
  out << "    file " << text_field(path) << ": " << size << " bytes, root " << u32(0) << ", entries " << u32(4)
      << ", nodes " << u32(8) << ", last leaf " << u32(12) << ", first/last record " << u32(20) << "/" << u32(16)
      << ", attributes 0x" << std::hex << int(h[28]) << std::dec << ", max entries " << int(h[29])
      << ", entry size " << u16(31) << ", depth " << u16(33) << "\n";
}

}  // namespace

// Returns 2 only when the layout itself cannot be read. A missing key file or an unreadable memo
// file is shown inside the listing, and the status is still 0.
int cmd_info(const std::string& path, std::ostream& out, std::ostream& err, st::Engine& engine) {
  st::FileIo& io = engine.io();
  Layout L;
  if (!load(io, path, L, err)) return 2;
  const st::DataHeader& h = L.header;
  // A one-byte flag value takes five bytes here with the NUL, for example 0xFF. snprintf cuts
  // anything longer to fit the buffer.
  char flags[8];
  std::snprintf(flags, sizeof flags, "0x%02X", h.flags);
  // The live count is records minus deleted. The fixture's file has 60 slots and 4 deleted, so it
  // prints "56 live, 4 deleted, 60 slots".
  out << "file        " << text_field(path) << " (" << L.file_size << " bytes)\n"
      << "flags       " << flags << ((h.flags & st::kFlagReuse) ? " reuse" : "")
      << ((h.flags & st::kFlagMemo) ? " memo" : "") << ((h.flags & st::kFlagCreate) ? " create" : "")
      << ((h.flags & st::kFlagLocked) ? " LOCKED" : "") << ((h.flags & st::kFlagNoOpen) ? " NO-OPEN" : "") << "\n"
      << "record      " << padded(h.record_name, 12) << ", prefix " << padded(h.prefix, 3) << ", "
      << L.record_length() << " bytes (slot " << h.slot_length << "), data from offset " << h.data_start << "\n"
      << "records     " << h.records - h.deleted << " live, " << h.deleted << " deleted, " << h.records
      << " slots; first live " << h.first_live << ", last live " << h.last_live << ", free head " << h.free_head
      << "\n";
  // kChangeMarker is told apart from any other nonzero marker. Only that one is described as a
  // change the next station mends, and any other value is printed as it stands.
  if (h.txn_marker == st::kChangeMarker) {
    out << "a change was cut short: the next station to use the file mends it\n";
  } else if (h.txn_marker) {
    out << "transaction marker set: " << h.txn_marker << "\n";
  }
  // Printed only when nonzero, as the number of cut-short changes that have been mended.
  if (h.txn_stamp_hi) out << "mended       " << h.txn_stamp_hi << " change(s) cut short\n";
  out << "fields      " << L.fields.size() << "\n";
  for (size_t i = 0; i < L.fields.size(); ++i) {
    const FieldDesc& f = L.fields[i];
    char line[128];
    // Field numbers are shown 1-based, and %-16s pads the name to 16 columns. The output of
    // snprintf is cut at 127 characters.
    std::snprintf(line, sizeof line, "  %3zu %-16s %-8s offset %5u length %4u", i + 1, text_field(f.name).c_str(),
                  type_name(f.type), f.offset, f.length);
    out << line;
    if (f.type == st::kTypeDecimal) out << " digits " << int(f.digits);
    // value_kind decides from the descriptor whether a field holds a date or a time, for example
    // the "(time)" after a LONG OUT_TIME.
    ValueKind kind = value_kind(f);
    if (kind == ValueKind::kDate) out << " (date)";
    if (kind == ValueKind::kTime) out << " (time)";
    out << "\n";
  }
  out << "keys        " << L.keys.size() << "\n";
  for (size_t k = 0; k < L.keys.size(); ++k) {
    const KeyDesc& key = L.keys[k];
    char attr[8];
    std::snprintf(attr, sizeof attr, "0x%02X", key.attributes);
    // The key attributes are spelled out bit by bit, and a low nibble of exactly 1 is shown as
    // index. The fixture's key with attributes 0x30 prints as "duplicates case-insensitive", with
    // no index.
    out << "  K" << (k + 1) << " " << text_field(key.name) << " attributes " << attr
        << ((key.attributes & st::kKeyDuplicates) ? " duplicates" : " unique")
        << ((key.attributes & st::kKeyCaseInsensitive) ? " case-insensitive" : "")
        << ((key.attributes & st::kKeyNulls) ? " nulls" : "") << ((key.attributes & 0x0F) == 1 ? " index" : "")
        << ", length " << int(key.length) << ", components";
    // Component field numbers are 1-based, hence the minus one.
    for (const auto& c : key.components) out << " " << text_field(L.fields[c.field - 1].name);
    out << "\n";
    print_key_header(io, L.key_path(k), out);
  }
  // A memo file that fails its scan gets its reason printed in the listing instead of the
  // signature line.
  if (L.has_memo()) {
    out << "memo        " << padded(h.memo_name, 12) << ", " << h.memo_length << " bytes\n";
    MemoScan m;
    std::string e = scan_memo(io, L.memo_path(), m);
    if (!e.empty()) {
      out << "    file " << text_field(L.memo_path()) << ": " << e << "\n";
    } else {
      char sig[8];
      std::snprintf(sig, sizeof sig, "0x%04X", m.signature);
      out << "    file " << text_field(L.memo_path()) << ": signature " << sig << ", " << m.blocks
          << " blocks, free head " << m.free_head << "\n";
    }
  }
  // Returns 0 even if a key or memo file could not be read, because those are reported in the
  // listing.
  return 0;
}

// Each directory argument is expanded to the data files it holds, and each file is then checked.
// The status is 0 when every file is clean and 1 when a check found problems. It is 2 when a
// directory had nothing to check or a file's check could not run at all.
int cmd_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, st::Engine& engine) {
  std::vector<std::string> paths;
  int status = 0;
  for (const std::string& a : args) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing. Such a path is
    // then taken as a file name, and check_file reports that it cannot be opened.
    if (std::filesystem::is_directory(a, ec)) {
      auto found = data_files_in(a);
      if (found.empty()) {
        // Nothing checked is no clean bill of health: most likely the wrong directory.
        err << "tavdb: " << text_field(a) << ": no data files to check\n";
        status = 2;
      }
      paths.insert(paths.end(), found.begin(), found.end());
    } else {
      paths.push_back(a);
    }
  }
  for (const std::string& p : paths) {
    CheckResult r = check_file(engine.io(), p);
    // Problems are printed bare and notes are printed with "note: " in front. Notes never change
    // the status, so a slot held by a stopped station leaves it at 0.
    for (const auto& line : r.problems) out << text_field(line) << "\n";
    for (const auto& line : r.notes) out << "note: " << text_field(line) << "\n";
    if (r.could_not_run) {
      status = 2;
    } else if (!r.problems.empty() && status == 0) {
      status = 1;
    }
  }
  // The summary is printed only when every named file was checked and clean. It counts the files,
  // so a fresh office directory gives "no problems in 8 file(s)".
  if (status == 0) out << "no problems in " << paths.size() << " file(s)\n";
  return status;
}

// Rebuilds through the engine and prints each thing mended with the path in front. Any error
// except kDuplicateKey ends the command with 2, and the test's refusal while a station has the
// file open is one such error. A duplicate-key error falls through to a fresh check, whose problem
// lines then decide between 0 and 1.
int cmd_rebuild(const std::string& path, std::ostream& out, std::ostream& err, st::Engine& engine) {
  RepairResult r = rebuild_file(engine, path);
  for (const auto& line : r.mended) out << text_field(path) << ": " << text_field(line) << "\n";
  if (r.error != 0 && r.error != st::kDuplicateKey) {
    err << "tavdb: " << text_field(path) << ": " << text_field(r.message) << "\n";
    return 2;
  }
  // Only the problems of this check are printed, and its notes are not.
  CheckResult c = check_file(engine.io(), path);
  for (const auto& line : c.problems) out << text_field(line) << "\n";
  return c.problems.empty() ? 0 : 1;
}

namespace {

enum class Format { kText, kCsv, kJson };

// Follows the memo chain from block first. Each block holds a 4-byte link to the next block and
// then text, and the text is copied into a buffer of memo_length spaces. Reading stops at link 0,
// at a link beyond m.blocks, at a short read, or when the buffer is full. A first block of 0 gives
// an empty string.
std::string memo_text(const Layout& L, const MemoScan& m, st::FileIo& io, int fd, uint32_t first) {
  std::string text(L.header.memo_length, ' ');
  uint32_t b = first;
  uint8_t raw[st::kMemoBlockSize];
  // done grows by each block's share, so a chain that links back on itself still ends once
  // memo_length characters are filled.
  for (size_t done = 0; b != 0 && b <= m.blocks && done < text.size();) {
    // Blocks are numbered from 1 after the memo header. The number is widened to off_t before the
    // multiply so that a large block number cannot wrap in 32 bits.
    if (st::read_fully(io, fd, raw, sizeof raw, st::kMemoHeaderSize + off_t{b - 1} * st::kMemoBlockSize) <
        static_cast<ssize_t>(sizeof raw)) {
      break;
    }
    // The last block contributes only what is left of memo_length, which can be less than a full
    // block's text.
    size_t take = std::min<size_t>(st::kMemoTextPerBlock, text.size() - done);
    size_t keep = take;
    while (keep > 0 && raw[4 + keep - 1] == 0) --keep;
    std::memcpy(text.data() + done, raw + 4, keep);
    done += take;
    // The next link is taken from the block's first four bytes.
    std::memcpy(&b, raw, 4);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Parses the options, loads the layout and scans the slots. It then builds a list of record
// numbers in record order or in one key's order, opens the memo file if it scans cleanly, and
// prints each record in the chosen format. Every refusal returns 2, and a finished dump returns 0.
int cmd_dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, st::Engine& engine) {
  st::FileIo& io = engine.io();
  std::string path, key_name;
  Format format = Format::kText;
  bool with_deleted = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --format and --key take the next argument only if there is one. A trailing --format starts
    // with "--", so it ends in the unexpected-argument branch.
    if (a == "--format" && i + 1 < args.size()) {
      const std::string& f = args[++i];
      if (f == "text") format = Format::kText;
      else if (f == "csv") format = Format::kCsv;
      else if (f == "json") format = Format::kJson;
      else {
        err << "tavdb: unknown format " << text_field(f) << " (text, csv or json)\n";
        return 2;
      }
    } else if (a == "--key" && i + 1 < args.size()) {
      key_name = args[++i];
    } else if (a == "--deleted") {
      with_deleted = true;
    } else if (path.empty() && a.rfind("--", 0) != 0) {
      path = a;
    } else {
      err << "tavdb: dump: unexpected argument " << text_field(a) << "\n";
      return 2;
    }
  }
  if (path.empty()) {
    err << "tavdb: dump: no file named\n";
    return 2;
  }
  Layout L;
  if (!load(io, path, L, err)) return 2;
  SlotScan s;
  std::string e = scan_slots(io, L, s);
  if (!e.empty()) {
    err << "tavdb: " << text_field(path) << ": " << e << "\n";
    return 2;
  }
  // s.status has one entry more than there are slots, since records are numbered 1..n.
  const uint32_t n = static_cast<uint32_t>(s.status.size() - 1);

  std::vector<uint32_t> order;
  if (!key_name.empty()) {
    // The key-order branch keeps only live records, so --deleted can only go with record order.
    if (with_deleted) {
      err << "tavdb: dump: --deleted goes with record order only\n";
      return 2;
    }
    size_t k = 0;
    // The name is matched in upper case against each key's whole name or against the part after
    // the first colon. For example, --key person_key becomes PERSON_KEY and matches
    // SGN:PERSON_KEY.
    std::string upper = key_name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    for (; k < L.keys.size(); ++k) {
      const std::string& name = L.keys[k].name;
      size_t colon = name.find(':');
      if (name == upper || (colon != std::string::npos && name.substr(colon + 1) == upper)) break;
    }
    if (k == L.keys.size()) {
      err << "tavdb: " << text_field(path) << ": no key named " << text_field(key_name) << "\n";
      return 2;
    }
    st::KeyShape shape{L.keys[k].attributes, L.keys[k].length, static_cast<uint8_t>(L.keys[k].components.size())};
    std::vector<st::KeyEntryValue> entries;
    // A nonzero result means the key file cannot be walked. The user is pointed to rebuild, since
    // dump itself never writes.
    if (st::read_key_entries(io, L.key_path(k), shape, entries) != 0) {
      err << "tavdb: " << text_field(L.key_path(k)) << ": cannot be read in key order (try tavdb rebuild)\n";
      return 2;
    }
    for (const auto& en : entries) {
      // Entries outside 1..n or pointing at deleted slots are skipped, so a key file that
      // disagrees with the data file still dumps what it can.
      if (en.record >= 1 && en.record <= n && !s.deleted(en.record)) order.push_back(en.record);
    }
  } else {
    for (uint32_t r = 1; r <= n; ++r) {
      if (with_deleted || !s.deleted(r)) order.push_back(r);
    }
  }

  MemoScan m;
  int memo_fd = -1;
  const std::string memo_name = padded(L.header.memo_name, 12);
  // The memo column appears in every format only when the layout has a memo, the memo file scans
  // cleanly and it opens. Otherwise memo_fd stays negative and the column is left out entirely.
  if (L.has_memo() && scan_memo(io, L.memo_path(), m).empty()) memo_fd = io.open(L.memo_path(), O_RDONLY);

  std::vector<const FieldDesc*> fields;
  for (const FieldDesc& f : L.fields) {
    // Group fields are left out of every format.
    if (f.type != st::kTypeGroup) fields.push_back(&f);
  }
  // Text: every name whole, the values in one column after the longest.
  size_t name_width = 16;
  // The width is at least 16 and is measured on the printable form, so escaped names count at
  // their shown length.
  for (const FieldDesc* f : fields) name_width = std::max(name_width, text_field(f->name).size());
  auto name_column = [name_width](const std::string& name) {
    // Pads to width plus two. For example, SGN:PERSON (10 characters) at width 16 gets 8 spaces.
    // The min leaves a longer name, such as a memo name not counted above, with at least two
    // spaces.
    return "  " + name + std::string(name_width + 2 - std::min(name.size(), name_width), ' ');
  };
  // The CSV header row lists RECORD, then DELETED only with --deleted, then the field names, then
  // the memo column named by the memo name or MEMO when that is blank.
  if (format == Format::kCsv) {
    out << "RECORD";
    if (with_deleted) out << ",DELETED";
    for (const FieldDesc* f : fields) out << "," << csv_field(f->name);
    if (memo_fd >= 0) out << "," << csv_field(memo_name.empty() ? "MEMO" : memo_name);
    out << "\n";
  }
  for (uint32_t r : order) {
    const uint8_t* rec = s.record(r, L.record_length());
    bool deleted = s.deleted(r);
    // Only live records have their memo chain read, and deleted ones show an empty memo.
    std::string memo = memo_fd >= 0 && !deleted ? memo_text(L, m, io, memo_fd, s.link[r]) : "";
    switch (format) {
      case Format::kText:
        out << "record " << r << (deleted ? " (deleted)" : "") << "\n";
        for (const FieldDesc* f : fields) {
          out << name_column(text_field(f->name)) << text_field(format_field(*f, rec).text) << "\n";
        }
        if (memo_fd >= 0) {
          out << name_column(text_field(memo_name.empty() ? "MEMO" : memo_name)) << text_field(memo) << "\n";
        }
        break;
      case Format::kCsv:
        out << r;
        if (with_deleted) out << (deleted ? ",1" : ",0");
        for (const FieldDesc* f : fields) {
          FieldText t = format_field(*f, rec);
          // Numbers go out bare, and every other value goes through csv_field.
          out << "," << (t.number ? t.text : csv_field(t.text));
        }
        if (memo_fd >= 0) out << "," << csv_field(memo);
        out << "\n";
        break;
      case Format::kJson:
        // One JSON object per line, with the record number and deleted flag under underscore names
        // so they cannot be mistaken for field names.
        out << "{\"_record\":" << r;
        if (with_deleted) out << ",\"_deleted\":" << (deleted ? "true" : "false");
        for (const FieldDesc* f : fields) {
          FieldText t = format_field(*f, rec);
          out << "," << json_string(f->name) << ":" << (t.number ? t.text : json_string(t.text));
        }
        if (memo_fd >= 0) out << "," << json_string(memo_name.empty() ? "MEMO" : memo_name) << ":" << json_string(memo);
        out << "}\n";
        break;
    }
  }
  if (memo_fd >= 0) io.close(memo_fd);
  return 0;
}

}  // namespace tav::tools
