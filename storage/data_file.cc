// Opening, closing and creating record files; the header lock; reading and writing slots; ADD,
// PUT, DELETE, GET and holds. The sequential passes are in data_file_seq.cc, BUILD in
// data_file_build.cc.
#include "storage/data_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "storage/descriptor.h"
#include "storage/disk.h"
#include "storage/file_name.h"
#include "storage/key_encoding.h"
#include "storage/memo_file.h"

namespace tav::storage {

// Looks up the key's declaration by its index among the file's declared keys. at() throws
// std::out_of_range for an index past the end.
const KeyInfo& Key::info() const { return file_.def().keys().at(static_cast<size_t>(index_)); }

// The record and memo buffers are kept as raw pointers and never freed here, so they must outlive
// this object. A memo buffer is kept only when the declaration has memo text, and it is required
// then.
DataFile::DataFile(Engine& engine, const FileDef& def, void* record, void* memo)
    : engine_(engine),
      def_(def),
      record_(static_cast<uint8_t*>(record)),
      memo_(def.memo_length() > 0 ? static_cast<uint8_t*>(memo) : nullptr),
      name_(def.name()) {
  if (def.memo_length() > 0 && memo == nullptr) {
    throw std::logic_error("file " + def.name() + " has a memo but no memo buffer");
  }
}

// CLOSE clears this station's hold mark before closing, so a record held here is not left marked
// when the object goes away.
DataFile::~DataFile() {
  try {
    CLOSE();
  } catch (...) {
    // A stop while closing cannot be reported from a destructor; the files are closed anyway.
    close_files();
  }
}

// Errors name the resolved path once an open, create or remove has resolved it, and the declared
// name before that.
void DataFile::stop(int code) { stop(path_.empty() ? name_ : path_, code); }

// The header lock is dropped before the error goes to the engine, so a stop never leaves other
// stations waiting on this station's lock.
void DataFile::stop(const std::string& path, int code) {
  if (header_locked_) unlock_header();
  engine_.stop(path, code);
}

// Every record operation starts here. It opens a closed file implicitly, with its keys and the
// sharing byte held exclusively, and it stops on any failure except that the file could only be
// opened read-only. The error is cleared again afterwards, so a read-only open leaves no error for
// the operation itself.
void DataFile::begin() {
  engine_.clear_error();
  if (mode_ != OpenMode::kClosed) return;
  int rc = open_file(OpenMode::kOpen, true);
  if (rc != 0 && rc != kFileOpenedReadOnly) stop(rc);
  engine_.clear_error();
}

// ---------------------------------------------------------------------------------------------
// Open, close, create.

bool DataFile::begin_change() {
  // A read-only file refuses changes with an access-denied error rather than a stop. Callers
  // return at once when this gives false.
  begin();
  if (!read_only_) return true;
  engine_.set_error(kAccessDenied);
  return false;
}

// OPEN takes the sharing byte exclusively, so no other station can open the file meanwhile. A
// read-only open still succeeds but leaves kFileOpenedReadOnly as the error code.
void DataFile::OPEN() {
  engine_.clear_error();
  engine_.set_error(open_file(OpenMode::kOpen, true));
}

// SHARE takes the sharing byte shared, so other SHARE opens may run beside this one, but an OPEN
// elsewhere may not.
void DataFile::SHARE() {
  engine_.clear_error();
  engine_.set_error(open_file(OpenMode::kShare, true));
}

// Opens the data file, locks its sharing byte, checks the header and descriptors against the
// declaration, then opens the memo file and the keys. Any failure after the descriptor is open
// closes everything again, so the file ends up either fully open or closed. The result is returned
// as an error code, not set on the engine.
int DataFile::open_file(OpenMode mode, bool with_keys) {
  if (mode_ != OpenMode::kClosed) return kFileAlreadyOpen;
  FileName fn = resolve_file_name(name_);
  path_ = fn.path;
  stem_ = fn.stem;
  if (fn.error) return fn.error;

  FileIo& io = engine_.io();
  bool ro = false;
  int fd = io.open(path_, O_RDWR);
  // A write open refused by permissions or a read-only mount falls back to read-only. Such a file
  // takes only a shared sharing lock, takes no header lock and marks no holds.
  if (fd == -EACCES || fd == -EPERM || fd == -EROFS) {
    fd = io.open(path_, O_RDONLY);
    ro = true;
  }
  if (fd == -EMFILE || fd == -ENFILE) return kInsufficientMemory;  // no room for another open file
  if (fd < 0) return engine_.os_failure(-fd);
  fd_ = fd;
  read_only_ = ro;

  // The sharing lock is one byte at kShareLockOffset, held for as long as the file is open. It is
  // tried once, so a conflicting holder gives a sharing violation instead of a wait.
  LockKind kind = (mode == OpenMode::kShare || ro) ? LockKind::kShared : LockKind::kExclusive;
  int r = io.lock(fd_, kShareLockOffset, 1, kind, false);
  if (r == -EAGAIN) {
    close_files();
    return kSharingViolation;
  }
  mode_ = mode;

  int rc = 0;
  try {
    {
      Locked lock(*this);
      rc = validate_header(hdr_);
      if (rc == 0) rc = validate_descriptors(hdr_);
      // A writable open copies the declaration's create attribute into the header when the two
      // differ. Unlike the flags validate_header compares, that attribute alone is no mismatch.
      if (rc == 0 && !read_only_ && (hdr_.flags & kFlagCreate) != (def_.flags() & kFlagCreate)) {
        hdr_.flags = static_cast<uint16_t>((hdr_.flags & ~kFlagCreate) | (def_.flags() & kFlagCreate));
        write_header();
      }
    }
    // The memo file is opened read-only exactly when the data file is.
    if (rc == 0 && def_.has_memo()) {
      memo_file_ = std::make_unique<MemoFile>(engine_, memo_file_path(stem_));
      rc = memo_file_->open(read_only_);
    }
    keys_.clear();
    // One KeyFile object is made for each declared key before any is opened, so keys_ lines up
    // with the declaration by index. open_keys then opens only the maintained ones.
    for (size_t k = 0; k < def_.keys().size(); ++k) {
      bool index = def_.keys()[k].is_index();
      keys_.push_back(std::make_unique<KeyFile>(engine_, key_file_path(stem_, static_cast<int>(k), index),
                                                def_.keys()[k].shape()));
    }
    if (rc == 0 && with_keys) rc = open_keys();
    // keys_open_ records that open_keys ran and succeeded. Only then are the keys' entry counts
    // checked.
    keys_open_ = rc == 0 && with_keys;
    if (keys_open_) rc = check_keys_at_open();
  } catch (const EngineStop&) {
    close_files();  // a file that stopped the program while opening is not open
    throw;
  }
  if (rc != 0) {
    close_files();
    return rc;
  }
  // After a successful open, the position and hold state start fresh rather than carrying over
  // from an earlier open.
  reset_state();
  return read_only_ ? kFileOpenedReadOnly : 0;
}

// A header flagged no-open gives a mismatch code that the caller reports. Any other disagreement
// stops the program: slot length, key count, the password, cipher, memo and reuse flags, memo
// length, or fewer fields than declared. A file with extra fields passes, because only the
// declared ones are compared.
int DataFile::validate_header(const DataHeader& h) {
  if (h.flags & kFlagNoOpen) return kDataFileMismatch;
  const uint16_t checked = kFlagPassword | kFlagEnciphered | kFlagMemo | kFlagReuse;
  if (h.slot_length != def_.slot_length() || h.keys != def_.keys().size() ||
      (h.flags & checked) != (def_.flags() & checked) || h.memo_length != def_.memo_length() ||
      h.fields < def_.fields().size()) {
    stop(kInvalidRecordDeclaration);
  }
  return 0;
}

// Reads the field descriptors right after the fixed header, then each key descriptor in turn. A
// key descriptor's length depends on the component count in its first byte: a key of 3 components
// takes kKeyDescriptorBase + 3 × kKeyComponentSize bytes, and the next key starts right after it.
// Byte images are compared only when the declaration supplies them; otherwise only attributes,
// length and component count are.
int DataFile::validate_descriptors(const DataHeader& h) {
  Disk disk(engine_, fd_, path_);
  std::vector<uint8_t> fields(static_cast<size_t>(kFieldDescriptorSize) * h.fields);
  if (disk.read(fields.data(), fields.size(), kHeaderSize) < fields.size()) {
    stop(kInvalidRecordDeclaration);
  }
  if (def_.descriptor_images()) {
    for (size_t i = 0; i < def_.fields().size(); ++i) {
      auto want = def_.field_descriptor(i);
      if (!std::equal(want.begin(), want.end(), fields.begin() + static_cast<long>(i * want.size()))) {
        stop(kInvalidRecordDeclaration);
      }
    }
  }
  // Key descriptors follow every field descriptor in the file, including fields beyond the
  // declared ones.
  off_t at = kHeaderSize + static_cast<off_t>(fields.size());
  for (size_t k = 0; k < def_.keys().size(); ++k) {
    uint8_t base[kKeyDescriptorBase];
    if (disk.read(base, sizeof base, at) < sizeof base) {
      stop(kInvalidKeyFile);
    }
    std::vector<uint8_t> d(base, base + sizeof base);
    d.resize(kKeyDescriptorBase + kKeyComponentSize * size_t{base[0]});
    if (disk.read(d.data() + kKeyDescriptorBase, d.size() - kKeyDescriptorBase, at + kKeyDescriptorBase) <
        d.size() - kKeyDescriptorBase) {
      stop(kInvalidKeyFile);
    }
    const KeyInfo& key = def_.keys()[k];
    const uint8_t bits = kKeyDuplicates | kKeyCaseInsensitive | kKeyNulls;
    const KeyDescriptorHead head = decode_key_head(d.data());
    bool match = (head.attributes & bits) == (key.attributes & bits) && head.length == key.length &&
                 head.components == key.components.size();
    if (match && def_.descriptor_images()) match = d == def_.key_descriptor(k);
    if (!match) {
      stop(kInvalidKeyDeclaration);
    }
    at += static_cast<off_t>(d.size());
  }
  // Records must begin after the last descriptor. A data_start inside the descriptor area means
  // the header cannot be right.
  if (h.data_start < at) {
    stop(kInvalidDataFile);
  }
  return 0;
}

// Keys that are not maintained are never opened, and a key already open is skipped.
int DataFile::open_keys() {
  for (size_t k = 0; k < keys_.size(); ++k) {
    if (!maintained(static_cast<int>(k)) || keys_[k]->is_open()) continue;
    int rc = keys_[k]->open(read_only_);
    // A key file whose header is damaged or disagrees with the data file's declaration of the
    // key (which was checked already) is made anew from the records, as a missing one is: a
    // station killed while it rebuilt the key leaves one whose header is still zero.
    if (rc == kInvalidKeyFile || rc == kInvalidKeyDeclaration || rc == kDataFileMismatch) {
      return kKeyFileMustBeRebuilt;
    }
    if (rc != 0) return rc;
  }
  return 0;
}

// The indexes, in declaration order, of the keys this file keeps up to date. These are also the
// keys a mend brings back into line.
std::vector<size_t> DataFile::maintained_keys() const {
  std::vector<size_t> out;
  for (size_t k = 0; k < def_.keys().size(); ++k) {
    if (maintained(static_cast<int>(k))) out.push_back(k);
  }
  return out;
}

// Compares each maintained key file with the live record count, which is slots used less slots
// deleted: 10 slots with 2 deleted gives 8. Each key is told whether it admits null values and so
// must hold an entry for every live record.
int DataFile::check_keys_at_open() {
  Locked lock(*this, Access::kRead);  // mends a change cut short, now that the keys are open
  const uint32_t live = hdr_.records - hdr_.deleted;
  for (size_t k : maintained_keys()) {
    bool every_record = (def_.keys()[k].attributes & kKeyNulls) != 0;
    if (int rc = keys_[k]->quick_check(live, every_record)) return rc;
  }
  return 0;
}

// Works from any partly opened state: first the header lock, then the keys and the memo, and last
// the data descriptor, whose closing also drops the sharing lock. Hold marks are not touched here;
// CLOSE clears them first.
void DataFile::close_files() {
  if (header_locked_) unlock_header();
  for (auto& k : keys_) {
    if (k) k->close();
  }
  if (memo_file_) memo_file_->close();
  memo_file_.reset();
  if (fd_ >= 0) engine_.io().close(fd_);  // also drops the sharing lock
  fd_ = -1;
  keys_open_ = false;
  interrupted_ = false;
  mode_ = OpenMode::kClosed;
  read_only_ = false;
}

// Means no current record, record order, no sequential position and no hold. Open and close both
// call it, so neither inherits the other's position.
void DataFile::reset_state() {
  current_ = 0;
  order_ = Order::kRecord;
  unpositioned_ = true;
  seq_pos_ = 0;
  in_place_ = false;
  clear_end();
  hold_armed_ = false;
  held_ = 0;
}

// A held record's mark is cleared in its slot, under the header lock, before the descriptors
// close. Other stations then do not wait on a station that has gone.
void DataFile::CLOSE() {
  engine_.clear_error();
  if (mode_ == OpenMode::kClosed) return;
  if (held_ != 0) {
    Locked lock(*this);
    release_hold_locked();
  }
  close_files();
  reset_state();
}

// A program may create the file only when the declaration carries the create attribute.
// create_for_installation skips that check.
void DataFile::CREATE() {
  engine_.clear_error();
  if (!def_.create_attribute()) {
    engine_.set_error(kNoCreateAttribute);
    return;
  }
  create_files();
}

void DataFile::create_for_installation() {
  engine_.clear_error();
  create_files();
}

// Writes a new, empty file: the header and descriptor area made from the declaration, then a fresh
// file for each non-index key and for the memo. The file is rewritten under an exclusive sharing
// lock, and it is closed again at the end whatever the outcome.
void DataFile::create_files() {
  if (mode_ != OpenMode::kClosed) {
    engine_.set_error(kFileAlreadyOpen);
    return;
  }
  FileName fn = resolve_file_name(name_);
  path_ = fn.path;
  stem_ = fn.stem;
  if (fn.error) {
    engine_.set_error(fn.error);
    return;
  }
  FileIo& io = engine_.io();
  int fd = open_or_create(io, path_);
  if (fd < 0) {
    engine_.set_error(dos_error_from_errno(-fd));
    return;
  }
  // Nobody else may have the file open while it is made anew.
  if (io.lock(fd, kShareLockOffset, 1, LockKind::kExclusive, false) == -EAGAIN) {
    io.close(fd);
    engine_.set_error(kSharingViolation);
    return;
  }
  fd_ = fd;
  // h{} leaves the record count, deleted count, free list, live bounds and change marker at zero,
  // so the new file holds no records.
  DataHeader h{};
  h.signature = kDataSignature;
  h.flags = def_.flags();
  h.keys = static_cast<uint8_t>(def_.keys().size());
  h.fields = static_cast<uint16_t>(def_.fields().size());
  h.slot_length = def_.slot_length();
  h.data_start = def_.data_start();
  put_padded(h.record_name, sizeof h.record_name, def_.record_name());
  put_padded(h.memo_name, sizeof h.memo_name, def_.memo_name());
  put_padded(h.prefix, sizeof h.prefix, def_.prefix());
  put_padded(h.reserved1, sizeof h.reserved1, "");
  h.memo_length = def_.memo_length();
  // The header is written as its in-memory bytes, so DataHeader's layout must be the file's header
  // layout.
  std::vector<uint8_t> image(reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + sizeof h);
  auto area = def_.descriptor_area();
  image.insert(image.end(), area.begin(), area.end());
  {
    Disk disk(engine_, fd_, path_);
    // Truncating first drops every record of any earlier file of the same name.
    disk.resize(0);
    disk.write(image.data(), image.size(), 0);
  }
  int rc = 0;
  for (size_t k = 0; k < def_.keys().size() && rc == 0; ++k) {
    if (def_.keys()[k].is_index()) continue;
    KeyFile key(engine_, key_file_path(stem_, static_cast<int>(k)), def_.keys()[k].shape());
    // A key file that cannot be created is reported as an invalid file name, and the remaining
    // keys are not attempted.
    if (key.create() != 0) rc = kInvalidFilename;
  }
  if (rc == 0 && def_.has_memo()) rc = MemoFile(engine_, memo_file_path(stem_)).create();
  io.close(fd_);
  fd_ = -1;
  engine_.set_error(rc);
}

// Removes the key files, the memo and the data file. Only the data file's failure is reported, so
// a file whose key files are already gone still removes cleanly.
void DataFile::REMOVE() {
  engine_.clear_error();
  if (mode_ != OpenMode::kClosed) CLOSE();
  FileName fn = resolve_file_name(name_);
  path_ = fn.path;
  stem_ = fn.stem;
  if (fn.error) {
    engine_.set_error(fn.error);
    return;
  }
  FileIo& io = engine_.io();
  for (size_t k = 0; k < def_.keys().size(); ++k) {
    io.unlink(key_file_path(stem_, static_cast<int>(k), def_.keys()[k].is_index()));
  }
  if (def_.has_memo()) io.unlink(memo_file_path(stem_));
  int r = io.unlink(path_);
  if (r < 0) engine_.set_error(dos_error_from_errno(-r));
}

// ---------------------------------------------------------------------------------------------
// Header lock and header.

void DataFile::lock_header(LockKind kind) {
  // A read-only file never takes the header lock.
  if (read_only_) return;
  // Asking again while the lock is held does nothing.
  if (header_locked_) {
    // Turning a shared lock into an exclusive one could wait forever on another reader doing
    // the same; an operation that may write asks for the exclusive lock from the start.
    if (kind == LockKind::kExclusive && header_lock_kind_ == LockKind::kShared) {
      throw std::logic_error("header lock: a change inside a read of " + path_);
    }
    return;
  }
  // The pause doubles between tries, 1, 2, 4, 8 ms and so on, up to kMaxLockPauseMs.
  int64_t pause = 1;
  std::optional<WaitWatch> watch;
  // Any answer but "held elsewhere" counts as granted.
  while (engine_.io().lock(fd_, 0, 1, kind, false) == -EAGAIN) {
    if (!watch) watch.emplace(engine_, Wait::What::kHeaderLock, path_);
    watch->again();
    // The lock is only ever held for one operation: held for the whole retry limit, its holder
    // has stopped (a suspended process, a hung mount). The operator decides, as for a disk
    // that does not answer.
    const int64_t limit_ms = int64_t{engine_.retry_limit_tenths()} * 100;
    // The retry limit is in tenths of a second: 50 tenths gives 5,000 ms. Zero means waiting
    // without end. Retry restarts the count from the operator's answer.
    if (limit_ms > 0 && watch->waited_ms() >= limit_ms) {
      switch (engine_.critical(CriticalError{path_, false, EAGAIN, true})) {
        case CriticalChoice::kRetry: watch->restart(); break;
        case CriticalChoice::kAbort: stop(kCriticalErrorAbort);
        case CriticalChoice::kFail: stop(kFileAlreadyLocked);
      }
    }
    engine_.clock().sleep_ms(pause);
    pause = std::min<int64_t>(pause * 2, kMaxLockPauseMs);
  }
  header_locked_ = true;
  header_lock_kind_ = kind;
}

void DataFile::unlock_header() {
  if (!header_locked_) return;
  engine_.io().unlock(fd_, 0, 1);
  header_locked_ = false;
  changing_ = false;  // a change never outlives the lock; what it left unfinished stays marked
}

// Reads the header and decides whether it can be used. It is taken as is when no whole-file lock
// flag is set and either no change is marked, or a change marker is set while this station is
// itself changing the file or has it read-only. A marker left by a change cut short is mended.
// Another station's lock or transaction is waited out in one-second steps with the header lock
// released.
void DataFile::load_header() {
  int64_t seen_at = -1;
  uint64_t seen_stamp = 0;
  std::optional<WaitWatch> watch;
  for (;;) {
    DataHeader h{};
    if (Disk(engine_, fd_, path_).read(&h, sizeof h, 0) < sizeof h || h.signature != kDataSignature) {
      stop(kInvalidDataFile);
    }
    bool ours = h.txn_marker == kChangeMarker;
    if (!(h.flags & kFlagLocked) && (h.txn_marker == 0 || (ours && (changing_ || read_only_)))) {
      notice_mends(h);
      hdr_ = h;
      return;
    }
    if (!(h.flags & kFlagLocked) && ours) {
      // The marker is only ever set under the lock this station now holds: the change that set
      // it was cut short. Mending is a change, so it takes the lock alone.
      if (header_lock_kind_ == LockKind::kShared) {
        unlock_header();
        lock_header(LockKind::kExclusive);
        continue;
      }
      notice_mends(h);
      hdr_ = h;
      if (keys_ready()) {
        mend(maintained_keys());
      } else {
        interrupted_ = true;  // the open, or BUILD, mends once it has the keys in hand
      }
      return;
    }
    // Another station's whole-file lock or transaction: wait until it is over, or, with a retry
    // limit, until its stamp has stood still for the limit and it is taken as abandoned.
    int64_t now = engine_.clock().monotonic_ms();
    uint64_t stamp = (uint64_t{h.txn_stamp_hi} << 32) | h.txn_stamp_lo;
    int limit_ms = engine_.retry_limit_tenths() * 100;
    // A new stamp restarts the count; only a stamp unchanged for the whole limit counts as
    // abandoned. With a limit of 30 tenths, a stamp first seen at 1,000 ms and still the same at
    // 4,000 ms is cleared.
    if (seen_at < 0 || stamp != seen_stamp) {
      seen_at = now;
      seen_stamp = stamp;
    } else if (limit_ms > 0 && now - seen_at >= limit_ms) {
      if (header_locked_ && header_lock_kind_ == LockKind::kShared) {
        // Clearing the flag is a change: take the lock alone and look again.
        unlock_header();
        lock_header(LockKind::kExclusive);
        continue;
      }
      // Clearing the lock flag and every transaction field on disk frees the file for all
      // stations. A read-only file clears only its own copy.
      h.flags = static_cast<uint16_t>(h.flags & ~kFlagLocked);
      h.txn_marker = h.txn_stamp_lo = h.txn_stamp_hi = 0;
      hdr_ = h;
      if (!read_only_) write_header();
      return;
    }
    if (!watch) watch.emplace(engine_, Wait::What::kTransaction, path_);
    watch->again();
    // The header lock is let go during the sleep so the other station can take it and finish, then
    // taken back in the same kind.
    bool relock = header_locked_;
    LockKind kind = header_lock_kind_;
    unlock_header();
    engine_.clock().sleep_ms(1000);
    if (relock) lock_header(kind);
  }
}

// Each header write drops the whole-file lock flag and carries the change marker exactly while a
// change is running. The marker on disk therefore tells the next reader whether a change was cut
// short.
void DataFile::write_header() {
  hdr_.flags = static_cast<uint16_t>(hdr_.flags & ~kFlagLocked);
  hdr_.txn_marker = changing_ ? kChangeMarker : 0;
  hdr_.txn_stamp_lo = 0;  // txn_stamp_hi counts the mends and stays
  Disk(engine_, fd_, path_).write(&hdr_, sizeof hdr_, 0);
}

// Marks a change as begun before any slot or key is touched. With the header, the new counts and
// the marker go out in one write. Without it, only the four marker bytes are written, which PUT
// uses because its counts do not move.
void DataFile::begin_change_marked(bool with_header) {
  changing_ = true;
  if (with_header) {
    write_header();
  } else {
    hdr_.txn_marker = kChangeMarker;
    Disk(engine_, fd_, path_).write(&hdr_.txn_marker, 4, kTxnMarkerOffset);
  }
}

// Clears the marker once slot and keys agree. A stop before this point leaves the marker set for
// the next load_header to mend.
void DataFile::end_change_marked() {
  hdr_.txn_marker = 0;
  Disk(engine_, fd_, path_).write(&hdr_.txn_marker, 4, kTxnMarkerOffset);
  changing_ = false;
}

// txn_stamp_hi counts the mends done on the file. When it moves, each key file is told to forget
// its hints, since another station has remade keys.
void DataFile::notice_mends(const DataHeader& h) {
  if (h.txn_stamp_hi == mends_seen_) return;
  mends_seen_ = h.txn_stamp_hi;
  for (auto& k : keys_) {
    if (k) k->forget_hints();
  }
}

// Reads the header as it stands on disk, with no lock and no check. A closed file gives a
// value-initialised header.
DataHeader DataFile::header_on_disk() {
  DataHeader h{};
  if (fd_ >= 0) Disk(engine_, fd_, path_).read(&h, sizeof h, 0);
  return h;
}

KeyFile& DataFile::key_file(int index) { return key(index); }

// ---------------------------------------------------------------------------------------------
// Slots.

off_t DataFile::slot_offset(uint32_t n) const {
  // Records are numbered from 1, and record n starts n − 1 slot lengths after data_start: with
  // data_start 512 and slot length 64, record 3 starts at 640.
  return static_cast<off_t>(hdr_.data_start) + static_cast<off_t>(n - 1) * hdr_.slot_length;
}

// A short read, as for a slot past the end of the file, stops the program. The leading prefix
// bytes hold the status and link; the rest is the record.
void DataFile::read_slot(uint32_t n, Slot& slot) {
  std::vector<uint8_t> raw(hdr_.slot_length);
  if (Disk(engine_, fd_, path_).read(raw.data(), raw.size(), slot_offset(n)) < raw.size()) {
    stop(kInvalidDataFile);
  }
  std::memcpy(&slot.prefix, raw.data(), kSlotPrefixSize);
  slot.data.assign(raw.begin() + kSlotPrefixSize, raw.end());
}

SlotPrefix DataFile::read_prefix(uint32_t n) {
  SlotPrefix p{};
  if (Disk(engine_, fd_, path_).read(&p, sizeof p, slot_offset(n)) < sizeof p) stop(kInvalidDataFile);
  return p;
}

// Writes prefix and record buffer as one slot. Any bytes between the record's end and the slot's
// end are written as zero.
void DataFile::write_slot(uint32_t n, const SlotPrefix& p) {
  std::vector<uint8_t> raw(hdr_.slot_length);
  std::memcpy(raw.data(), &p, kSlotPrefixSize);
  std::memcpy(raw.data() + kSlotPrefixSize, record_, def_.record_length());
  Disk(engine_, fd_, path_).write(raw.data(), raw.size(), slot_offset(n));
}

// PUT and DELETE act on the current record only while it is in range, not deleted and not held by
// another station. The slot read here is the version on disk that they work from.
bool DataFile::current_open_to_change(Slot& old) {
  const uint32_t n = current_;
  if (n == 0 || n > hdr_.records) {
    engine_.set_error(kRecordNotAvailable);
    return false;
  }
  read_slot(n, old);
  if ((old.prefix.status & kStatusDeleted) || held_elsewhere(n, old.prefix.status)) {
    engine_.set_error(kRecordNotAvailable);
    return false;
  }
  return true;
}

void DataFile::write_prefix(uint32_t n, const SlotPrefix& p) {
  Disk(engine_, fd_, path_).write(&p, sizeof p, slot_offset(n));
}

// Writes only the first prefix byte, the status, and leaves the link beside it as it is.
void DataFile::write_status(uint32_t n, uint8_t status) {
  Disk(engine_, fd_, path_).write(&status, 1, slot_offset(n));
}

// ---------------------------------------------------------------------------------------------
// Keys.

KeyFile& DataFile::key(int index) {
  // An index outside the key objects made at open stops the program.
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) stop(kInvalidRecordDeclaration);
  return *keys_[static_cast<size_t>(index)];
}

