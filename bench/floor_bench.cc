// The floor: the system calls that one operation on a shared sign-out file cannot avoid, given
// the file format and the rule that every operation re-reads what other stations may have
// changed: the header-byte lock, the 85-byte header, each key's header and its path from the
// root down to the leaf (as deep as the tree of that many records is), the slot, the writes of
// what changed, and the unlock. Timed in a loop on real files of the size the engine's would
// have, at random places, with nothing else around them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/process_race.h"
#include "bench/signout_rows.h"
#include "storage/key_file.h"

namespace tav::bench {
namespace {

constexpr int kHeader = 85;
constexpr int kNode = 512;
constexpr int kSlot = kSignoutRecordLength + 5;
// Header, ten field descriptors, TIME_KEY (2 components) and PERSON_KEY (3 components).
constexpr off_t kDataStart = kHeader + 10 * 27 + (19 + 2 * 6) + (19 + 3 * 6);
constexpr int kEntrySize[2] = {8 + 4, 18 + 4};

class FloorFiles {
 public:
  FloorFiles(const std::string& dir, int64_t records) : records_(records) {
    std::string base = dir + "/FLOOR" + std::to_string(records);
    paths_[0] = base + ".DAT";
    data_ = make(paths_[0], kDataStart + records * kSlot);
    for (int k = 0; k < 2; ++k) {
      // Full nodes, as BUILD makes them: the leaves, then levels of inner nodes up to the root.
      int per_node = storage::kNodeCapacity / kEntrySize[k];
      leaves_[k] = (records + per_node - 1) / per_node;
      int64_t nodes = leaves_[k];
      depth_[k] = 1;
      for (int64_t level = leaves_[k]; level > 1; ++depth_[k]) {
        level = (level + per_node - 1) / per_node;
        nodes += level;
      }
      nodes_[k] = nodes;
      paths_[k + 1] = base + ".K0" + std::to_string(k + 1);
      keys_[k] = make(paths_[k + 1], (1 + nodes) * kNode);
    }
  }
  FloorFiles(const FloorFiles&) = delete;
  FloorFiles& operator=(const FloorFiles&) = delete;

  // New descriptors for the same files, as another station has: a process started by fork
  // shares its parent's, and with them the parent's locks.
  void reopen() {
    int* fds[3] = {&data_, &keys_[0], &keys_[1]};
    for (int i = 0; i < 3; ++i) {
      ::close(*fds[i]);
      *fds[i] = ::open(paths_[i].c_str(), O_RDWR | O_CLOEXEC);
      if (*fds[i] < 0) throw std::runtime_error("cannot open " + paths_[i]);
    }
  }
  ~FloorFiles() {
    ::close(data_);
    for (int fd : keys_) ::close(fd);
  }

  int64_t records() const { return records_; }
  int data() const { return data_; }
  int key(int k) const { return keys_[k]; }
  int64_t leaves(int k) const { return leaves_[k]; }
  int64_t nodes(int k) const { return nodes_[k]; }
  int depth(int k) const { return depth_[k]; }

 private:
  static int make(const std::string& path, off_t size) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    std::vector<char> chunk(1 << 20, 'x');
    for (off_t at = 0; at < size; at += static_cast<off_t>(chunk.size())) {
      size_t n = static_cast<size_t>(std::min<off_t>(size - at, static_cast<off_t>(chunk.size())));
      if (::pwrite(fd, chunk.data(), n, at) != static_cast<ssize_t>(n)) {
        throw std::runtime_error("cannot fill " + path);
      }
    }
    return fd;
  }

