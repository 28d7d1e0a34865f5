#include "cmd/player_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "attr/find.h"
#include "attr/thing.h"
#include "cmd/hooks.h"
#include "cmd/internal/text.h"
#include "cmd/kept_saves.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "zones/zones.h"

namespace cmd {
namespace {

namespace fs = std::filesystem;

// A joint write's intent record ends with this; its temporary name adds ".tmp".
constexpr std::string_view intentExt = ".joint";

recordjar::Record marshal(const std::shared_ptr<has::Thing>& thing) {
  if (auto* t = dynamic_cast<attr::Thing*>(thing.get())) return t->Marshal();
  return {{"ref", thing->UID()}};
}

// Appends `thing`'s record and those of its collectable contents.
void collect(recordjar::Jar& jar, const std::shared_ptr<has::Thing>& thing) {
  jar.push_back(marshal(thing));
  for (const auto& item : attr::FindInventory(thing)->Contents()) {
    if (item->Collectable()) collect(jar, item);
  }
}

// Makes every inventory field name only Things that have a record here.
void fixInventory(recordjar::Jar& jar) {
  std::set<std::string> refs;
  for (const auto& r : jar) {
    if (auto it = r.find("ref"); it != r.end()) refs.insert(recordjar::decode::Keyword(it->second));
  }
  for (auto& r : jar) {
    auto it = r.find("inventory");
    if (it == r.end()) continue;
    std::vector<std::string> kept;
    for (auto& ref : recordjar::decode::KeywordList(it->second)) {
      if (refs.count(ref)) kept.push_back(std::move(ref));
    }
    it->second = recordjar::encode::KeywordList(kept);
  }
}

std::string errorText(int err) { return std::strerror(err); }

std::string playersDir() { return (fs::path(config::Server.DataDir) / "players").string(); }

// Flushes the directory holding a renamed file, so the rename survives a crash.
void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  bool written = internal::WriteAll(fd, text) && ::fsync(fd) == 0;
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

std::optional<PlayerFile> Compose(const std::shared_ptr<has::Thing>& actor,
                                  const has::Inventory* where) {
  auto player = attr::FindPlayer(actor);
  if (!player->Found()) return std::nullopt;
  recordjar::Jar jar;
  jar.push_back(player->GetAccount().Marshal());
  // Where the character stands and a colour setting that is not the default
  // go with the account; a file without them reads as a start and colours.
  if (const auto place = zones::PlaceRef(where); config::Login.Resume && !place.empty()) {
    jar.front()["location"] = recordjar::encode::String(place);
  }
  if (!player->Colour()) jar.front()["colour"] = "OFF";
  collect(jar, actor);
  fixInventory(jar);
  std::ostringstream text;
  jar.Write(text, "description");
  return PlayerFile{recordjar::decode::String(jar.front()["account"]),
                    attr::FindName(actor)->GetName("Someone"), std::move(text).str()};
}

bool internal::writeFile(const PlayerFile& file) {
  const auto dir = playersDir();
  const auto tmp = dir + "/" + file.account + ".tmp";
  const bool saved =
      writeTemporary(tmp, file.text) && renameOver(tmp, dir + "/" + file.account + ".ykd");
  if (saved) {
    syncDirectory(dir);
    LOG("Player saved: {}.ykd", file.account);
  }
  internal::reportSave(saved);
  return saved;
}

bool Write(const PlayerFile& file) {
  return internal::superseding({file.account}, [&] { return internal::writeFile(file); });
}

bool WriteTogether(const std::vector<PlayerFile>& files) {
  std::vector<std::string> accounts;
  for (const auto& f : files) accounts.push_back(f.account);
  return internal::superseding(accounts, [&] {
    const auto dir = playersDir();
    const auto joint = jointName();
    recordjar::Jar intent;
    std::vector<std::string> written;
    auto undo = [&] {
      for (const auto& tmp : written) ::unlink(tmp.c_str());
      for (std::size_t i = 0; i < files.size(); ++i) internal::reportSave(false);
      return false;
    };
    for (const auto& f : files) {
      const auto tmp = f.account + "." + joint + ".tmp";
      if (!writeTemporary(dir + "/" + tmp, f.text)) return undo();
      written.push_back(dir + "/" + tmp);
      intent.push_back({{"temporary", recordjar::encode::String(tmp)},
                        {"file", recordjar::encode::String(f.account + ".ykd")}});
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
          renameOver(dir + "/" + f.account + "." + joint + ".tmp", dir + "/" + f.account + ".ykd");
      if (saved) LOG("Player saved: {}.ykd", f.account);
      internal::reportSave(saved);
      all = all && saved;
    }
    syncDirectory(dir);
    // A rename that failed is left to the next start, which completes it.
    if (all) ::unlink(record.c_str());
    return true;
  });
}

void CompleteInterruptedSaves() {
  const auto dir = playersDir();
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

}  // namespace cmd
