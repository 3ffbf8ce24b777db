/*
 * Builds a checked file definition from a table and turns it into the bytes that describe the
 * file. The constructor checks the prefix, record length, memo settings and key count. It then
 * qualifies each field name with the prefix and resolves each key component, given by field number
 * or by name, into a KeyInfo whose length is the sum of its fields' lengths. The descriptor_area
 * method lays out the field descriptors and then the key descriptors. The data_start method adds
 * the same sizes to the header size, so the records begin right after that area.
 */
#include "storage/definition.h"

#include <cstring>
#include <stdexcept>

#include "storage/data_format.h"
#include "storage/descriptor.h"

namespace tav::storage {

// A name that already holds ':' counts as qualified and is kept as it is; prefix "AB" and name
// "NAME" give "AB:NAME".
std::string prefixed_name(const std::string& prefix, const std::string& name) {
  if (name.find(':') != std::string::npos) return name;
  return prefix + ":" + name;
}

namespace {

void fail(const FileTable& t, const std::string& what) {
  throw std::logic_error("file definition " + t.name + " (" + t.prefix + "): " + what);
}

}  // namespace

FileDef::FileDef(FileTable table) : t_(std::move(table)) {
  if (t_.prefix.size() > 3) fail(t_, "prefix longer than 3");
  // The 5 added bytes match the slot prefix, so a record and its prefix together fit in 16 bits.
  if (t_.record_length == 0 || t_.record_length + 5 > 0xFFFF) fail(t_, "bad record length");
  // A memo length sets the flag itself, so the next check only fails for a flag given with memo
  // length 0.
  if (t_.memo_length > 0) t_.flags |= kFlagMemo;
  if ((t_.flags & kFlagMemo) && t_.memo_length == 0) fail(t_, "memo flag without memo length");
  // The header stores the key count in a single byte.
  if (t_.keys.size() > 255) fail(t_, "too many keys");

  for (auto& f : t_.fields) {
    f.name = prefixed_name(t_.prefix, f.name);
    // Widening the offset keeps offset plus length from wrapping; with record_length 100, offset
    // 95 and length 10 give 105, which fails.
    if (f.length == 0 || size_t{f.offset} + f.length > t_.record_length) {
      fail(t_, "field " + f.name + " lies outside the record");
    }
  }

  for (const auto& k : t_.keys) {
    KeyInfo info;
    info.name = prefixed_name(t_.prefix, k.name);
    info.attributes = k.attributes;
    if (k.components.empty()) fail(t_, "key " + info.name + " has no components");
    for (const auto& c : k.components) {
      size_t number = 0;
      // Field numbers are 1-based. Names are qualified the same way as the field names, which the
      // loop above has already prefixed.
      if (auto* n = std::get_if<int>(&c.ref())) {
        if (*n < 1 || static_cast<size_t>(*n) > t_.fields.size()) {
          fail(t_, "key " + info.name + " names field " + std::to_string(*n));
        }
        number = static_cast<size_t>(*n);
      } else {
        std::string want = prefixed_name(t_.prefix, std::get<std::string>(c.ref()));
        // The first field with a matching name wins, because a nonzero number ends the loop.
        for (size_t i = 0; i < t_.fields.size() && number == 0; ++i) {
          if (t_.fields[i].name == want) number = i + 1;
        }
        if (number == 0) fail(t_, "key " + info.name + " names unknown field " + want);
      }
      const FieldDef& f = t_.fields[number - 1];
      info.components.push_back(KeyComponent{f.type, static_cast<uint16_t>(number), f.offset, f.length});
      info.length = static_cast<uint16_t>(info.length + f.length);
    }
    // A node must take at least two entries.
    if (2 * (info.length + 4) > kNodeCapacity) fail(t_, "key " + info.name + " too long");
    keys_.push_back(std::move(info));
  }
}

std::vector<uint8_t> FileDef::field_descriptor(size_t i) const {
  const FieldDef& f = t_.fields.at(i);
  std::vector<uint8_t> d(kFieldDescriptorSize, 0);
  encode_field_descriptor(f, d.data());
  return d;
}

std::vector<uint8_t> FileDef::key_descriptor(size_t k) const {
  const KeyInfo& key = keys_.at(k);
  // Each key takes a fixed base plus one entry for each component, the same size that data_start
  // adds.
  std::vector<uint8_t> d(kKeyDescriptorBase + kKeyComponentSize * key.components.size(), 0);
  encode_key_head({static_cast<uint8_t>(key.components.size()), key.name, key.attributes,
                   static_cast<uint8_t>(key.length)},
                  d.data());
  for (size_t i = 0; i < key.components.size(); ++i) {
    encode_key_component(key.components[i], &d[kKeyDescriptorBase + kKeyComponentSize * i]);
  }
  return d;
}

std::vector<uint8_t> FileDef::descriptor_area() const {
  std::vector<uint8_t> area;
  for (size_t i = 0; i < t_.fields.size(); ++i) {
    auto d = field_descriptor(i);
    area.insert(area.end(), d.begin(), d.end());
  }
  for (size_t k = 0; k < keys_.size(); ++k) {
    auto d = key_descriptor(k);
    area.insert(area.end(), d.begin(), d.end());
  }
  return area;
}

uint32_t FileDef::data_start() const {
  size_t n = kHeaderSize + kFieldDescriptorSize * t_.fields.size();
  for (const auto& k : keys_) n += kKeyDescriptorBase + kKeyComponentSize * k.components.size();
  return static_cast<uint32_t>(n);
}

}  // namespace tav::storage