  int64_t records_;
  std::string paths_[3];
  int data_;
  int keys_[2];
  int64_t leaves_[2];
  int64_t nodes_[2];
  int depth_[2];
};

// Waits as the engine does when another station has the lock: a pause of 1 ms, then 2 ms.
void lock_header(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  long pause_ns = 1000000;
  while (::fcntl(fd, F_OFD_SETLK, &fl) < 0) {
    if (errno != EAGAIN && errno != EACCES) throw std::runtime_error("lock");
    timespec ts{0, pause_ns};
    ::nanosleep(&ts, nullptr);
    pause_ns = 2000000;
  }
}

struct Buffers {
  char header[kHeader];
  char node[kNode];
  char slot[kSlot];
};

off_t slot_at(int64_t r) { return kDataStart + (r - 1) * kSlot; }
off_t node_at(const FloorFiles& f, int k, Rng& rng) {
  return (1 + static_cast<off_t>(rng.below(static_cast<uint64_t>(f.nodes(k))))) * kNode;
}

void read_header(const FloorFiles& f, Buffers& b) { (void)!::pread(f.data(), b.header, kHeader, 0); }

// A key's header and the nodes from the root down to a leaf: what every operation re-reads
// before it trusts a key. `below_root` skips the root, for a second path in the same operation.
void read_key_path(const FloorFiles& f, int k, Buffers& b, Rng& rng, bool below_root = false) {
  if (!below_root) (void)!::pread(f.key(k), b.node, kNode, 0);
  for (int level = below_root ? 1 : 0; level < f.depth(k); ++level) {
    (void)!::pread(f.key(k), b.node, kNode, node_at(f, k, rng));
  }
}

// One entry in or out of a key: header and path read, the leaf and the header written.
void change_key(const FloorFiles& f, int k, Buffers& b, Rng& rng) {
  read_key_path(f, k, b, rng);
  (void)!::pwrite(f.key(k), b.node, kNode, node_at(f, k, rng));
  (void)!::pwrite(f.key(k), b.node, kNode, 0);
}

// lock, header, slot, header, 2 x (key header, path, leaf, key header), unlock.
void floor_add(const FloorFiles& f, Buffers& b, Rng& rng) {
  lock_header(f.data(), F_WRLCK);
  read_header(f, b);
  (void)!::pwrite(f.data(), b.slot, kSlot, slot_at(1 + static_cast<int64_t>(rng.below(f.records()))));
  (void)!::pwrite(f.data(), b.header, kHeader, 0);
  for (int k = 0; k < 2; ++k) change_key(f, k, b, rng);
  lock_header(f.data(), F_UNLCK);
}

// lock, header, unlock (the counts), key header, path, slot.
void floor_get_key(const FloorFiles& f, Buffers& b, Rng& rng) {
  lock_header(f.data(), F_RDLCK);
  read_header(f, b);
  lock_header(f.data(), F_UNLCK);
  read_key_path(f, 0, b, rng);
  (void)!::pread(f.data(), b.slot, kSlot, slot_at(1 + static_cast<int64_t>(rng.below(f.records()))));
}

// 4 calls: GET by number: the counts under the lock, the slot.
off_t floor_get_number(const FloorFiles& f, Buffers& b, Rng& rng) {
  off_t at = slot_at(1 + static_cast<int64_t>(rng.below(f.records())));
  lock_header(f.data(), F_RDLCK);
  read_header(f, b);
  (void)!::pread(f.data(), b.slot, kSlot, at);
  lock_header(f.data(), F_UNLCK);
  return at;
}

// Every change below starts with GET by number (4 calls), as the program reads a record before
// it puts or deletes it. Then 5 calls: lock, header, the slot read (held? deleted? its old key
// values) and written, unlock.
void floor_put(const FloorFiles& f, Buffers& b, Rng& rng) {
  off_t at = floor_get_number(f, b, rng);
  lock_header(f.data(), F_WRLCK);
  read_header(f, b);
  (void)!::pread(f.data(), b.slot, kSlot, at);
  (void)!::pwrite(f.data(), b.slot, kSlot, at);
  lock_header(f.data(), F_UNLCK);
}

// PUT's calls, and for each key (the time out is part of both) the entry's move from one leaf
// to another: the key header, the path to the old place and, below the root, to the new one,
// both leaves written. The count is the same, so the key header stays as it was.
void floor_put_key(const FloorFiles& f, Buffers& b, Rng& rng) {
  off_t at = floor_get_number(f, b, rng);
  lock_header(f.data(), F_WRLCK);
  read_header(f, b);
  (void)!::pread(f.data(), b.slot, kSlot, at);
  (void)!::pwrite(f.data(), b.slot, kSlot, at);
  for (int k = 0; k < 2; ++k) {
    read_key_path(f, k, b, rng);
    read_key_path(f, k, b, rng, true);
    (void)!::pwrite(f.key(k), b.node, kNode, node_at(f, k, rng));
    (void)!::pwrite(f.key(k), b.node, kNode, node_at(f, k, rng));
  }
  lock_header(f.data(), F_UNLCK);
}

// lock, header, slot read and prefix written, header, 2 x (key header, path, leaf, key header),
// unlock.
void floor_delete(const FloorFiles& f, Buffers& b, Rng& rng) {
  off_t at = floor_get_number(f, b, rng);
  lock_header(f.data(), F_WRLCK);
  read_header(f, b);
  (void)!::pread(f.data(), b.slot, kSlot, at);
  (void)!::pwrite(f.data(), b.slot, 5, at);
  (void)!::pwrite(f.data(), b.header, kHeader, 0);
  for (int k = 0; k < 2; ++k) change_key(f, k, b, rng);
  lock_header(f.data(), F_UNLCK);
}

// The next entry of a pass: the counts under the lock, the key's header and the current leaf
// again (another station may have changed it), the slot.
void floor_next_key(const FloorFiles& f, Buffers& b, Rng& rng) {
  lock_header(f.data(), F_RDLCK);
  read_header(f, b);
  lock_header(f.data(), F_UNLCK);
  (void)!::pread(f.key(0), b.node, kNode, 0);
  (void)!::pread(f.key(0), b.node, kNode, node_at(f, 0, rng));
  (void)!::pread(f.data(), b.slot, kSlot, slot_at(1 + static_cast<int64_t>(rng.below(f.records()))));
}

class LazyFloor {
 public:
  LazyFloor(std::string dir, int64_t records) : dir_(std::move(dir)), records_(records) {}
  FloorFiles& get() {
    if (!files_) files_ = std::make_unique<FloorFiles>(dir_, records_);
    return *files_;
  }

