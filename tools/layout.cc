/*
 * Reads a data file's own header and descriptor area through FileIo and checks each count, offset
 * and length against the file size, the data start and the record length before using it. On
 * success it fills a Layout. read_layout must succeed before definition_of or key_path are used,
 * since both rely on descriptors that have passed those checks. definition_of turns the checked
 * Layout into the FileDef the engine opens the file with.
 */
#include "tools/layout.h"

#include <fcntl.h>

#include <cstring>

#include "storage/descriptor.h"
#include "storage/field_types.h"
#include "storage/file_name.h"

namespace tav::tools {

namespace st = tav::storage;

namespace {

// Copies exactly n bytes of a fixed-width header field and drops trailing blanks and NULs, so
// "ABC\0\0" gives "ABC"; a NUL in the middle is kept.
std::string trimmed(const uint8_t* p, size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Valid type codes must form one unbroken range from kTypeLong to kTypePicture; any code outside
// that range is refused.
bool known_type(uint8_t t) { return t >= st::kTypeLong && t <= st::kTypePicture; }

// Strips the last extension only when its dot comes after the last slash: "dir/SGN.DAT" gives
// "dir/SGN", "a.b.DAT" gives "a.b", and "dir.v2/SGN" is returned unchanged.
std::string stem_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

}  // namespace

// k is the 0-based key index. keys.at throws for an index past the keys. The flag passed on is
// true when the low four bits of the attributes equal 1.
std::string Layout::key_path(size_t k) const {
  return st::key_file_path(stem, static_cast<int>(k), (keys.at(k).attributes & 0x0F) == 1);
}

std::string Layout::memo_path() const { return st::memo_file_path(stem); }

// Any code outside the known types shows as "?", so a display never fails on a bad type.
const char* type_name(uint8_t type) {
  switch (type) {
    case st::kTypeLong: return "LONG";
    case st::kTypeShort: return "SHORT";
    case st::kTypeString: return "STRING";
    case st::kTypeReal: return "REAL";
    case st::kTypeByte: return "BYTE";
    case st::kTypeDecimal: return "DECIMAL";
    case st::kTypeGroup: return "GROUP";
    case st::kTypePicture: return "PICTURE";
    default: return "?";
  }
}

// out is reset first, so no value from an earlier read survives. On failure out may be partly
// filled and must not be used.
std::optional<std::string> read_layout(st::FileIo& io, const std::string& path, Layout& out) {
  out = Layout{};
  out.path = path;
  out.stem = stem_of(path);
  int fd = io.open(path, O_RDONLY);
  if (fd < 0) return "cannot open: " + st::io_error_text(-fd);
  // Closes the descriptor on every return below, including the many early error returns.
  struct Closer {
    st::FileIo& io;
    int fd;
    ~Closer() { io.close(fd); }
  } closer{io, fd};

  // size() reports failure as a negative errno, which is why it is negated for strerror.
  out.file_size = io.size(fd);
  if (out.file_size < 0) return "cannot read: " + std::string(std::strerror(static_cast<int>(-out.file_size)));
  st::DataHeader& h = out.header;
  // A short read is told apart from an I/O error: a file shorter than the header is reported as
  // not a data file, not as a disk fault.
  ssize_t got = st::read_fully(io, fd, &h, sizeof h, 0);
  if (got < 0) return "cannot read: " + std::string(std::strerror(static_cast<int>(-got)));
  if (got < static_cast<ssize_t>(sizeof h)) return "not a data file of this engine (shorter than its header)";
  if (h.signature != st::kDataSignature) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "not a data file of this engine (signature 0x%04X)", h.signature);
    return std::string(buf);
  }
  // The slot must be longer than its prefix; otherwise record_length(), computed in uint16_t,
  // would wrap around or come out as zero.
  if (h.slot_length <= st::kSlotPrefixSize) {
    return "header: slot length " + std::to_string(h.slot_length) + " leaves no room for a record";
  }
  if (h.pictures != 0 || h.arrays != 0) return "header: picture or array entries (not supported)";
  // The area is computed in off_t, so a large field count cannot overflow before it is compared.
  const off_t area = off_t{h.fields} * st::kFieldDescriptorSize;
  // The field descriptors must end within the file and also before data_start. This also makes the
  // buffer size below non-negative.
  if (st::kHeaderSize + area > out.file_size || st::kHeaderSize + area > off_t{h.data_start}) {
    return "header: " + std::to_string(h.fields) + " field descriptors do not fit before the data";
  }
  // Checked before anything is allocated from it: the header may claim any size.
  if (off_t{h.data_start} > out.file_size) {
    return "header: data start " + std::to_string(h.data_start) + " lies past the end of the file";
  }
  // The buffer holds everything from the end of the header to data_start: first the fixed-size
  // field descriptors, then the variable-size key descriptors.
  std::vector<uint8_t> buf(static_cast<size_t>(h.data_start - st::kHeaderSize));
  if (st::read_fully(io, fd, buf.data(), buf.size(), st::kHeaderSize) != static_cast<ssize_t>(buf.size())) {
    return "cannot read the descriptors";
  }
  const uint16_t record = out.record_length();
  for (uint16_t i = 0; i < h.fields; ++i) {
    const uint8_t* d = buf.data() + size_t{i} * st::kFieldDescriptorSize;
    st::FieldDef g = st::decode_field_descriptor(d);
    FieldDesc f{g.type, std::move(g.name), g.offset, g.length, g.digits};
    std::string where = "field " + std::to_string(i + 1) + " (" + f.name + ")";
    if (!known_type(f.type)) return where + ": unknown type code " + std::to_string(f.type);
    // offset + length is summed in size_t, so it cannot wrap in 16 bits: offset 60000 and length
    // 10000 give 70000, which is refused.
    if (f.length == 0 || size_t{f.offset} + f.length > record) {
      return where + ": offset " + std::to_string(f.offset) + " length " + std::to_string(f.length) +
             " outside the " + std::to_string(record) + "-byte record";
    }
    out.fields.push_back(std::move(f));
  }
  // The key descriptors start right after the last field descriptor. Each one is
  // kKeyDescriptorBase bytes plus kKeyComponentSize bytes per component.
  size_t at = static_cast<size_t>(area);
  for (uint8_t k = 0; k < h.keys; ++k) {
    std::string where = "key " + std::to_string(k + 1);
    // Two bounds checks: the fixed head is checked before it is decoded, and the whole descriptor
    // once its component count is known.
    if (at + st::kKeyDescriptorBase > buf.size()) return where + ": descriptor runs into the data";
    const uint8_t* d = buf.data() + at;
    st::KeyDescriptorHead head = st::decode_key_head(d);
    KeyDesc key{std::move(head.name), head.attributes, head.length, {}};
    where += " (" + key.name + ")";
    size_t comps = head.components;
    if (comps == 0) return where + ": no components";
    if (at + st::kKeyDescriptorBase + comps * st::kKeyComponentSize > buf.size()) {
      return where + ": descriptor runs into the data";
    }
    unsigned total = 0;
    for (size_t c = 0; c < comps; ++c) {
      const uint8_t* p = d + st::kKeyDescriptorBase + c * st::kKeyComponentSize;
      const st::KeyComponent raw = st::decode_key_component(p);
      KeyComponentDesc kc{raw.type, raw.field, raw.offset, static_cast<uint8_t>(raw.length)};
      // Component field numbers are 1-based indexes into the fields already read, so 0 and any
      // number past the last field are refused.
      if (kc.field < 1 || kc.field > out.fields.size()) {
        return where + ": component " + std::to_string(c + 1) + " names field " + std::to_string(kc.field);
      }
      const FieldDesc& f = out.fields[kc.field - 1];
      // A component must repeat its field's offset, length and type exactly, so a key can never
      // cover bytes its field does not own.
      if (kc.offset != f.offset || kc.length != f.length || kc.type != f.type) {
        return where + ": component " + std::to_string(c + 1) + " does not match field " + f.name;
      }
      total += kc.length;
      key.components.push_back(kc);
    }
    if (total != key.length) {
      return where + ": length " + std::to_string(key.length) + " is not the sum of its components (" +
             std::to_string(total) + ")";
    }
    // The key length plus 4 must fit within kNodeCapacity.
    if (key.length + 4 > st::kNodeCapacity) return where + ": too long for a 512-byte node";
    at += st::kKeyDescriptorBase + comps * st::kKeyComponentSize;
    out.keys.push_back(std::move(key));
  }
  // The descriptors must end exactly at data_start. Any gap or overlap means the header's counts
  // and data start disagree.
  if (at != buf.size()) {
    return "header: data start " + std::to_string(h.data_start) + " is not the end of the descriptors (" +
           std::to_string(st::kHeaderSize + at) + ")";
  }
  // The memo flag and a non-zero memo length must go together; either one without the other is
  // refused.
  if (((h.flags & st::kFlagMemo) != 0) != (h.memo_length != 0)) {
    return "header: memo flag and memo length " + std::to_string(h.memo_length) + " disagree";
  }
  return std::nullopt;
}

