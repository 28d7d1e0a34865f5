#include "server/reboot.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "comms/comms.h"
#include "config/settings.h"
#include "logging/log.h"
#include "players/kept.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "recordjar/recordjar.h"
#include "server/reboot_check.h"
#include "server/shutdown.h"
#include "stats/players.h"
#include "text/palette.h"
#include "text/text.h"

namespace server {
namespace {

using namespace std::chrono_literals;

constexpr const char* handOverVariable = "LODESTAR_HANDOVER";  // names the hand-over file
constexpr auto bound = 10s;             // for every connection to be handed over
constexpr std::size_t toldAtMost = 20;  // lines of a refusal the operator is shown; the log has all

struct commandLine {
  std::string binary;  // what /proc/self/exe named at start-up
  std::vector<std::string> args;
};
commandLine& started() {
  static commandLine c;  // written once, first thing in main
  return c;
}

std::string errorText(int err) { return std::strerror(err); }

std::string field(const recordjar::Record& r, const char* name) {
  auto it = r.find(name);
  return it == r.end() ? std::string() : recordjar::decode::String(it->second);
}

std::filesystem::path handOverFile() {
  return std::filesystem::path(config::Server.DataDir) / "handover.ykd";
}

// Writes the listener and the connections; empty, or why it could not.
std::string writeHandOver(const std::filesystem::path& path, const comms::Listening& listener,
                          const std::vector<comms::Handed>& handed) {
  recordjar::Jar jar;
  jar.push_back(
      {{"LISTENER", std::to_string(listener.descriptor)}, {"NEXT", std::to_string(listener.next)}});
  for (const auto& h : handed) {
    auto r = h.resume;
    r["DESCRIPTOR"] = std::to_string(h.descriptor);
    r["SEQUENCE"] = std::to_string(h.sequence);
    if (!h.input.empty()) r["INPUT"] = text::Hex(h.input);
    jar.push_back(std::move(r));
  }
  std::ostringstream text;
  jar.Write(text, "");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errorText(errno);
  const auto data = text.str();
  std::string_view rest = data;
  while (!rest.empty()) {
    const auto n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      return errorText(err);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return errorText(errno);
  return {};
}

// Every descriptor above standard error closes at the exec but those in `keep`.
void inheritOnly(const std::set<int>& keep) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  const int own = ::dirfd(dir);
  while (auto* entry = ::readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    if (fd <= STDERR_FILENO || fd == own) continue;
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0) continue;
    ::fcntl(fd, F_SETFD, keep.count(fd) ? flags & ~FD_CLOEXEC : flags | FD_CLOEXEC);
  }
  ::closedir(dir);
}

// The exec of the binary with the listener and `handed` inherited; returns
// only when it fails, with why.
std::string execBinary(const comms::Listening& listener, const std::vector<comms::Handed>& handed) {
  const auto path = handOverFile();
  if (auto err = writeHandOver(path, listener, handed); !err.empty()) {
    return "cannot write " + path.string() + ": " + err;
  }
  std::set<int> keep{listener.descriptor};
  for (const auto& h : handed) keep.insert(h.descriptor);
  inheritOnly(keep);
  ::setenv(handOverVariable, path.c_str(), 1);
  const auto& c = started();
  std::vector<char*> argv;
  for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  LOG("Reboot: handing {} connections to {}", handed.size(), c.binary);
  spdlog::default_logger_raw()->flush();
  // Signals sent from here on wait, blocked and pending, for the new process.
  auto held = HoldSignals();
  ::execv(c.binary.c_str(), argv.data());
  const int err = errno;
  ::unsetenv(handOverVariable);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::set<int> none;
  inheritOnly(none);
  return "cannot run " + c.binary + ": " + errorText(err);
}

// The exec failed: the connections come back into this process, the
// operator told why.
void goOn(const std::string& why, const std::string& account, std::vector<comms::Handed> handed) {
  LOG("Reboot failed: {}", why);
  for (auto& h : handed) {
    const bool asked = !account.empty() && field(h.resume, "ACCOUNT") == account;
    h.resume["NOTICE"] = recordjar::encode::String(
        asked ? "The reboot failed: " + why : "The reboot failed: the world goes on as it was.");
  }
  comms::ResumeAccepting();
  comms::TakeBack(handed);
  EndReboot();
}

// Every connection handed over, or `bound` passed: the exec.
void handedOver(bool all, const std::string& account) {
  if (!all) {
    std::string names;
    for (const auto& n : stats::List()) names += (names.empty() ? "" : ", ") + n;
    LOG("Reboot: {} connections not handed over within {}s; not saved: {}", comms::Connections(),
        bound.count(), names.empty() ? "nobody" : names);
  }
  auto handed = comms::TakeHandedOver();
  const auto why = execBinary(comms::Listener(), handed);
  goOn(why, account, std::move(handed));
}

void reboot(std::string account, std::string reason) {
  LOG("Rebooting: {}", reason.empty() ? "SIGHUP" : reason);
  comms::Broadcast(reason.empty()
                       ? fmt::format("{}\nThe world is rebooting. Please wait.\n", text::yellow)
                       : fmt::format("{}\nThe world is rebooting: {}\n", text::yellow, reason));
  comms::StopAccepting();
  comms::HandOverAll();
  // A connection accepted as accepting stopped is handed over as well.
  AwaitNoConnections(bound, comms::HandOverAll,
                     [account = std::move(account)](bool all) { handedOver(all, account); });
}

}  // namespace

