/*
 * Runs each key operation as one short pass over a KeyTree. A new tree is built on the object's
 * shared node pool and inner-node hints, start reads and checks the header, and the search or
 * change follows. For changes, commit then writes the dirty nodes and the header. Between calls
 * the object keeps only the descriptor and a cursor holding its entry's node, index, record and
 * value. locate uses that value to find the entry again after other changes, and the two in-place
 * flags tell NEXT or PREVIOUS whether to read that entry itself or step past it.
 */
#include "storage/key_file.h"

#include <fcntl.h>

#include <cstring>

#include "storage/key_build.h"
#include "storage/key_node.h"
#include "storage/key_tree.h"

namespace tav::storage {

using keynode::get_u32;

namespace {

// Only these attribute bits must agree between the file header and the declared shape; other bits
// are not compared.
constexpr uint8_t kCheckedAttributes = kKeyDuplicates | kKeyCaseInsensitive | kKeyNulls;

// A key length of 0 makes the record number alone decide.
bool entry_is(const uint8_t* entry, int key_length, const std::vector<uint8_t>& value,
              uint32_t record) {
  return get_u32(entry) == record &&
         (key_length == 0 || std::memcmp(entry + 4, value.data(), size_t(key_length)) == 0);
}

}  // namespace

// Pool and hints live on the heap for the object's whole life, so every KeyTree made per call
// reuses the same buffers and inner-node copies.
KeyFile::KeyFile(Engine& engine, std::string path, KeyShape shape)
    : engine_(engine),
      path_(std::move(path)),
      shape_(shape),
      pool_(std::make_unique<NodePool>()),
      hints_(std::make_unique<NodeHints>()) {}

KeyFile::~KeyFile() {
  close();
}

int KeyFile::create() {
  // Example: a key length of 246 gives an entry size of 250, and 499 / 250 = 1 entry per node,
  // which is refused.
  if (shape_.max_entries() < 2) return kInvalidKeyDeclaration;
  close();
  int fd = create_empty(engine_.io(), path_);
  if (fd < 0) return dos_error_from_errno(-fd);
  // The zeroed second block is node 1, the root leaf: count 0 and no next, prev or parent links.
  uint8_t image[2 * kNodeSize] = {};
  keynode::encode_header(keynode::empty_header(shape_), image);
  if (int rc = key_write(engine_, path_, fd, image, sizeof image, 0)) {
    // fd_ is already -1 from close(), so a failed create leaves the key closed.
    engine_.io().close(fd);
    return rc;
  }
  fd_ = fd;
  read_only_ = false;
  return kOk;
}

int KeyFile::open(bool read_only) {
  // Closing first means any failure below leaves the object closed.
  close();
  if (shape_.max_entries() < 2) return kInvalidKeyDeclaration;
  int fd = engine_.io().open(path_, read_only ? O_RDONLY : O_RDWR);
  if (fd == -ENOENT) return kKeyFileMustBeRebuilt;
  if (fd < 0) return engine_.os_failure(-fd);
  uint8_t b[kKeyHeaderSize];
  size_t got = 0;
  int rc = key_read(engine_, path_, fd, b, sizeof b, 0, got);
  if (rc == kOk) {
    KeyHeader h;
    keynode::decode_header(b, h);
    // The short-read test comes first, so a truncated header is reported as damage rather than as
    // a field mismatch.
    if (got < sizeof b) {
      rc = kInvalidKeyFile;
    } else if (h.entry_size != shape_.entry_size()) {
      rc = kDataFileMismatch;
    } else if ((h.attributes ^ shape_.attributes) & kCheckedAttributes) {
      rc = kInvalidKeyDeclaration;
    } else if (h.max_entries != shape_.max_entries()) {
      rc = kInvalidKeyFile;
    }
  }
  if (rc != kOk) {
    engine_.io().close(fd);
    return rc;
  }
  fd_ = fd;
  read_only_ = read_only;
  return kOk;
}

void KeyFile::close() {
  if (fd_ >= 0) engine_.io().close(fd_);
  fd_ = -1;
  read_only_ = false;
  cursor_ = Cursor{};
  hints_->clear();
}

int KeyFile::quick_check(uint32_t live, bool every_record) {
  // Only reads: start is called with writing false, and nothing is committed.
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  int rc = start(tree, false);
  if (rc == kInvalidKeyFile) return kKeyFileMustBeRebuilt;
  if (rc != kOk) return rc;
  const KeyHeader& h = tree.header();
  off_t size = engine_.io().size(fd_);
  if (size < 0) return dos_error_from_errno(int(-size));
  // Node n lives at offset n * 512 after the header block, so 3 nodes need at least 2048 bytes.
  // entries, first_record and last_record must all be zero or all non-zero.
  bool sound = (every_record ? h.entries == live : h.entries <= live) &&
               size >= off_t(h.nodes + 1) * kNodeSize && (h.entries == 0) == (h.first_record == 0) &&
               (h.entries == 0) == (h.last_record == 0);
  keynode::Node* root = nullptr;
  keynode::Node* last = nullptr;
  if (sound) sound = tree.load(h.root, root) == kOk && tree.load(h.last_leaf, last) == kOk;
  if (sound) {
    // A one-level tree has the root as its only leaf, holding every entry; a deeper one needs a
    // non-empty root that is a different node from the last leaf.
    sound = root->parent() == 0 && root->next() == 0 && root->prev() == 0 && last->next() == 0 &&
            (h.depth == 1 ? root == last && uint32_t(root->count()) == h.entries
                          : root->count() >= 1 && root != last);
  }
  if (sound && h.entries > 0) {
    sound = last->count() > 0 && last->number_at(last->count() - 1, shape_.entry_size()) == h.last_record;
  }
  return sound ? kOk : kKeyFileMustBeRebuilt;
}

void KeyFile::forget_hints() { hints_->clear(); }

// Every operation calls this before touching the tree, because begin loads and checks the header
// that all later tree calls use.
int KeyFile::start(KeyTree& tree, bool writing) {
  if (fd_ < 0) return kFileNotOpen;
  if (writing && read_only_) return kAccessDenied;
  return tree.begin();
}

int KeyFile::read_header(KeyHeader& out) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  int rc = start(tree, false);
  // Also copied when start answers kInvalidKeyFile, so a caller can inspect a header that failed
  // the sanity checks.
  if (rc == kOk || rc == kInvalidKeyFile) out = tree.header();
  return rc;
}