Key& DataFile::check_key(Key& k) {
  // An object that is not a key of this file where one is required.
  if (&k.file() != this || k.index() < 0 || static_cast<size_t>(k.index()) >= def_.keys().size()) {
    stop(kInvalidRecordDeclaration);
  }
  return k;
}

// A key file failure stops with the key file's own path, so the message names the file that
// failed.
void DataFile::key_check(KeyFile& kf, int rc) {
  if (rc != 0) stop(kf.path(), rc);
}

// A false result ends the caller's loop over the keys: the mend has already brought every
// maintained key into line, so none is updated twice.
bool DataFile::key_part(int rc) {
  if (rc == 0) return true;
  // The slot, the authority, holds the change: it stands once every key agrees with the slots
  // again. A mend that fails as well stops with its own error and leaves the marker.
  mend(maintained_keys());
  engine_.clear_error();
  return false;
}

// ---------------------------------------------------------------------------------------------
// Reading records and holds.

void DataFile::fill_buffer(uint32_t n, const Slot& slot) {
  std::memcpy(record_, slot.data.data(), def_.record_length());
  current_ = n;
  if (memo_ && memo_file_) {
    int rc = memo_file_->read(slot.prefix.link, memo_, def_.memo_length());
    if (rc != 0) engine_.set_error(rc);
  }
}

