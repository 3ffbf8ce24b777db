// A record file as one station uses it: the data file with its key files and memo file, the
// record buffer the program reads into and writes from, and the engine operations (CREATE, OPEN,
// SHARE, GET, ADD, PUT, DELETE, the sequential passes, HOLD, RELEASE, BUILD ...). Every
// operation clears the engine's error register and leaves its outcome there.
//
// Several stations share the files: each operation takes the one-byte header lock of the data
// file (shared by plain reads, alone by everything that writes), re-reads the header (and the
// key files re-read their header, root and leaves), writes header, slot and key nodes, and
// releases the lock before it returns. Nothing read from the files outlives an operation except
// the record buffer, this station's own position and hold, and the copies of inner key nodes
// that only guide a search down to leaves it reads afresh.
//
// A file is declared as a typed file over its record struct, with its keys as members, so that
// the program writes SGN.PERSON for a field and SGN.TIME_KEY for a key:
//
//   struct SignoutFile : File<SignoutRecord> {
//     explicit SignoutFile(Engine& e) : File(e, signout_def()) {}
//     Key TIME_KEY{*this, 0};    // K01
//     Key PERSON_KEY{*this, 1};  // K02
//   };
//
//   SignoutFile SGN(engine);
//   SGN.SHARE();
//   SGN.CLEAR();
//   SGN.PERSON = "JANE";
//   SGN.OUT_DATE = today;
//   SGN.ADD();
//   if (engine.error_code() == kDuplicateKey) ...
//   SGN.SET(SGN.TIME_KEY);
//   for (SGN.PREVIOUS(); engine.error_code() == 0; SGN.PREVIOUS()) ...
//
// A file with a memo names the memo's layout as a second struct: File<NoteRecord, NoteMemo>.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/data_format.h"
#include "storage/definition.h"
#include "storage/engine.h"
#include "storage/key_file.h"

namespace tav::storage {

class DataFile;
class MemoFile;

// A key of a file, by its position among the file's keys (0 for K01).
class Key {
 public:
  Key(DataFile& file, int index) : file_(file), index_(index) {}
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  DataFile& file() const { return file_; }
  int index() const { return index_; }
  const KeyInfo& info() const;

 private:
  DataFile& file_;
  int index_;
};

enum class OpenMode { kClosed, kOpen, kShare };

// The byte whose lock stands for the DOS sharing mode: shared for SHARE, exclusive for OPEN.
constexpr off_t kShareLockOffset = 0x7FFFFFFF00;
// Waits for a held record sleep this long at most between two tries.
constexpr int64_t kMaxPauseMs = 32;
// The header lock is only ever held for one operation, a few microseconds to a few
// milliseconds: its waits stay short, so that the lock does not stand free while every
// waiting station sleeps.
constexpr int64_t kMaxLockPauseMs = 2;

class DataFile {
 public:
  // `record` is the record buffer (def.record_length() bytes); `memo` the memo buffer
  // (def.memo_length() bytes) or null for a file without memo.
  DataFile(Engine& engine, const FileDef& def, void* record, void* memo = nullptr);
  virtual ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  Engine& engine() const { return engine_; }
  const FileDef& def() const { return def_; }

  // The DOS name; the definition's by default. Work files set theirs at run time (while closed).
  void set_name(std::string dos_name) { name_ = std::move(dos_name); }
  const std::string& name() const { return name_; }
  // The data file's full path, known once the name has been resolved by an open or create.
  const std::string& path() const { return path_; }
  OpenMode mode() const { return mode_; }
  bool is_open() const { return mode_ != OpenMode::kClosed; }
  bool read_only() const { return read_only_; }
  uint32_t held_record() const { return held_; }

  // Making, opening and closing.
  void CREATE();                  // 54 without the create attribute
  void create_for_installation(); // CREATE regardless of the attribute (the set-up tool only)
  void OPEN();
  void SHARE();
  void CLOSE();
  void REMOVE();                  // closes, then deletes the data, key and memo files

  // Reading and writing records.
  void GET(int32_t record_number);
  void GET(Key& key);                        // by the key value in the buffer
  void GET(Key& key, int32_t position);      // the n-th entry in key order
  void ADD();
  void PUT();
  void DELETE();
  int32_t RECORDS();
  int32_t POINTER() const { return static_cast<int32_t>(current_); }
  int32_t POINTER(Key& key);                 // position of the current entry in key order

  // Sequential passes: in record-number order after SET() / SET(n), in key order after
  // SET(key...). NEXT, PREVIOUS and SKIP follow the order of the last SET.
  void SET();
  void SET(int32_t record_number);
  void SET(Key& key);
  void SET(Key& order, Key& value);
  void SET(Key& order, Key& value, int32_t record_number);
  void NEXT();
  void PREVIOUS();
  void SKIP(int32_t count);
  bool EOF_();  // EOF (the name is the C library's macro)
  bool BOF();