int KeyFile::contains(const uint8_t* value, bool& found, uint32_t except_record) {
  found = false;
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, false)) return rc;
  KeyPos pos;
  // A search without a record number stops at the first entry whose value is not below `value`, so
  // equal entries follow from there.
  if (int rc = tree.search(value, nullptr, pos)) return rc;
  if (pos.after_end) return kOk;
  keynode::Node* leaf = pos.leaf;
  int index = pos.index;
  // One hop count covers every step, so damaged links that form a ring end in an error instead of
  // looping. Example: with except_record 7 and entries (v,7), (v,9), entry 7 is skipped and entry
  // 9 sets found.
  for (uint64_t hops = 0;;) {
    const uint8_t* e = leaf->entry(index, tree.entry_size());
    if (keynode::compare_entry(e, shape_.key_length, value, 0, false) != 0) return kOk;
    if (except_record == 0 || get_u32(e) != except_record) {
      found = true;
      return kOk;
    }
    bool moved = false;
    if (int rc = tree.step(leaf, index, true, moved, &hops)) return rc;
    if (!moved) return kOk;
  }
}

int KeyFile::insert(const uint8_t* value, uint32_t record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, true)) return rc;
  if (int rc = insert_in(tree, value, record)) return rc;
  return tree.commit();
}

int KeyFile::remove(const uint8_t* value, uint32_t record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, true)) return rc;
  if (int rc = remove_in(tree, value, record)) return rc;
  return tree.commit();
}

int KeyFile::replace(const uint8_t* before, const uint8_t* after, uint32_t record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, true)) return rc;
  if (int rc = remove_in(tree, before, record)) return rc;
  if (int rc = insert_in(tree, after, record)) return rc;
  return tree.commit();
}

int KeyFile::insert_in(KeyTree& tree, const uint8_t* value, uint32_t record) {
  KeyPos pos;
  // Searching with the record number gives the single place for the pair in (value, record) order.
  if (int rc = tree.search(value, &record, pos)) return rc;
  if (pos.exact) return kInvalidKeyFile;  // the pair is indexed already: file and key disagree
  return tree.insert_at(pos, value, record);
}