void RememberCommandLine(int argc, char** argv) {
  auto& c = started();
  std::error_code ec;
  c.binary = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) c.binary = argc > 0 ? argv[0] : "";
  c.args.assign(argv, argv + argc);
}

std::optional<std::string> Reboot(std::string account, std::string reason, Refused refused) {
  const auto& c = started();
  if (c.binary.empty() || ::access(c.binary.c_str(), X_OK) != 0) {
    return "cannot run " + c.binary + ": " + errorText(c.binary.empty() ? ENOENT : errno);
  }
  if (comms::Listener().descriptor < 0) return "there is no listener to hand over";
  // A file kept unsaved lives in this process's memory only.
  if (const auto unsaved = players::Unsaved(); !unsaved.empty()) {
    std::string names;
    for (const auto& n : unsaved) names += (names.empty() ? "" : ", ") + n;
    return "characters not saved yet: " + names;
  }
  if (!BeginReboot()) return "a shutdown or reboot is under way";
  LOG("Reboot: checking the configuration and the zones");
  CheckBeforeReboot(c.binary, c.args,
                    [account = std::move(account), reason = std::move(reason),
                     refused = std::move(refused)](std::vector<std::string> wrong) mutable {
                      if (wrong.empty()) {
                        reboot(std::move(account), std::move(reason));
                        return;
                      }
                      for (const auto& line : wrong) LOG("Reboot refused: {}", line);
                      if (wrong.size() > toldAtMost) {
                        const auto more = wrong.size() - toldAtMost;
                        wrong.resize(toldAtMost);
                        wrong.push_back("... and " + std::to_string(more) + " more in the log");
                      }
                      if (refused) refused(wrong);
                      EndReboot();
                    });
  return std::nullopt;
}

bool TakeBack() {
  const char* named = std::getenv(handOverVariable);
  if (!named) return false;
  const std::filesystem::path path = named;
  ::unsetenv(handOverVariable);
  std::ifstream in(path, std::ios::binary);
  auto jar = recordjar::Read(in, "");
  in.close();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (jar.empty()) {
    LOG("Reboot: hand-over file {} is empty or missing", path.string());
    return false;
  }
  auto descriptor = [](const recordjar::Record& r, const char* name) {
    const int fd = static_cast<int>(recordjar::decode::Integer(field(r, name)));
    struct stat st {};
    if (fd <= STDERR_FILENO || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
  };
  comms::Listening listener{
      descriptor(jar.front(), "LISTENER"),
      static_cast<std::uint64_t>(recordjar::decode::Integer(field(jar.front(), "NEXT")))};
  std::vector<comms::Handed> handed;
  for (std::size_t i = 1; i < jar.size(); ++i) {
    auto r = jar[i];
    comms::Handed h{descriptor(r, "DESCRIPTOR"),
                    static_cast<std::uint64_t>(recordjar::decode::Integer(field(r, "SEQUENCE"))),
                    text::FromHex(field(r, "INPUT")),
                    {}};
    for (const char* name : {"DESCRIPTOR", "SEQUENCE", "INPUT"}) r.erase(name);
    h.resume = std::move(r);
    if (h.descriptor < 0) {
      LOG("Reboot: connection {} was not inherited", h.sequence);
      continue;
    }
    handed.push_back(std::move(h));
  }
  if (listener.descriptor < 0 || !comms::ListenOn(config::Server.Host, listener)) {
    LOG("Reboot: the listener was not inherited; closing {} connections", handed.size());
    for (const auto& h : handed) ::close(h.descriptor);
    return false;
  }
  LOG("Reboot: taking back {} connections", handed.size());
  comms::TakeBack(handed);
  return true;
}

}  // namespace server
