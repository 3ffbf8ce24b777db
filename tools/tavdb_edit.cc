// The commands that change records: add, delete, set. They go through the engine as a station
// does (SHARE; HOLD with a time-out and GET; PUT or DELETE; RELEASE), so they are safe beside
// running boards. Every value is checked before the file is touched.
#include <algorithm>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>

#include "storage/data_file.h"
#include "tools/field_value.h"
#include "tools/json_line.h"
#include "tools/layout.h"
#include "tools/tavdb.h"
#include "tools/text_codec.h"

namespace tav::tools {

namespace st = tav::storage;

namespace {

// Seconds a change waits for a record another station holds before giving up.
constexpr int kHoldWaitSeconds = 5;

// The file opened shared, with its buffers, built from its own descriptors.
class OpenFile {
 public:
  // Steps run in order: layout, definition, buffers, SHARE. Any failure writes one message and
  // leaves file_ empty, so ok() is false and the destructor does not CLOSE.
  OpenFile(st::Engine& engine, const std::string& path, std::ostream& err) {
    if (auto why = read_layout(engine.io(), path, layout_)) {
      err << "tavdb: " << text_field(path) << ": " << *why << "\n";
      return;
    }
    try {
      def_.emplace(definition_of(layout_));
    } catch (const std::logic_error& e) {
      err << "tavdb: " << text_field(path) << ": " << e.what() << "\n";
      return;
    }
    // The record buffer starts zeroed and the memo buffer blank. A definition without a memo
    // leaves memo_ empty, and the DataFile then gets nullptr.
    record_.assign(def_->record_length(), 0);
    memo_.assign(def_->memo_length(), ' ');
    // DataFile is given raw pointers into record_ and memo_. Those vectors must not be resized
    // while file_ exists.
    file_.emplace(engine, *def_, record_.data(), memo_.empty() ? nullptr : memo_.data());
    file_->SHARE();
    int rc = engine.error_code();
    if (rc != 0) {
      err << "tavdb: " << text_field(path) << ": cannot open: " << rc << " " << engine.error_text()
          << (rc == st::kKeyFileMustBeRebuilt ? " (run tavdb rebuild)" : "") << "\n";
      // The file is dropped without CLOSE when SHARE fails.
      file_.reset();
    }
  }
  ~OpenFile() {
    if (file_) file_->CLOSE();
  }
  bool ok() const { return file_.has_value(); }
  st::DataFile& file() { return *file_; }
  const Layout& layout() const { return layout_; }
  uint8_t* record() { return record_.data(); }
  uint8_t* memo() { return memo_.empty() ? nullptr : memo_.data(); }

  // Finds a field by full or bare name, in any letter case.
  const FieldDesc* field(const std::string& name) const {
    // The wanted name is upper-cased and compared with the stored names as they are. A bare name
    // is matched against the text after the first colon, and the first field in descriptor order
    // wins.
    std::string want = name;
    std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return std::toupper(c); });
    for (const FieldDesc& f : layout_.fields) {
      size_t colon = f.name.find(':');
      if (f.name == want || (colon != std::string::npos && f.name.substr(colon + 1) == want)) return &f;
    }
    return nullptr;
  }
  bool is_memo_name(const std::string& name) const {
    // Without a memo buffer, no name refers to the memo. Otherwise the header's 12-byte name
    // (trailing blanks dropped) is accepted, and so is "MEMO".
    if (memo_.empty()) return false;
    std::string want = name, memo_name(layout_.header.memo_name, 12);
    std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return std::toupper(c); });
    while (!memo_name.empty() && memo_name.back() == ' ') memo_name.pop_back();
    return want == memo_name || want == "MEMO";
  }
  std::optional<std::string> store_memo(std::string_view utf8) {
    // A NUL is refused before conversion. The size limit is checked in code-page bytes, so "é" is
    // two UTF-8 bytes but takes one byte here.
    if (utf8.find('\0') != std::string_view::npos) return std::string("memo: text holds a NUL character");
    auto cp = utf8_to_cp437(utf8);
    if (!cp) return std::string("memo: text has characters outside code page 437");
    if (cp->size() > memo_.size()) {
      return "memo: " + std::to_string(cp->size()) + " characters do not fit in " + std::to_string(memo_.size());
    }
    // The whole buffer is blanked first, so a shorter text does not leave the end of the old memo
    // behind.
    std::memset(memo_.data(), ' ', memo_.size());
    std::memcpy(memo_.data(), cp->data(), cp->size());
    return std::nullopt;
  }

 private:
  Layout layout_;
  std::optional<st::FileDef> def_;
  std::vector<uint8_t> record_, memo_;
  std::optional<st::DataFile> file_;
};