// Returns not-found for a number out of range or a deleted slot. When a HOLD is armed on a
// writable file, the record is marked held first, waiting while another station holds it. The hold
// covers this one read: hold_armed_ is cleared once the record is marked or given up.
int DataFile::load_record(uint32_t n) {
  if (n < 1 || n > hdr_.records) return kRecordNotFound;
  Slot slot;
  read_slot(n, slot);
  if (slot.prefix.status & kStatusDeleted) return kRecordNotFound;

  if (hold_armed_ && !read_only_) {
    Clock& clock = engine_.clock();
    int64_t wait_start = -1;
    int64_t pause = 1;
    std::optional<WaitWatch> watch;
    // Each round lets go of the header lock, sleeps with a doubling pause up to kMaxPauseMs, then
    // retakes the lock and rereads header and slot. Meanwhile the record may have been released or
    // deleted, or the file may have shrunk.
    while (slot.prefix.status & kStatusHeld) {
      if (!watch) watch.emplace(engine_, Wait::What::kHeldRecord, path_, n);
      watch->again();
      unlock_header();
      int64_t now = clock.monotonic_ms();
      // A HOLD timeout counts from the HOLD call, not from the start of this wait. After HOLD(2),
      // a record still held 2,000 ms later comes back filled but unheld, with kRecordAlreadyHeld.
      if (hold_seconds_ >= 0 && now - hold_armed_at_ >= int64_t{hold_seconds_} * 1000) {
        hold_armed_ = false;
        lock_header();
        fill_buffer(n, slot);
        return kRecordAlreadyHeld;
      }
      bool take_over = false;
      // Without a hold timeout, the retry limit decides. The first round only notes when the wait
      // began; once the record has stayed held for the whole limit, its mark is cleared without a
      // further sleep and this station marks it instead.
      int64_t limit_ms = int64_t{engine_.retry_limit_tenths()} * 100;
      if (limit_ms > 0) {
        if (wait_start < 0) {
          wait_start = now;
        } else if (now - wait_start >= limit_ms) {
          take_over = true;  // the holder is taken to have stopped
          wait_start = now;
        }
      }
      if (!take_over) {
        clock.sleep_ms(pause);
        pause = std::min<int64_t>(pause * 2, kMaxPauseMs);
      }
      lock_header();
      load_header();
      if (n > hdr_.records) return kRecordNotFound;
      read_slot(n, slot);
      if (slot.prefix.status & kStatusDeleted) return kRecordNotFound;
      if (take_over && (slot.prefix.status & kStatusHeld)) {
        slot.prefix.status = static_cast<uint8_t>(slot.prefix.status & ~kStatusHeld);
        write_status(n, slot.prefix.status);
      }
    }
    // The held mark reaches disk before the buffer is filled, so other stations see it from here
    // on. held_ records which slot to clear on release.
    slot.prefix.status |= kStatusHeld;
    write_status(n, slot.prefix.status);
    held_ = n;
    hold_armed_ = false;
  }
  fill_buffer(n, slot);
  // The engine's error may have been set by a failed memo read in fill_buffer.
  return engine_.error_code();
}