 private:
  std::string dir_;
  int64_t records_;
  std::unique_ptr<FloorFiles> files_;
};

// The engine's 1-against-4 work as bare system calls: `procs` processes, each with its own
// descriptors, sharing `ops` operations (ADD, GET + PUT, GET by key in turn) on one set of files.
void floor_processes(benchmark::State& state, LazyFloor& lazy, int procs, int64_t ops) {
  FloorFiles& shared = lazy.get();
  time_processes(
      state, procs, ops, [] {},
      [&](int p, int64_t share) -> std::function<bool()> {
        shared.reopen();
        return [&shared, p, share] {
          Buffers b{};
          Rng rng(100 + static_cast<uint64_t>(p));
          for (int64_t i = 0; i < share; ++i) {
            switch (i % 3) {
              case 0: floor_add(shared, b, rng); break;
              case 1: floor_put(shared, b, rng); break;
              default: floor_get_key(shared, b, rng); break;
            }
          }
          return true;
        };
      });
}

}  // namespace

void register_floor_benchmarks(const BenchConfig& config) {
  using Op = void (*)(const FloorFiles&, Buffers&, Rng&);
  const std::pair<const char*, Op> ops[] = {
      {"add", floor_add},         {"get_key", floor_get_key}, {"put", floor_put},
      {"put_key", floor_put_key}, {"delete", floor_delete},   {"next_key", floor_next_key}};
  std::map<int64_t, std::shared_ptr<LazyFloor>> files;
  auto file = [&](int64_t n) {
    auto& f = files[n];
    if (!f) f = std::make_shared<LazyFloor>(config.dir, n);
    return f;
  };
  for (int64_t n : config.sizes) {
    auto lazy = file(n);
    for (const auto& [name, op] : ops) {
      benchmark::RegisterBenchmark(
          ("floor/" + std::string(name) + "/" + std::to_string(n)).c_str(),
          [lazy, op = op](benchmark::State& state) {
            FloorFiles& f = lazy->get();
            Buffers b{};
            Rng rng(7);
            for (auto _ : state) op(f, b, rng);
          });
    }
  }
  auto small = file(10000);
  for (int procs : {1, 4}) {
    int64_t ops = config.concurrent_ops;
    benchmark::RegisterBenchmark(("floor/procs" + std::to_string(procs) + "/" + std::to_string(ops)).c_str(),
                                 [small, procs, ops](benchmark::State& st) { floor_processes(st, *small, procs, ops); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace tav::bench
