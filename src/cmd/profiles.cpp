#include "cmd/profiles.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "attr/internal/lock.h"
#include "cmd/internal/text.h"
#include "config/settings.h"
#include "logging/log.h"

#ifdef LODESTAR_HAVE_PROFILER
#include <gperftools/heap-profiler.h>
#include <gperftools/malloc_extension.h>
#include <gperftools/profiler.h>
#endif

namespace cmd {
namespace {

bool writeAndClose(int fd, std::string_view data) {
  const bool written = internal::WriteAll(fd, data);
  return ::close(fd) == 0 && written;
}

std::optional<std::string> writeFile(const char* name, std::string_view data) {
  int fd = newFile(name);
  if (fd < 0) return "cannot create " + std::string(name);
  if (!writeAndClose(fd, data))
    return fmt::format("cannot write {}: {}", name, std::strerror(errno));
  return std::nullopt;
}

// Blocking on location locks: how many waits, how long in all and at most,
// and how they spread over powers of two of microseconds.
struct blockRecord {
  static constexpr int buckets = 32;
  std::atomic<std::uint64_t> count{0}, totalNs{0}, maxNs{0};
  std::atomic<std::uint64_t> histogram[buckets] = {};

  void reset() {
    count = totalNs = maxNs = 0;
    for (auto& h : histogram) h = 0;
  }
  std::string text() const {
    auto out = fmt::format("blocking waits on location locks\ncount: {}\ntotal: {}ns\nmax: {}ns\n",
                           count.load(), totalNs.load(), maxNs.load());
    for (int i = 0; i < buckets; ++i) {
      if (auto n = histogram[i].load()) out += fmt::format("< {}us: {}\n", 1ull << i, n);
    }
    return out;
  }
};

blockRecord& blocks() {
  static blockRecord r;
  return r;
}

void recordBlock(std::chrono::nanoseconds waited) {
  auto& r = blocks();
  const auto ns = static_cast<std::uint64_t>(waited.count());
  r.count.fetch_add(1, std::memory_order_relaxed);
  r.totalNs.fetch_add(ns, std::memory_order_relaxed);
  auto seen = r.maxNs.load(std::memory_order_relaxed);
  while (ns > seen && !r.maxNs.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
  }
  int bucket = 0;
  for (auto us = ns / 1000; us > 0 && bucket < blockRecord::buckets - 1; us >>= 1) ++bucket;
  r.histogram[bucket].fetch_add(1, std::memory_order_relaxed);
}

std::optional<std::string> startBlock() {
  blocks().reset();
  attr::internal::SetBlockHook(recordBlock);
  return std::nullopt;
}

std::optional<std::string> stopBlock() {
  if (auto err = writeFile("blockprof", blocks().text())) return err;
  attr::internal::SetBlockHook(nullptr);
  return std::nullopt;
}

#ifdef LODESTAR_HAVE_PROFILER
std::optional<std::string> startMem() {
  HeapProfilerStart("memprof");
  return std::nullopt;
}
std::optional<std::string> stopMem() {
  char* profile = GetHeapProfile();
  auto err = writeFile("memprof", profile ? profile : "");
  std::free(profile);
  if (err) return err;
  HeapProfilerStop();
  return std::nullopt;
}
std::optional<std::string> startCPU() {
  int fd = newFile("cpuprof");
  if (fd < 0) return "cannot create cpuprof";
  ::close(fd);
  if (!ProfilerStart("cpuprof")) return "the CPU profiler did not start";
  return std::nullopt;
}
std::optional<std::string> stopCPU() {
  ProfilerStop();
  return std::nullopt;
}
#else
std::optional<std::string> notInThisBuild() {
  return "not available in this build (no profiler linked)";
}
std::optional<std::string> startMem() { return notInThisBuild(); }
std::optional<std::string> stopMem() { return notInThisBuild(); }
std::optional<std::string> startCPU() { return notInThisBuild(); }
std::optional<std::string> stopCPU() { return notInThisBuild(); }
#endif

struct table {
  profile mem{"Memory profile", false, startMem, stopMem};
  profile cpu{"CPU profile", false, startCPU, stopCPU};
  profile block{"Block profile", false, startBlock, stopBlock};
};

table& profiles() {
  static table t;
  return t;
}

}  // namespace

profile* findProfile(std::string_view word) {
  auto& t = profiles();
  if (word == "MEMPROF") return &t.mem;
  if (word == "CPUPROF") return &t.cpu;
  if (word == "BLOCKPROF") return &t.block;
  return nullptr;
}

std::vector<profile*> allProfiles() {
  auto& t = profiles();
  return {&t.mem, &t.cpu, &t.block};
}

locks::Mutex& profilesLock() {
  static locks::Mutex mu;
  return mu;
}

std::optional<std::string> heapDump() {
#ifdef LODESTAR_HAVE_PROFILER
  std::string sample;
  MallocExtension::instance()->GetHeapSample(&sample);
  return writeFile("heapdump", sample);
#else
  LOG("#DEBUG cannot write heapdump: not available in this build (no profiler linked)");
  return "not available in this build";
#endif
}

int newFile(const char* name) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    LOG("#DEBUG cannot create {}: {}", name, std::strerror(errno));
    return -1;
  }
  if (config::Server.SetPermissions && ::fchmod(fd, 0660) != 0) {
    const int err = errno;
    ::close(fd);
    LOG("#DEBUG cannot chmod {}: {}", name, std::strerror(err));
    return -1;
  }
  return fd;
}

}  // namespace cmd