// Must run under the header lock. held_ is cleared first so each hold is released once. The
// on-disk mark is cleared only if it is still set and the slot still exists.
void DataFile::release_hold_locked() {
  if (held_ == 0) return;
  uint32_t n = held_;
  held_ = 0;
  if (read_only_ || n > hdr_.records) return;
  SlotPrefix p = read_prefix(n);
  if (p.status & kStatusHeld) write_status(n, static_cast<uint8_t>(p.status & ~kStatusHeld));
}

// Any hold from the previous read is released first, so a station holds at most one record.
// Numbers below 1 are not found without touching the file.
void DataFile::GET(int32_t record_number) {
  begin();
  Locked lock(*this, Access::kRead);
  release_hold_locked();
  HoldTurn turn{hold_armed_};
  int rc = record_number < 1 ? kRecordNotFound : load_record(static_cast<uint32_t>(record_number));
  engine_.set_error(rc);
}

// The key value is encoded from the fields now in the record buffer. The key file gives the record
// number, which loads as in GET by number. Not found is an ordinary error; any other key failure
// stops.
void DataFile::GET(Key& k) {
  begin();
  check_key(k);
  Locked lock(*this, Access::kRead);
  release_hold_locked();
  HoldTurn turn{hold_armed_};
  KeyFile& kf = key(k.index());
  auto value = encode_key(k.info(), record_);
  uint32_t r = 0;
  int rc = kf.find(value.data(), r);
  if (rc == kRecordNotFound) {
    engine_.set_error(rc);
    return;
  }
  key_check(kf, rc);
  engine_.set_error(load_record(r));
}