// The cursor is adjusted before the tree is committed; a failed commit stops the program (or
// leaves the key to be rebuilt), and the next read finds the cursor's entry again by its value.
int KeyFile::remove_in(KeyTree& tree, const uint8_t* value, uint32_t record) {
  KeyPos pos;
  if (int rc = tree.search(value, &record, pos)) return rc;
  if (!pos.exact) return kInvalidKeyFile;
  keynode::Node* leaf = pos.leaf;
  const int es = tree.entry_size();
  // cursor_here is decided before remove_at, because the removal shifts the entries after p.
  const int p = pos.index;
  // Only a cursor that still stands where it was last put is adjusted; a stale one is found
  // again by its value at the next read.
  const bool cursor_here =
      cursor_.positioned && cursor_.node == leaf->number && cursor_.index < leaf->count() &&
      entry_is(leaf->entry(cursor_.index, es), shape_.key_length, cursor_.value, cursor_.record);
  if (int rc = tree.remove_at(pos)) return rc;
  // Entries before p keep their index; later ones move down one, so a cursor at 5 with p = 2 goes
  // to 4.
  if (!cursor_here || cursor_.index < p) return kOk;
  if (cursor_.index > p) {
    cursor_.index -= 1;
    return kOk;
  }
  // The current entry itself went: NEXT must read its follower, PREVIOUS its predecessor.
  if (p == 0) {
    // The follower now sits at index 0: NEXT reads it as it is, and PREVIOUS steps back from it to
    // the predecessor.
    cursor_.forward_in_place = true;
    cursor_.backward_in_place = false;
    if (leaf->count() > 0) place(KeyPos{leaf, 0, false, false});
    // An emptied node keeps the removed entry as the cursor's; the next read searches for it
    // and lands on its follower.
  } else {
    cursor_.forward_in_place = false;
    cursor_.backward_in_place = true;
    // The cursor stands on the predecessor: PREVIOUS reads it as it is, and NEXT steps forward
    // from it to the follower.
    place(KeyPos{leaf, p - 1, false, false});
  }
  return kOk;
}

// Only the position and the copied record and value are set; each caller sets the in-place flags.
void KeyFile::place(const KeyPos& at) {
  const uint8_t* e = at.leaf->entry(at.index, shape_.entry_size());
  cursor_.positioned = true;
  cursor_.node = at.leaf->number;
  cursor_.index = at.index;
  cursor_.record = get_u32(e);
  cursor_.value.assign(e + 4, e + 4 + shape_.key_length);
}

void KeyFile::set_unpositioned() {
  cursor_ = Cursor{};
}

int KeyFile::set(const uint8_t* value) {
  return set_at(value, nullptr);
}

int KeyFile::set(const uint8_t* value, uint32_t record) {
  return set_at(value, &record);
}

int KeyFile::set_at(const uint8_t* value, const uint32_t* record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, false)) return rc;
  KeyPos pos;
  if (int rc = tree.search(value, record, pos)) return rc;
  if (!pos.after_end) {
    place(pos);
    cursor_.forward_in_place = true;
    // An exact match is itself the entry PREVIOUS should give. A greater entry is not, so PREVIOUS
    // steps back from it.
    cursor_.backward_in_place = pos.exact;
    return kOk;
  }
  KeyPos last;
  if (int rc = tree.last_entry(last)) return rc;
  if (last.leaf == nullptr) {  // empty key: remember the search value for the next read
    cursor_ = Cursor{};
    cursor_.positioned = true;
    cursor_.record = record ? *record : 0;
    cursor_.value.assign(value, value + shape_.key_length);
    cursor_.forward_in_place = true;
    return kOk;
  }
  // Every entry is below the value: PREVIOUS reads the last entry, and NEXT steps past it and
  // meets the end.
  place(last);
  cursor_.forward_in_place = false;
  cursor_.backward_in_place = true;
  return kOk;
}

// Finds the cursor's entry in the tree as it is now. When the entry is gone the cursor stands
// between its neighbours: NEXT reads the follower, PREVIOUS the predecessor. at.leaf is null
// when the key is empty.
int KeyFile::locate(KeyTree& tree, KeyPos& at) {
  at = KeyPos{};
  if (cursor_.node != 0) {
    keynode::Node* node = nullptr;
    int rc = tree.load(cursor_.node, node);
    // A node number the header no longer covers (kInvalidKeyFile) is not fatal here; the value
    // search below takes over.
    if (rc != kOk && rc != kInvalidKeyFile) return rc;
    if (rc == kOk && cursor_.index < node->count() &&
        entry_is(node->entry(cursor_.index, tree.entry_size()), shape_.key_length, cursor_.value,
                 cursor_.record)) {
      at.leaf = node;
      at.index = cursor_.index;
      return kOk;
    }
  }
  KeyPos pos;
  if (int rc = tree.search(cursor_.value.data(), &cursor_.record, pos)) return rc;
  if (!pos.after_end) {
    // The pair is gone and the entry found is its follower. An exact match keeps the flags it had.
    if (!pos.exact) {
      cursor_.forward_in_place = true;
      cursor_.backward_in_place = false;
    }
    place(pos);
    at = pos;
    return kOk;
  }
  if (int rc = tree.last_entry(pos)) return rc;
  if (pos.leaf == nullptr) {
    // The key is empty: node 0 keeps the value and record for the next read's search.
    cursor_.node = 0;
    return kOk;
  }
  cursor_.forward_in_place = false;
  cursor_.backward_in_place = true;
  place(pos);
  at = pos;
  return kOk;
}