  // Holds.
  void HOLD();
  void HOLD(int seconds);
  void RELEASE();

  // Rebuilding keys from the records.
  void BUILD();
  void BUILD(Key& key);

  // Blanks strings and zeroes numbers (direction 0), or sets every field to its lowest (-1) or
  // highest (+1) value; the memo buffer is blanked.
  void CLEAR(int direction = 0);

  uint8_t* record_bytes() { return record_; }
  const uint8_t* record_bytes() const { return record_; }
  uint8_t* memo_bytes() { return memo_; }

  // The header as it is on disk now (for tools and tests); the file must be open.
  DataHeader header_on_disk();
  KeyFile& key_file(int index);

 private:
  // What an operation may do under the header lock. Reads that neither take nor give up a hold
  // change nothing, so they share the lock with each other; everything else takes it alone.
  enum class Access { kRead, kWrite };

  // Holds the header lock for the rest of an operation and loads the header under it. Nested
  // scopes share the one lock; the outermost releases it, also when a stop unwinds.
  class Locked {
   public:
    explicit Locked(DataFile& f, Access access = Access::kWrite) : f_(f), outer_(!f.header_locked_) {
      f_.lock_header(access == Access::kRead && !f.hold_armed_ && f.held_ == 0 ? LockKind::kShared
                                                                               : LockKind::kExclusive);
      try {
        f_.load_header();
      } catch (...) {
        // A read that stops the program must not leave the other stations locked out.
        if (outer_) f_.unlock_header();
        throw;
      }
    }
    ~Locked() {
      if (outer_) f_.unlock_header();
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    DataFile& f_;
    bool outer_;
  };
  struct Slot {
    SlotPrefix prefix{};
    std::vector<uint8_t> data;
  };

  // Operations start here: clear the error register, open a closed file implicitly.
  void begin();
  // As begin, for ADD, PUT and DELETE: false (error 5) on a file opened read-only.
  bool begin_change();
  [[noreturn]] void stop(int code);
  [[noreturn]] void stop(const std::string& path, int code);

  int open_file(OpenMode mode, bool with_keys);
  int validate_header(const DataHeader& h);
  int validate_descriptors(const DataHeader& h);
  int open_keys();
  void close_files();
  void create_files();
  void reset_state();

  void lock_header(LockKind kind = LockKind::kExclusive);
  void unlock_header();
  void load_header();
  // Writes the header; during a change it carries the change marker.
  void write_header();

  // A change that touches more than one place (the header, a slot, the memo, key nodes) is
  // marked in the header for as long as it runs: begin_change_marked() sets the marker, with
  // the header when `with_header` (ADD and DELETE rewrite it anyway) or alone, and
  // end_change_marked() clears it once everything is written. A writer that dies or whose
  // disk refuses a write in between leaves the marker for the next station to find.
  void begin_change_marked(bool with_header);
  void end_change_marked();
  // The next station's part: the header counts, the free chain, the memo's free list and every
  // key listed made consistent with the slots, which are the authority, rebuilt in place; then
  // the marker is cleared and the mend counted, so that every station drops its copies of key
  // nodes. 40 when a key that forbids duplicates has some (reported in NAME.BLD).
  int mend(const std::vector<size_t>& keys);
  std::vector<size_t> maintained_keys() const;
  // SHARE and OPEN: after the keys are open, mends a change cut short and makes the cheap check
  // of every key; 46 when one must be rebuilt.
  int check_keys_at_open();
  bool keys_ready() const { return keys_open_; }
  // Copies of key nodes are dropped when the file was mended since this station last looked.
  void notice_mends(const DataHeader& h);
  // Rebuilds the listed keys from the slots; BUILD closes them first and makes them anew,
  // a mend rewrites them in place under the other stations' open files. 40 on duplicates.
  int rebuild_keys_locked(const std::vector<size_t>& building, bool anew);
  // Calls `each` with the number and the whole slot (prefix and record) of slots 1..n, in order.
  void read_slots(uint32_t n, const std::function<void(uint32_t, const uint8_t*)>& each);

  off_t slot_offset(uint32_t n) const;
  void read_slot(uint32_t n, Slot& slot);
  SlotPrefix read_prefix(uint32_t n);
  void write_prefix(uint32_t n, const SlotPrefix& p);
  // The prefix and the record buffer, as one write.
  void write_slot(uint32_t n, const SlotPrefix& p);
  // Reads the current record for PUT or DELETE; false (error 33) when it is gone or another
  // station holds it.
  bool current_open_to_change(Slot& old);
  void write_status(uint32_t n, uint8_t status);