// Positions count from 1 in the key's order; a position below 1 is not found.
void DataFile::GET(Key& k, int32_t position) {
  begin();
  check_key(k);
  Locked lock(*this, Access::kRead);
  release_hold_locked();
  HoldTurn turn{hold_armed_};
  KeyFile& kf = key(k.index());
  uint32_t r = 0;
  int rc = position < 1 ? kRecordNotFound : kf.entry_at(static_cast<uint32_t>(position), r);
  if (rc == kRecordNotFound) {
    engine_.set_error(rc);
    return;
  }
  key_check(kf, rc);
  engine_.set_error(load_record(r));
}

// The key file's current position in its order. A failure returns 0 with the error set.
int32_t DataFile::POINTER(Key& k) {
  begin();
  check_key(k);
  Locked lock(*this, Access::kRead);
  KeyFile& kf = key(k.index());
  uint32_t pos = 0;
  int rc = kf.position(pos);
  if (rc != 0) {
    engine_.set_error(rc);
    return 0;
  }
  return static_cast<int32_t>(pos);
}

// Deleted slots stay in the file, so the live count is slots used less slots deleted.
int32_t DataFile::RECORDS() {
  begin();
  Locked lock(*this, Access::kRead);
  return static_cast<int32_t>(hdr_.records - hdr_.deleted);
}

