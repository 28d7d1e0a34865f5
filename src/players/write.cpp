#include "players/write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "config/settings.h"
#include "logging/log.h"
#include "players/kept.h"
#include "players/path.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"

namespace players {
namespace {

namespace fs = std::filesystem;

// A joint write's intent record ends with this; its temporary name adds ".tmp".
constexpr std::string_view intentExt = ".joint";

std::atomic<SaveHook> saves{nullptr};

void reportSave(bool saved) {
  if (auto hook = saves.load(std::memory_order_acquire)) hook(saved);
}

std::string errorText(int err) { return std::strerror(err); }

// Flushes the directory holding a renamed file, so the rename survives a crash.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes all of `data` to `fd`, retrying interrupted writes; false with
// errno set on failure.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates `tmp` holding `text`, flushed to disk; false (logged) when any
// step fails. Every write, the flush and the close are checked: an
// incomplete temporary file must never replace a player file.
bool writeTemporary(const std::string& tmp, std::string_view text) {
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    LOG("Error saving player: {}, {}", tmp, errorText(errno));
    return false;
  }
  if (config::Server.SetPermissions && ::fchmod(fd, 0660) != 0) {
    const int err = errno;
    ::close(fd);
    LOG("Error changing save file permissions: {}, {}", tmp, errorText(err));
    return false;
  }
  bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  int err = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    err = errno;
  }
  if (!written) LOG("Error writing save file: {}, {}", tmp, errorText(err));
  return written;
}

bool renameOver(const std::string& tmp, const std::string& file) {
  if (::rename(tmp.c_str(), file.c_str()) == 0) return true;
  LOG("Error renaming save file: {}, {}, {}", tmp, file, errorText(errno));
  return false;
}

// Writes `file` to ACCOUNT.tmp and renames it over the player file.
bool replace(const PlayerFile& file) {
  const auto dir = Dir().string();
  const auto tmp = dir + "/" + file.account + ".tmp";
  if (!writeTemporary(tmp, file.text) || !renameOver(tmp, Path(file.account).string())) {
    return false;
  }
  syncDirectory(dir);
  return true;
}

// A name no other joint write of this or an earlier process used.
std::string jointName() {
  static std::atomic<std::uint64_t> count{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  return std::to_string(::getpid()) + "-" + std::to_string(now) + "-" + std::to_string(count++);
}

// A bare file name in the players directory ending with `ext`: what an
// intent record may name.
bool plainName(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && name.ends_with(ext) &&
         name.find('/') == std::string_view::npos && name.front() != '.';
}

}  // namespace

void SetSaveHook(SaveHook hook) { saves.store(hook, std::memory_order_release); }

bool internal::writeFile(const PlayerFile& file) {
  const bool saved = replace(file);
  if (saved) LOG("Player saved: {}.ykd", file.account);
  reportSave(saved);
  return saved;
}

bool Write(const PlayerFile& file) {
  return internal::superseding({file.account}, [&] { return internal::writeFile(file); });
}

bool Rewrite(const PlayerFile& file) {
  return internal::superseding({file.account}, [&] { return replace(file); });
}

bool WriteTogether(const std::vector<PlayerFile>& files) {
  std::vector<std::string> accounts;
  for (const auto& f : files) accounts.push_back(f.account);
  return internal::superseding(accounts, [&] {
    const auto dir = Dir().string();
    const auto joint = jointName();
    recordjar::Jar intent;
    std::vector<std::string> written;
    auto undo = [&] {
      for (const auto& tmp : written) ::unlink(tmp.c_str());
      for (std::size_t i = 0; i < files.size(); ++i) reportSave(false);
      return false;
    };
    for (const auto& f : files) {
      const auto tmp = f.account + "." + joint + ".tmp";
      if (!writeTemporary(dir + "/" + tmp, f.text)) return undo();
      written.push_back(dir + "/" + tmp);
      intent.push_back({{"temporary", recordjar::encode::String(tmp)},
                        {"file", recordjar::encode::String(Path(f.account).filename().string())}});
    }
    std::ostringstream text;
    intent.Write(text, "");
    const auto record = dir + "/" + joint + std::string(intentExt);
    if (!writeTemporary(record + ".tmp", text.str())) return undo();
    written.push_back(record + ".tmp");
    if (!renameOver(record + ".tmp", record)) return undo();
    // Committed: from here on a crash leaves the renames to the next start.
    syncDirectory(dir);
    bool all = true;
    for (const auto& f : files) {
      const bool saved =
          renameOver(dir + "/" + f.account + "." + joint + ".tmp", Path(f.account).string());
      if (saved) LOG("Player saved: {}.ykd", f.account);
      reportSave(saved);
      all = all && saved;
    }
    syncDirectory(dir);
    // A rename that failed is left to the next start, which completes it.
    if (all) ::unlink(record.c_str());
    return true;
  });
}

void CompleteInterruptedSaves() {
  const auto dir = Dir().string();
  std::error_code ec;
  std::vector<fs::path> records;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (plainName(it->path().filename().string(), intentExt)) records.push_back(it->path());
  }
  for (const auto& record : records) {
    std::ifstream in(record, std::ios::binary);
    const auto jar = recordjar::Read(in, "");
    in.close();
    std::string names;
    for (const auto& r : jar) {
      auto get = [&r](const char* key) {
        auto it = r.find(key);
        return it == r.end() ? std::string() : recordjar::decode::String(it->second);
      };
      const auto tmp = get("TEMPORARY"), file = get("FILE");
      if (!plainName(tmp, ".tmp") || !plainName(file, ".ykd")) continue;
      // A file saved again since then is newer than the write left undone.
      const auto from = dir + "/" + tmp, to = dir + "/" + file;
      if (!fs::exists(from, ec) ||
          (fs::exists(to, ec) && fs::last_write_time(to, ec) > fs::last_write_time(from, ec))) {
        continue;
      }
      if (!renameOver(from, to)) continue;
      names += (names.empty() ? "" : ", ") + file;
    }
    syncDirectory(dir);
    fs::remove(record, ec);
    LOG("Completed an interrupted save: {}", names.empty() ? "nothing left to do" : names);
  }
}

void RemoveStaleSaves() {
  CompleteInterruptedSaves();
  std::error_code ec;
  for (fs::directory_iterator it(Dir(), ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (!name.ends_with(".tmp")) continue;
    std::error_code removed;
    fs::remove(it->path(), removed);
    if (removed) {
      LOG("Error removing stale temporary player file: {}: {}", name, removed.message());
    } else {
      LOG("Removed stale temporary player file: {}", name);
    }
  }
}

}  // namespace players