std::optional<int32_t> record_number(const std::string& s) {
  // Only plain digits are accepted, at most 10 of them, so stoll cannot overflow. "+5", "-1", " 5"
  // and "" are refused, while "0000000007" gives 7.
  if (s.empty() || s.size() > 10 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  long long v = std::stoll(s);
  // The value must lie between 1 and 0x7FFFFFFF, so "0" and "9999999999" are refused.
  if (v < 1 || v > 0x7FFFFFFF) return std::nullopt;
  return static_cast<int32_t>(v);
}

// HOLD + GET of record n; false (with the message written) when it cannot be had.
bool hold_record(OpenFile& f, st::Engine& engine, int32_t n, std::ostream& err) {
  // The hold waits at most kHoldWaitSeconds. Only the error code left after GET is read.
  f.file().HOLD(kHoldWaitSeconds);
  f.file().GET(n);
  int rc = engine.error_code();
  if (rc == 0) return true;
  // A missing record gets a short message of its own; any other code uses the engine's text.
  err << "tavdb: record " << n << ": " << (rc == st::kRecordNotFound ? "not found" : engine.error_text()) << "\n";
  return false;
}

// Runs one engine change, turning a stop into a message.
template <class Fn>
int guarded(const std::string& path, std::ostream& err, Fn fn) {
  // Only EngineStop is turned into exit status 2. The OpenFile inside fn is destroyed while
  // unwinding, before the message is written.
  try {
    return fn();
  } catch (const st::EngineStop& e) {
    err << "tavdb: " << text_field(path) << ": stopped: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace

int cmd_add(const std::string& path, std::istream& in, std::ostream& out, std::ostream& err, st::Engine& engine) {
  return guarded(path, err, [&] {
    OpenFile f(engine, path, err);
    if (!f.ok()) return 2;
    int status = 0;
    std::string line;
    // Blank lines still count, so the line numbers in messages match the input lines.
    for (int lineno = 1; std::getline(in, line); ++lineno) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      std::string why;
      auto members = parse_json_object(line, why);
      if (!members) {
        err << "tavdb: line " << lineno << ": " << why << "\n";
        status = 1;
        continue;
      }
      // The record buffer is shared by all lines, and CLEAR runs before each line's values are
      // stored.
      f.file().CLEAR();
      std::optional<std::string> bad;
      // Each field once (SGN:PERSON and PERSON are one field), and at least one of them: a
      // duplicate must not silently win, and a blank record is no one's intent.
      std::vector<const void*> given;
      // First pass: fields are identified by pointer, with &f standing for the memo, so
      // "SGN:PERSON" and "person" collide. Unknown names push nullptr, which is never compared,
      // and are reported by the second pass. Only a line holding nothing but dump members leaves
      // given empty.
      for (const JsonMember& m : *members) {
        if (m.name == "_record" || m.name == "_deleted") continue;  // from a dump
        const void* which = f.is_memo_name(m.name) ? static_cast<const void*>(&f) : f.field(m.name);
        if (which != nullptr && std::find(given.begin(), given.end(), which) != given.end()) {
          bad = text_field(m.name) + " is given twice";
          break;
        }
        given.push_back(which);
      }
      if (!bad && given.empty()) bad = "no fields given";
      for (const JsonMember& m : *members) {
        if (bad) break;
        if (m.name == "_record" || m.name == "_deleted") continue;  // from a dump
        if (f.is_memo_name(m.name)) {
          // The memo takes only a JSON string. Any other kind stores nothing and refuses the line.
          bad = m.value.kind == JsonValue::kString ? f.store_memo(m.value.text) : "memo: takes text";
        } else if (const FieldDesc* fd = f.field(m.name)) {
          switch (m.value.kind) {
            case JsonValue::kString: bad = store_text(*fd, m.value.text, f.record()); break;
            case JsonValue::kNumber: bad = store_number(*fd, m.value.number, f.record()); break;
            // null is stored as empty text, and true or false as the number 1 or 0.
            case JsonValue::kNull: bad = store_text(*fd, "", f.record()); break;
            case JsonValue::kBool: bad = store_number(*fd, m.value.boolean ? 1 : 0, f.record()); break;
          }
        } else {
          bad = "no field named " + text_field(m.name);
        }
        if (bad) break;
      }
      // A bad line sets status 1 and does not stop the lines after it; nothing has been added for
      // it.
      if (bad) {
        err << "tavdb: line " << lineno << ": " << text_field(*bad) << "\n";
        status = 1;
        continue;
      }
      f.file().ADD();
      if (engine.error_code() != 0) {
        err << "tavdb: line " << lineno << ": not added: " << engine.error_text() << "\n";
        status = 1;
        continue;
      }
      // POINTER gives the number of the record ADD has just written.
      out << "added record " << f.file().POINTER() << "\n";
    }
    return status;
  });
}

int cmd_delete(const std::string& path, const std::vector<std::string>& recnos, std::ostream& out,
               std::ostream& err, st::Engine& engine) {
  // Every record number is parsed before the file is opened, so one bad number changes nothing and
  // returns 2.
  std::vector<int32_t> numbers;
  for (const std::string& s : recnos) {
    auto n = record_number(s);
    if (!n) {
      err << "tavdb: not a record number: " << text_field(s) << "\n";
      return 2;
    }
    numbers.push_back(*n);
  }
  return guarded(path, err, [&] {
    OpenFile f(engine, path, err);
    if (!f.ok()) return 2;
    int status = 0;
    for (int32_t n : numbers) {
      // Each record is handled on its own: a failure sets status 1 and the loop goes on.
      if (!hold_record(f, engine, n, err)) {
        status = 1;
        continue;
      }
      f.file().DELETE();
      if (engine.error_code() != 0) {
        err << "tavdb: record " << n << ": not deleted: " << engine.error_text() << "\n";
        // When DELETE fails, the hold taken by hold_record is released here.
        f.file().RELEASE();
        status = 1;
        continue;
      }
      out << "deleted record " << n << "\n";
    }
    return status;
  });
}

int cmd_set(const std::string& path, const std::string& recno, const std::vector<std::string>& assignments,
            std::ostream& out, std::ostream& err, st::Engine& engine) {
  auto n = record_number(recno);
  if (!n) {
    err << "tavdb: not a record number: " << text_field(recno) << "\n";
    return 2;
  }
  return guarded(path, err, [&] {
    OpenFile f(engine, path, err);
    if (!f.ok()) return 2;
    // Every name is checked before anything is held.
    for (const std::string& a : assignments) {
      // A missing '=' makes substr take the whole argument, which is then shown as the offending
      // name.
      size_t eq = a.find('=');
      std::string name = a.substr(0, eq);
      if (eq == std::string::npos || (!f.field(name) && !f.is_memo_name(name))) {
        err << "tavdb: " << (eq == std::string::npos ? "expected FIELD=VALUE: " : "no field named ") << text_field(name)
            << "\n";
        return 2;
      }
    }
    // Every name has been checked by now, so a misspelt field never holds a record.
    if (!hold_record(f, engine, *n, err)) return 1;
    for (const std::string& a : assignments) {
      size_t eq = a.find('=');
      // The split is at the first '=', so the value may contain '=': "NOTE=a=b" sets NOTE to
      // "a=b".
      std::string name = a.substr(0, eq), value = a.substr(eq + 1);
      std::optional<std::string> bad =
          f.is_memo_name(name) ? f.store_memo(value) : store_text(*f.field(name), value, f.record());
      if (bad) {
        err << "tavdb: " << text_field(*bad) << "\n";
        f.file().RELEASE();
        return 2;
      }
    }
    f.file().PUT();
    int rc = engine.error_code();
    // The code and text are read before RELEASE, which is another engine call and could replace
    // them.
    std::string text = engine.error_text();
    f.file().RELEASE();
    if (rc != 0) {
      err << "tavdb: record " << *n << ": not changed: " << text << "\n";
      return 1;
    }
    out << "changed record " << *n << "\n";
    return 0;
  });
}

}  // namespace tav::tools