// Only the password, enciphered, memo, reuse and create flags are carried over, and key components
// become field numbers. Callers catch std::logic_error from building the FileDef.
st::FileDef definition_of(const Layout& layout) {
  const st::DataHeader& h = layout.header;
  st::FileTable t;
  t.name = layout.path;
  // The header's prefix (3 bytes) and its record and memo names (12 bytes each) are fixed width,
  // so they are trimmed before use.
  t.prefix = trimmed(reinterpret_cast<const uint8_t*>(h.prefix), 3);
  t.flags = h.flags & (st::kFlagPassword | st::kFlagEnciphered | st::kFlagMemo | st::kFlagReuse |
                       st::kFlagCreate);
  t.record_length = layout.record_length();
  for (const FieldDesc& f : layout.fields) {
    t.fields.push_back(st::FieldDef{f.type, f.name, f.offset, f.length, f.digits});
  }
  for (const KeyDesc& k : layout.keys) {
    st::KeyDef kd{k.name, k.attributes, {}};
    for (const KeyComponentDesc& c : k.components) kd.components.emplace_back(static_cast<int>(c.field));
    t.keys.push_back(std::move(kd));
  }
  t.record_name = trimmed(reinterpret_cast<const uint8_t*>(h.record_name), 12);
  t.memo_name = trimmed(reinterpret_cast<const uint8_t*>(h.memo_name), 12);
  t.memo_length = h.memo_length;
  return st::FileDef(std::move(t));
}

}  // namespace tav::tools
