// Feeds each input, split into lines, to front ends over a discarding writer,
// in a scratch data directory with a one-location world. The lengths of the
// login are lowered so that short inputs reach the game, and an account "a"
// with password "a" carrying a bag with a coin is there to log in to. When a
// front end closes, the remaining lines go to a new one. Nothing may crash,
// hang or leak: afterwards no player is in the game, no account is in use and
// the Thing count is back where it was.
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "config/settings.h"
#include "frontend/accounts.h"
#include "frontend/crypto.h"
#include "frontend/frontend.h"
#include "logging/conn.h"
#include "stats/players.h"

namespace {

class discard : public has::Writer {
 public:
  has::WriteResult Write(std::string_view data) override { return {data.size(), {}}; }
};

// The data directory and the world of this fuzzing process; the directory
// is removed when the process exits.
struct Scratch {
  Scratch() {
    spdlog::set_level(spdlog::level::off);  // every login and save logs a line
    attr::RegisterMarshalers();
    config::Server.DataDir = dir.string();
    config::Server.Greeting = "Welcome!";
    config::Login.AccountLength = 1;
    config::Login.PasswordLength = 1;
    config::Login.SaltLength = 4;
    location =
        attr::NewThing({attr::NewName("the square"), attr::NewExits(), attr::NewInventory()});
    location->Add({attr::NewStart()});
    const auto hash = frontend::AccountHash("a");
    account =
        "Account: " + hash +
        "\nPassword: " + frontend::Base64URL(frontend::PasswordDigest("salt", "a")) +
        "\nSalt: salt\n%%\nRef: ANN\nName: Ann\nAliases: ANN\nInventory: BAG\n%%\n"
        "Ref: BAG\nName: a bag\nInventory: COIN\n%%\nRef: COIN\nName: a coin\nAliases: COIN\n";
    accountFile = dir / "players" / (hash + ".ykd");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Empties the players directory and writes the account "a" again.
  void Reset() const {
    std::error_code ec;
    std::filesystem::remove_all(dir / "players", ec);
    std::filesystem::create_directories(dir / "players");
    std::ofstream(accountFile, std::ios::binary) << account;
  }

  // tmpfs where there is one: the first save of every account syncs its file.
  const std::filesystem::path dir =
      (std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path()) /
      ("lodestar-fuzz-frontend-" + std::to_string(::getpid()));
  std::shared_ptr<attr::Thing> location;
  std::string account;
  std::filesystem::path accountFile;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  scratch.Reset();
  const auto things = attr::ThingCount();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto out = std::make_shared<discard>();
  std::uint64_t sequence = 0;
  {
    auto f = std::make_unique<frontend::Frontend>(logging::NewConn(sequence), out);
    f->Parse("");
    for (std::size_t start = 0; start < input.size();) {
      auto end = input.find('\n', start);
      if (end == std::string_view::npos) end = input.size();
      // The client hands over at most 511 bytes before the line feed.
      const auto line = input.substr(start, std::min<std::size_t>(end - start, 511));
      start = end + 1;
      if (f->Parse(line)) {
        f = std::make_unique<frontend::Frontend>(logging::NewConn(++sequence), out);
        f->Parse("");
      }
    }
  }  // the last front end closes here, running QUIT when its player is in the game
  {
    auto& accounts = frontend::AccountsInUse();
    std::lock_guard lock(accounts.mu);
    if (!accounts.inUse.empty()) std::abort();
  }
  if (stats::Len() != 0 || !attr::FindInventory(scratch.location)->Contents().empty()) std::abort();
  if (attr::ThingCount() != things) std::abort();
  return 0;
}
