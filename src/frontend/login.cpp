// Login: the account question, the password question, and rebuilding the
// character from its player file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "attr/alias.h"
#include "attr/find.h"
#include "attr/nesting.h"
#include "attr/player.h"
#include "cmd/kept_saves.h"
#include "config/settings.h"
#include "frontend/accounts.h"
#include "frontend/login_throttle.h"
#include "frontend/session.h"
#include "frontend/stages.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "recordjar/recordjar.h"
#include "text/unicode.h"

namespace frontend {
namespace {

constexpr std::string_view red = "\033[31m", yellow = "\033[33m", green = "\033[32m",
                           reset = "\033[0m";
constexpr std::string_view incorrect = "Acount ID or password is incorrect.\n";

void accountDisplay(Frontend::state& f);
void accountProcess(Frontend::state& f);
void passwordDisplay(Frontend::state& f);
void passwordProcess(Frontend::state& f);

void accountDisplay(Frontend::state& f) {
  f.send(
      "Enter your account ID or just press enter to create a new account, enter QUIT to leave the "
      "server:");
  f.next = accountProcess;
}

void accountProcess(Frontend::state& f) {
  if (f.input.empty()) {
    NewAccount(f);
    return;
  }
  if (text::ToUpper(f.input) == "QUIT") {
    f.close();
    return;
  }
  f.trying = AccountHash(f.input);
  passwordDisplay(f);
}

void passwordDisplay(Frontend::state& f) {
  f.send("Enter the password for your account ID or just press enter to cancel:");
  f.hideInput(true);
  f.passwordAsked = true;
  f.next = passwordProcess;
}

}  // namespace

void NewLogin(Frontend::state& f) { accountDisplay(f); }

// The whole player file, or nullopt with the log line when it cannot be
// opened or closed. A file kept unsaved is newer than the one on disk.
std::optional<std::string> readPlayerFile(Frontend::state& f) {
  if (auto kept = cmd::Kept(f.trying)) return kept;
  const auto path = std::filesystem::path(config::Server.DataDir) / "players" / (f.trying + ".ykd");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    CONNLOG(f.log, "Error opening account: {}.ykd", f.trying);
    return std::nullopt;
  }
  std::string data;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) data.append(chunk, n);
  if (std::fclose(file) != 0) {
    CONNLOG(f.log, "Error closing account: {}.ykd", f.trying);
    return std::nullopt;
  }
  return data;
}