int KeyFile::next(uint32_t& record) {
  return move(true, record);
}

int KeyFile::previous(uint32_t& record) {
  return move(false, record);
}

int KeyFile::move(bool forward, uint32_t& record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, false)) return rc;
  KeyPos at;
  if (!cursor_.positioned) {
    // An unpositioned cursor starts at the first entry for NEXT and at the last for PREVIOUS.
    if (int rc = forward ? tree.first_entry(at) : tree.last_entry(at)) return rc;
    if (at.leaf == nullptr) return kRecordNotAvailable;
  } else {
    if (int rc = locate(tree, at)) return rc;
    if (at.leaf == nullptr) return kRecordNotAvailable;
    // In place means the entry under the cursor has not been read yet, so it is returned without
    // stepping.
    bool in_place = forward ? cursor_.forward_in_place : cursor_.backward_in_place;
    if (!in_place) {
      bool moved = false;
      if (int rc = tree.step(at.leaf, at.index, forward, moved)) return rc;
      if (!moved) return kRecordNotAvailable;
    }
  }
  place(at);
  cursor_.forward_in_place = false;
  cursor_.backward_in_place = false;
  record = cursor_.record;
  return kOk;
}

int KeyFile::find(const uint8_t* value, uint32_t& record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, false)) return rc;
  KeyPos pos;
  if (int rc = tree.search(value, nullptr, pos)) return rc;
  // Leaves the cursor untouched.
  if (!pos.exact) return kRecordNotFound;
  record = pos.leaf->number_at(pos.index, tree.entry_size());
  return kOk;
}

int KeyFile::position(uint32_t& pos) {
  pos = 0;
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, false)) return rc;
  if (!cursor_.positioned) return kOk;
  KeyPos at;
  if (int rc = locate(tree, at)) return rc;
  if (at.leaf == nullptr) return kOk;
  // Counts the entries of every earlier leaf, reached through prev links. Example: index 2 with
  // earlier leaves of 10 and 12 entries gives 3 + 22 = 25. peek copies each node into `node`, so
  // the walk leaves the pool's nodes as they are.
  uint64_t sum = uint64_t(at.index) + 1;
  keynode::Node node = *at.leaf;
  for (uint64_t hops = 0; node.prev() != 0;) {
    if (int rc = tree.hop(hops)) return rc;
    if (int rc = tree.peek(node.prev(), node)) return rc;
    sum += uint64_t(node.count());
  }
  pos = uint32_t(sum);
  return kOk;
}

int KeyFile::entry_at(uint32_t n, uint32_t& record) {
  KeyTree tree(engine_, path_, fd_, shape_, pool_.get(), hints_.get());
  if (int rc = start(tree, false)) return rc;
  const uint32_t entries = tree.header().entries;
  if (n == 0 || n > entries) return kRecordNotFound;
  // Walk the leaf chain from whichever end is nearer.
  const bool from_front = n <= entries / 2 + 1;
  KeyPos at;
  if (int rc = from_front ? tree.first_entry(at) : tree.last_entry(at)) return rc;
  if (at.leaf == nullptr) return kInvalidKeyFile;
  uint64_t skip = from_front ? n - 1 : entries - n;
  keynode::Node node = *at.leaf;
  for (uint64_t hops = 0; skip >= uint64_t(node.count());) {
    skip -= uint64_t(node.count());
    uint32_t following = from_front ? node.next() : node.prev();
    // The chain ran out before the header's entry count: the header and the leaves disagree.
    if (following == 0) return kInvalidKeyFile;
    if (int rc = tree.hop(hops)) return rc;
    if (int rc = tree.peek(following, node)) return rc;
  }
  int index = from_front ? int(skip) : node.count() - 1 - int(skip);
  record = node.number_at(index, tree.entry_size());
  return kOk;
}

int KeyFile::build(const std::vector<KeyEntryRef>& sorted) {
  if (shape_.max_entries() < 2) return kInvalidKeyDeclaration;
  if (fd_ >= 0 && read_only_) return kAccessDenied;
  if (fd_ < 0) {
    int fd = open_or_create(engine_.io(), path_);
    if (fd < 0) return dos_error_from_errno(-fd);
    fd_ = fd;
    read_only_ = false;
  }
  // The rebuild gives every entry a new place, so the cursor and the inner-node copies are dropped
  // before it.
  cursor_ = Cursor{};
  hints_->clear();  // every node is new
  return build_key_tree(engine_, path_, fd_, shape_, sorted);
}

}  // namespace tav::storage