  int load_record(uint32_t n);
  void fill_buffer(uint32_t n, const Slot& slot);
  void release_hold_locked();
  // A read uses up the armed hold whether or not it finds a record.
  struct HoldTurn {
    bool& armed;
    ~HoldTurn() { armed = false; }
  };
  bool held_elsewhere(uint32_t n, uint8_t status) const { return (status & kStatusHeld) && held_ != n; }

  uint32_t find_live(uint32_t from, int direction);
  uint32_t sequence_start(int direction);
  // Moves the pass one entry on without reading it: its record number, or 0 at an end (with
  // the end state and error 33 set).
  uint32_t advance(int direction);
  void step(int direction);
  void set_end(int direction);
  void clear_end() { past_end_ = before_begin_ = false; }

  KeyFile& key(int index);
  Key& check_key(Key& key);
  void key_check(KeyFile& kf, int rc);
  // A key's part of a marked change: true when it did it; otherwise (its disk failed, or it was
  // found damaged) the keys are rebuilt from the slots at once and the change still stands:
  // false, and the key loop ends.
  bool key_part(int rc);
  bool maintained(int index) const { return !def_.keys()[static_cast<size_t>(index)].is_index(); }

  void build_keys(int only);

  Engine& engine_;
  const FileDef& def_;
  uint8_t* record_;
  uint8_t* memo_;
  std::string name_;
  std::string path_;
  std::string stem_;

  OpenMode mode_ = OpenMode::kClosed;
  bool read_only_ = false;
  int fd_ = -1;
  std::unique_ptr<MemoFile> memo_file_;
  std::vector<std::unique_ptr<KeyFile>> keys_;

  DataHeader hdr_{};  // as read by this operation
  bool header_locked_ = false;
  bool keys_open_ = false;    // every maintained key is open
  bool changing_ = false;     // this station's marked change is under way
  bool interrupted_ = false;  // an interrupted change was seen before the keys were open
  uint32_t mends_seen_ = 0;
  LockKind header_lock_kind_ = LockKind::kExclusive;

  uint32_t current_ = 0;

  enum class Order { kRecord, kKey };
  Order order_ = Order::kRecord;
  int order_key_ = 0;
  bool unpositioned_ = true;
  uint32_t seq_pos_ = 0;
  bool in_place_ = false;
  bool past_end_ = false;
  bool before_begin_ = false;

  bool hold_armed_ = false;
  int hold_seconds_ = -1;  // -1: no time-out
  int64_t hold_armed_at_ = 0;
  uint32_t held_ = 0;
};

// A file whose record buffer is the record struct itself: File<SignoutRecord> has the members
// PERSON, OUT_DATE, ... and the operations ADD, PUT, ... With a Memo struct the memo buffer's
// members are the file's too.
template <class Rec, class Memo = void>
class File : public Rec, public Memo, public DataFile {
 public:
  File(Engine& engine, const FileDef& def)
      : Rec(), Memo(), DataFile(engine, def, static_cast<Rec*>(this), static_cast<Memo*>(this)) {
    static_assert(std::is_standard_layout_v<Rec> && std::is_standard_layout_v<Memo>);
    if (sizeof(Rec) != def.record_length() || sizeof(Memo) != def.memo_length()) {
      throw std::logic_error("record or memo struct does not match the definition of " + def.name());
    }
  }
  Rec& record() { return *this; }
  const Rec& record() const { return *this; }
  Memo& memo() { return *this; }
  // Byte-wise comparison with a copy, as the forms make to detect another station's change.
  bool same_record(const Rec& copy) const { return std::memcmp(&record(), &copy, sizeof(Rec)) == 0; }
  bool same_memo(const Memo& copy) const { return std::memcmp(static_cast<const Memo*>(this), &copy, sizeof(Memo)) == 0; }
};

template <class Rec>
class File<Rec, void> : public Rec, public DataFile {
 public:
  File(Engine& engine, const FileDef& def)
      : Rec(), DataFile(engine, def, static_cast<Rec*>(this), nullptr) {
    static_assert(std::is_standard_layout_v<Rec>);
    if (sizeof(Rec) != def.record_length() || def.memo_length() != 0) {
      throw std::logic_error("record struct does not match the definition of " + def.name());
    }
  }
  Rec& record() { return *this; }
  const Rec& record() const { return *this; }
  // Byte-wise comparison with a copy, as the forms make to detect another station's change.
  bool same_record(const Rec& copy) const { return std::memcmp(&record(), &copy, sizeof(Rec)) == 0; }
};

}  // namespace tav::storage