// The character from the records after the account record: temporary Things
// linked by their inventory fields, then one full copy of the first; nullptr,
// logged, when the Things nest deeper than Inventory.MaxDepth (the character's
// own contents stand at level 1).
std::shared_ptr<attr::Thing> assemblePlayer(Frontend::state& f, const recordjar::Jar& jar) {
  std::map<std::string, std::shared_ptr<attr::Thing>> table;
  std::vector<std::shared_ptr<attr::Thing>> order;
  for (std::size_t i = 1; i < jar.size(); ++i) {
    const auto& record = jar[i];
    auto ref = record.count("REF") ? recordjar::decode::Keyword(record.at("REF")) : std::string();
    auto t = attr::NewThing();
    t->NotUnique();
    t->Unmarshal(static_cast<int>(i), record);
    table[ref] = t;
    order.push_back(t);
  }
  // Where each Thing has been put so far. A Thing goes into one inventory
  // only, and never into itself or anything inside it: a damaged file must
  // not make a Thing that holds itself, which could never be copied. The
  // walk up from a container is bounded by the depth limit, past which the
  // file is refused anyway.
  const std::size_t maxDepth = attr::MaxDepth();
  std::map<const attr::Thing*, const attr::Thing*> holder;
  enum class fit { ok, holds, tooDeep };
  auto check = [&](const attr::Thing* outer, const attr::Thing* inner) {
    std::size_t levels = 0;  // containers above `inner`
    for (auto* t = inner; t; ++levels) {
      if (t == outer) return fit::holds;
      if (levels + 1 > maxDepth) return fit::tooDeep;
      auto h = holder.find(t);
      t = h == holder.end() ? nullptr : h->second;
    }
    return fit::ok;
  };
  auto tooDeep = [&](std::size_t record) {
    CONNLOG(f.log, "[Record {}] Inventory nested deeper than {} levels: {}.ykd", record, maxDepth,
            f.trying);
    for (auto& t : order) t->Free();
    return nullptr;
  };
  for (std::size_t i = 1; i < jar.size(); ++i) {
    const auto& container = order[i - 1];
    auto inv = attr::FindInventory(container);
    auto it = jar[i].find("INVENTORY");
    if (!inv->Found() || it == jar[i].end()) continue;
    inv->Lock();
    bool deep = false;
    for (const auto& ref : recordjar::decode::KeywordList(it->second)) {
      auto found = table.find(ref);
      if (found == table.end()) continue;  // a reference without a record is skipped
      const auto& item = found->second;
      if (item == order.front() || holder.count(item.get())) continue;
      const auto placed = check(item.get(), container.get());
      if (placed == fit::holds) continue;
      if (placed == fit::tooDeep) {
        deep = true;
        break;
      }
      holder[item.get()] = container.get();
      inv->Add(item);
      inv->Enable(item);
    }
    inv->Unlock();
    if (deep) return tooDeep(i);
  }
  // Records out of order can join chains that were each short enough.
  if (attr::Height(order.front(), maxDepth) > maxDepth) return tooDeep(1);
  auto copy = std::static_pointer_cast<attr::Thing>(order.front()->Copy());
  for (auto& t : order) t->Free();

  auto alias = attr::FindAlias(copy);
  auto aliases = alias->Aliases();
  if (std::find(aliases.begin(), aliases.end(), "PLAYER") == aliases.end()) {
    std::vector<std::string> words;
    for (auto& a : aliases) {
      if (a.rfind("#UID-", 0) != 0) words.push_back(a);
    }
    words.push_back("PLAYER");
    if (alias->Found()) copy->Remove({alias});
    copy->Add({attr::NewAlias(words)});
  }
  return copy;
}