void DataFile::HOLD() { HOLD(-1); }

// Arms a hold for the next read only. A negative value gives no timeout of its own, leaving only
// the retry limit. The clock is read here, so any timeout counts from this call.
void DataFile::HOLD(int seconds) {
  begin();
  if (read_only_) return;  // a read-only file marks no holds
  hold_armed_ = true;
  hold_seconds_ = seconds < 0 ? -1 : seconds;
  hold_armed_at_ = engine_.clock().monotonic_ms();
}

// Releasing with nothing held is an error, not a stop.
void DataFile::RELEASE() {
  begin();
  if (held_ == 0) {
    engine_.set_error(kRecordNotAvailable);
    return;
  }
  Locked lock(*this);
  release_hold_locked();
}

// ---------------------------------------------------------------------------------------------
// Writing records.

void DataFile::ADD() {
  // Every key value is built, and every unique key is checked, before anything is written. A
  // refused ADD therefore leaves the file untouched.
  if (!begin_change()) return;
  Locked lock(*this);
  const auto& keys = def_.keys();

  // Every key value first, and no change at all when one collides.
  std::vector<std::vector<uint8_t>> values(keys.size());
  std::vector<bool> entry(keys.size(), false);
  for (size_t k = 0; k < keys.size(); ++k) {
    if (!maintained(static_cast<int>(k))) continue;
    entry[k] = key_has_entry(keys[k], record_);
    values[k] = encode_key(keys[k], record_);
    if (entry[k] && keys[k].unique()) {
      bool found = false;
      KeyFile& kf = key(static_cast<int>(k));
      key_check(kf, kf.contains(values[k].data(), found));
      if (found) {
        engine_.set_error(kDuplicateKey);
        return;
      }
    }
  }

  uint32_t r = 0;
  // With reuse on, the free list's head is taken if it is still a deleted slot in range; otherwise
  // the record goes at the end. With free_head 4, slot 4 is reused and free_head becomes the link
  // stored in slot 4.
  if ((hdr_.flags & kFlagReuse) && hdr_.free_head != 0 && hdr_.free_head <= hdr_.records) {
    SlotPrefix head = read_prefix(hdr_.free_head);
    if (head.status & kStatusDeleted) {
      r = hdr_.free_head;
      hdr_.free_head = head.link;
      --hdr_.deleted;
    }
  }
  if (r == 0) r = ++hdr_.records;
  // first_live and last_live bound the live slots, and the new record may widen either end.
  hdr_.last_live = std::max(uint32_t{hdr_.last_live}, r);
  if (hdr_.first_live == 0 || hdr_.first_live > r) hdr_.first_live = r;

  // The new counts go out first, marked, so that a change cut short anywhere after is found.
  begin_change_marked(true);
  uint32_t link = 0;
  if (memo_ && memo_file_) link = memo_file_->write(memo_, def_.memo_length());
  // The slot is written before any key, so a cut-short ADD leaves the record in its slot for the
  // mend to index.
  write_slot(r, SlotPrefix{kStatusNew, link});
  for (size_t k = 0; k < keys.size(); ++k) {
    if (!entry[k]) continue;
    KeyFile& kf = key(static_cast<int>(k));
    if (!key_part(kf.insert(values[k].data(), r))) break;
  }
  if (changing_) end_change_marked();
  // The new record becomes current, so a following PUT or DELETE acts on it.
  current_ = r;
}