namespace {

// The answer to a wrong password or an unknown account, counted against the
// account and the remote address; past either's cap the connection closes.
void incorrectLogin(Frontend::state& f) {
  f.send(red, incorrect, reset);
  if (f.host.empty()) return NewLogin(f);
  const auto failures = Throttle().Failed(f.trying, f.host, LoginThrottle::Clock::now());
  // One line for tools that ban addresses (fail2ban and the like).
  if (config::Server.LogClient) {
    CONNLOG(f.log, "Login failure for {}.ykd from {}", f.trying, f.host);
  }
  if (!failures.Closes()) return NewLogin(f);
  f.buf->Deliver(*f.self);
  f.close();
}

// Whether the password may be checked now: another connection's failure may
// have pushed the pause back since this one waited for it. Such a password
// is not checked and counts for nothing.
bool admitted(Frontend::state& f) {
  if (f.host.empty() || Throttle().Admit(f.trying, f.host, LoginThrottle::Clock::now())) {
    return true;
  }
  f.send(red, "Too many failed logins just now. Please wait a moment and try again.\n", reset);
  NewLogin(f);
  return false;
}

// Writes `data` to a new file at `path` and flushes it to disk; 0, else the
// errno of the step that failed.
int writeFile(const std::filesystem::path& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = config::Server.SetPermissions && ::fchmod(fd, 0660) != 0 ? errno : 0;
  while (err == 0 && !data.empty()) {
    const auto n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

// Replaces the Password of the account record, first of `jar`, by `renewed`
// and writes the player file again as it was read otherwise: a temporary
// file flushed to disk and renamed over it. A failure is logged; the next
// save writes the new form.
// REQUIRES: f.account is claimed (no save of it runs meanwhile).
void renewPassword(Frontend::state& f, recordjar::Jar& jar, std::string renewed) {
  jar.front()["PASSWORD"] = recordjar::encode::String(renewed);
  Zero(renewed);
  std::ostringstream text;
  jar.Write(text, "description");
  const auto dir = std::filesystem::path(config::Server.DataDir) / "players";
  const auto tmp = dir / (f.account + ".tmp"), file = dir / (f.account + ".ykd");
  // Should the rename be lost in a crash, the old file still logs in.
  if (auto err = writeFile(tmp, text.str()); err != 0) {
    CONNLOG(f.log, "Error renewing password: {}, {}", tmp.string(), std::strerror(err));
    return;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    CONNLOG(f.log, "Error renewing password: {}, {}", file.string(), std::strerror(errno));
    return;
  }
  CONNLOG(f.log, "Password renewed: {}.ykd", f.account);
}

// The answer to a damaged player file.
void corrupted(Frontend::state& f) {
  CONNLOG(f.log, "Account file corrupted: {}.ykd", f.trying);
  f.send(red, "Sorry, there is a problem with your account, please contact the admins.\n", reset);
  NewLogin(f);
}

void passwordProcess(Frontend::state& f) {
  f.hideInput(false);
  f.passwordAsked = false;
  if (f.input.empty()) {
    f.send(yellow, "Login cancelled.\n", reset);
    NewLogin(f);
    return;
  }
  if (!admitted(f)) return;
  auto data = readPlayerFile(f);
  if (!data) return incorrectLogin(f);
  std::istringstream in(*data);
  auto jar = recordjar::Read(in, "description");
  Zero(*data);
  if (jar.size() < 2) return corrupted(f);
  const auto& accountRecord = jar.front();
  auto field = [&](const char* name) {
    auto it = accountRecord.find(name);
    return it == accountRecord.end() ? std::string() : it->second;
  };
  const auto salt = recordjar::decode::Bytes(field("SALT"));
  const auto stored = recordjar::decode::String(field("PASSWORD"));
  if (!PasswordMatches(stored, salt, f.input)) {
    CONNLOG(f.log, "Password invalid for: {}.ykd", f.trying);
    return incorrectLogin(f);
  }
  if (!f.host.empty()) Throttle().Succeeded(f.trying);
  auto character = assemblePlayer(f, jar);
  if (!character) return corrupted(f);
  {
    auto& a = AccountsInUse();
    std::lock_guard lock(a.mu);
    if (a.inUse.count(f.trying)) {
      // A takeover moves the character already in play: the one read here
      // is not needed whatever the answer.
      character->Free();
      if (config::Login.Takeover) return OfferTakeover(f);
      CONNLOG(f.log, "Account already logged in: {}.ykd", f.trying);
      f.send(red,
             "Acount is already logged in. If your connection to the server was unceramoniously "
             "terminated you may "
             "need to wait a while for the account to automatically logout.\n",
             reset);
      NewLogin(f);
      return;
    }
    f.account = f.trying;
    a.inUse.insert(f.account);
    OpenSession(f, a);
  }
  if (Outdated(stored)) renewPassword(f, jar, StoredPassword(salt, f.input));
  becomePlayer(f, accountRecord, std::move(character));
  f.send(green, "Welcome back ", attr::FindName(f.player)->GetName("Someone"), "!", reset);
  Welcomed(f, accountRecord);
  CONNLOG(f.log, "Account login: {}.ykd", f.account);
  NewMenu(f);
}

}  // namespace

bool claimAccount(Frontend::state& f, const std::string& hash) {
  auto& a = AccountsInUse();
  std::lock_guard lock(a.mu);
  if (!a.inUse.insert(hash).second) return false;
  f.account = hash;
  OpenSession(f, a);
  return true;
}

void becomePlayer(Frontend::state& f, const recordjar::Record& account,
                  std::shared_ptr<attr::Thing> character) {
  auto player = attr::NewPlayer(f.output);
  player->GetAccount().Unmarshal(account);
  f.player = std::move(character);
  f.player->Add({player});
}

}  // namespace frontend