void DataFile::PUT() {
  if (!begin_change()) return;
  Locked lock(*this);
  const uint32_t n = current_;
  Slot old;
  if (!current_open_to_change(old)) return;

  // The entries to change come from the record as the file has it, not as this station last
  // read it: another station may have changed it meanwhile.
  const auto& keys = def_.keys();
  std::vector<std::vector<uint8_t>> before(keys.size()), after(keys.size());
  std::vector<bool> had(keys.size(), false), has(keys.size(), false), changed(keys.size(), false);
  for (size_t k = 0; k < keys.size(); ++k) {
    if (!maintained(static_cast<int>(k))) continue;
    had[k] = key_has_entry(keys[k], old.data.data());
    has[k] = key_has_entry(keys[k], record_);
    before[k] = encode_key(keys[k], old.data.data());
    after[k] = encode_key(keys[k], record_);
    // A key is touched only if its entry appears, disappears or changes value. A key whose value
    // stays the same while other fields change is left alone.
    changed[k] = had[k] != has[k] || (has[k] && before[k] != after[k]);
    if (changed[k] && has[k] && keys[k].unique()) {
      bool found = false;
      KeyFile& kf = key(static_cast<int>(k));
      key_check(kf, kf.contains(after[k].data(), found, n));
      if (found) {
        engine_.set_error(kDuplicateKey);
        return;
      }
    }
  }

  uint32_t link = old.prefix.link;
  uint32_t old_memo = 0;  // released once the slot no longer names it
  bool memo_changed = false;
  if (memo_ && memo_file_) {
    std::vector<uint8_t> stored(def_.memo_length());
    int rc = memo_file_->read(link, stored.data(), stored.size());
    // A stored memo that cannot be read counts as changed, so the new text is written. Only a link
    // that read back is released afterwards.
    memo_changed = rc != 0 || std::memcmp(stored.data(), memo_, stored.size()) != 0;
    if (memo_changed && rc == 0) old_memo = link;
  }
  // A change of the slot alone is one write, whole or not at all to every reader of the keys;
  // anything more is marked.
  bool marked = memo_changed || std::find(changed.begin(), changed.end(), true) != changed.end();
  if (marked) begin_change_marked(false);
  if (memo_changed) {
    // The new text goes to other blocks and the old ones are freed after the slot is written:
    // a record's memo never runs into the free list.
    link = memo_file_->write(memo_, def_.memo_length());
  }

  // The status keeps every bit it had, including a hold, and gains kStatusChanged.
  write_slot(n, SlotPrefix{static_cast<uint8_t>(old.prefix.status | kStatusChanged), link});
  if (old_memo != 0) memo_file_->release(old_memo, def_.memo_length());

  for (size_t k = 0; k < keys.size(); ++k) {
    if (!changed[k]) continue;
    KeyFile& kf = key(static_cast<int>(k));
    // replace when the record keeps an entry, remove when it loses one, insert when it gains one.
    int rc = had[k] && has[k] ? kf.replace(before[k].data(), after[k].data(), n)
             : had[k]         ? kf.remove(before[k].data(), n)
                              : kf.insert(after[k].data(), n);
    if (!key_part(rc)) break;
  }
  if (changing_) end_change_marked();
}

// Marks the slot deleted, clears its held mark and pushes it onto the free list by storing the old
// head as its link. With free_head 7, deleting record 3 gives slot 3 link 7 and free_head 3.
void DataFile::DELETE() {
  if (!begin_change()) return;
  Locked lock(*this);
  const uint32_t n = current_;
  Slot old;
  if (!current_open_to_change(old)) return;

  uint32_t memo_link = memo_file_ ? old.prefix.link : 0;
  SlotPrefix p{static_cast<uint8_t>((old.prefix.status | kStatusDeleted) & ~kStatusHeld), hdr_.free_head};
  // When an end of the live range is deleted, that bound moves inward past deleted slots, and it
  // becomes 0 when no live record remains. With records 1 to 5 and 4 already deleted, deleting 5
  // leaves last_live at 3.
  if (n == hdr_.last_live) {
    uint32_t m = n - 1;
    while (m >= 1 && (read_prefix(m).status & kStatusDeleted)) --m;
    hdr_.last_live = m;
  }
  if (n == hdr_.first_live) {
    uint32_t m = n + 1;
    while (m <= hdr_.records && (read_prefix(m).status & kStatusDeleted)) ++m;
    hdr_.first_live = m <= hdr_.records ? m : 0;
  }
  hdr_.free_head = n;
  ++hdr_.deleted;

  begin_change_marked(true);
  write_prefix(n, p);
  // Deleting the record this station holds drops its hold.
  if (held_ == n) held_ = 0;

  if (memo_link != 0) memo_file_->release(memo_link, def_.memo_length());
  const auto& keys = def_.keys();
  for (size_t k = 0; k < keys.size(); ++k) {
    // Entries are removed by the values in the slot as read from disk, not the buffer, which may
    // have been edited since.
    if (!maintained(static_cast<int>(k)) || !key_has_entry(keys[k], old.data.data())) continue;
    KeyFile& kf = key(static_cast<int>(k));
    if (!key_part(kf.remove(encode_key(keys[k], old.data.data()).data(), n))) break;
  }
  if (changing_) end_change_marked();
}

// ---------------------------------------------------------------------------------------------
// CLEAR.

void DataFile::CLEAR(int direction) {
  // Direction 0 blanks the record: spaces for strings and pictures, zero for numbers. A negative
  // direction gives each field its lowest value and a positive one its highest. For a 4-byte long,
  // negative gives bytes 00 00 00 80, the least value, and positive gives FF FF FF 7F, the
  // greatest.
  for (const FieldDef& f : def_.fields()) {
    uint8_t* p = record_ + f.offset;
    switch (f.type) {
      case kTypeGroup:
        break;  // its members are fields of their own
      case kTypeString:
      case kTypePicture:
        std::memset(p, direction == 0 ? ' ' : direction < 0 ? 0x00 : 0xFF, f.length);
        break;
      case kTypeByte:
        *p = direction > 0 ? 0xFF : 0;
        break;
      case kTypeLong:
      case kTypeShort:
        std::memset(p, direction > 0 ? 0xFF : 0, f.length);
        if (direction != 0) p[f.length - 1] = direction > 0 ? 0x7F : 0x80;
        break;
      case kTypeReal: {
        // The extremes are the largest finite double and its negation.
        double v = direction == 0 ? 0.0 : direction < 0 ? -1.7976931348623157e308 : 1.7976931348623157e308;
        std::memcpy(p, &v, 8);
        break;
      }
      case kTypeDecimal:
        // All nines for the extremes; the first byte holds the sign and, for an odd number of
        // digits, the leading digit.
        std::memset(p, direction == 0 ? 0 : 0x99, f.length);
        // For 5 digits in 3 bytes, negative gives 89 99 99: the sign bit and a leading 9, then
        // four more nines. Positive gives 09 99 99.
        if (direction != 0) p[0] = static_cast<uint8_t>(((f.digits % 2) ? 0x09 : 0x00) | (direction < 0 ? 0x80 : 0));
        break;
      default:
        std::memset(p, 0, f.length);
        break;
    }
  }
  // The memo is blanked to spaces whatever the direction.
  if (memo_) std::memset(memo_, ' ', def_.memo_length());
}

}  // namespace tav::storage
