#include "tests/e2e/server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontend/crypto.h"
#include "text/text.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::filesystem::path binary() {
  const char* dir = std::getenv("LODESTAR_BINARY_DIR");
  return std::filesystem::path(dir ? dir : "build/debug") / "src/server/lodestar";
}

}  // namespace

void MakeCertificate(const std::filesystem::path& dir) {
  const auto command = "scripts/tls-cert " + (dir / "tls-cert.pem").string() + " " +
                       (dir / "tls-key.pem").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

Server::Server(std::string_view settings, std::string_view zone, int maxFiles,
               const std::function<void(const std::filesystem::path&)>& prepare) {
  dir.Write("zones/test.ykd", zone);
  // The shipped help texts (the tests run from the repository root).
  if (std::filesystem::exists("data/help.ykd"))
    std::filesystem::copy_file("data/help.ykd", dir.path / "help.ykd");
  if (prepare) prepare(dir.path);
  std::filesystem::create_directories(dir.path / "players");
  // Another process may take the port between our look and the server's bind.
  for (int attempt = 0; attempt < 5 && !Running(); ++attempt) {
    if (start(settings, maxFiles)) return;
  }
  ADD_FAILURE() << "lodestar did not start; its log:\n" << Log();
}

bool Server::start(std::string_view settings, int maxFiles) {
  port = comms::testing::FreePort();
  this->settings = settings;
  this->maxFiles = maxFiles;
  return launch(false);
}

bool Server::launch(bool append) {
  constexpr std::string_view accepting = "Accepting connections on:";
  auto count = [this, accepting] {
    const auto log = Log();
    int n = 0;
    for (auto at = log.find(accepting); at != std::string::npos; at = log.find(accepting, at + 1))
      ++n;
    return n;
  };
  const int before = append ? count() : 0;
  std::ostringstream config;
  config << "Server.Port: " << port << "\nStats.Rate: 0s\n" << settings << "\nWelcome!\n";
  const auto file = dir.Write("config.ykd", config.str());
  const auto log = dir.path / "lodestar.log";
  const auto program = binary();

  pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0600);
    ::dup2(fd, STDERR_FILENO);
    if (maxFiles > 0) {
      const rlimit limit{static_cast<rlim_t>(maxFiles), static_cast<rlim_t>(maxFiles)};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    if (count() > before) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(10ms);
  }
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid = -1;
  return false;
}

void Server::Signal(int signo) const {
  if (pid > 0) ::kill(pid, signo);
}

bool Server::Ended() {
  if (pid <= 0) return true;
  if (::waitpid(pid, nullptr, WNOHANG) != pid) return false;
  pid = -1;
  return true;
}

int Server::Exited(std::chrono::milliseconds within) {
  if (pid <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + within;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Server::Restart() {
  if (launch(true)) return true;
  ADD_FAILURE() << "lodestar did not start again; its log:\n" << Log();
  return false;
}

Server::~Server() {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

std::unique_ptr<Terminal> Server::Connect(int receiveBuffer) const {
  return std::make_unique<Terminal>(port, receiveBuffer);
}

std::string Server::Log() const {
  std::ifstream in(dir.path / "lodestar.log", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool Server::Logged(std::string_view text, std::chrono::milliseconds within) const {
  const auto end = std::chrono::steady_clock::now() + within;
  while (Log().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::filesystem::path Server::PlayerFile(std::string_view account) const {
  return dir.path / "players" / (frontend::AccountHash(account) + ".ykd");
}

recordjar::Jar Server::PlayerRecords(std::string_view account) const {
  std::ifstream in(PlayerFile(account), std::ios::binary);
  return recordjar::Read(in, "description");
}

bool Server::Logged(std::string_view text, int times, std::chrono::milliseconds within) const {
  const auto end = std::chrono::steady_clock::now() + within;
  for (;;) {
    const auto log = Log();
    int found = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    if (found >= times) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

std::string Screen(std::string_view text) { return text::Fold(text, 80); }

namespace {

std::string joined(std::initializer_list<std::string_view> messages, bool firstOnItsLine) {
  std::string out;
  bool first = true;
  for (const auto m : messages) {
    if (!first || !firstOnItsLine) out += '\n';
    out += m;
    first = false;
  }
  if (!out.empty() && out[0] != '\033') out.insert(0, "\033[0m");
  if (messages.size() > 0) out += '\n';
  return Screen(out + std::string(prompt));
}

}  // namespace

std::string Reply(std::initializer_list<std::string_view> messages) {
  return joined(messages, true);
}

std::string Seen(std::initializer_list<std::string_view> messages) {
  return joined(messages, false);
}

std::string Answer(Terminal& t, std::string_view line, int prompts) {
  t.Send(std::string(line) + "\n");
  const auto end = std::chrono::steady_clock::now() + 5s;
  std::string got;
  for (int found = 0; found < prompts;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    const bool more = left.count() > 0 && t.ReadUntil(prompt, left);
    got += t.Take();
    if (!more) break;
    found = 0;
    for (auto at = got.find(prompt); at != std::string::npos; at = got.find(prompt, at + 1)) {
      ++found;
    }
  }
  return got;
}

std::unique_ptr<Terminal> Greeted(const Server& server, int receiveBuffer) {
  return Greeted([&] { return server.Connect(receiveBuffer); });
}

std::unique_ptr<Terminal> Greeted(const Dial& dial) {
  // A slot given back a moment ago may still be on its way to the pool.
  const auto end = std::chrono::steady_clock::now() + 2s;
  for (;;) {
    auto t = dial();
    if (t->ReadUntil(greeting, 5s)) {
      t->Take();
      return t;
    }
    const bool busy = t->Received().find("Server too busy.") != std::string::npos;
    if (!busy || std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "no greeting; got " << testing::PrintToString(t->Received());
      return nullptr;
    }
    std::this_thread::sleep_for(20ms);
  }
}

std::unique_ptr<Terminal> LogIn(const Server& server, std::string_view account,
                                std::string_view password) {
  auto t = Greeted(server);
  if (!t) return nullptr;
  Answer(*t, account);
  const auto welcome = Answer(*t, password);
  if (welcome.find("Select an option:") == std::string::npos) {
    ADD_FAILURE() << "no menu after logging in to " << account << "; got "
                  << testing::PrintToString(welcome);
    return nullptr;
  }
  return t;
}

std::unique_ptr<Terminal> NewPlayer(const Server& server, std::string_view account,
                                    std::string_view name, int receiveBuffer) {
  return NewPlayer([&] { return server.Connect(receiveBuffer); }, account, name);
}

std::unique_ptr<Terminal> NewPlayer(const Dial& dial, std::string_view account,
                                    std::string_view name) {
  auto t = Greeted(dial);
  if (!t) return nullptr;
  const std::string password(playerPassword);
  const struct {
    std::string send, answer;
  } steps[] = {
      {"\n", "new account ID"},
      {std::string(account) + "\n", "Enter a password"},
      {password + "\n", "password again"},
      {password + "\n", "name for your character"},
      {std::string(name) + "\n", "male or female?"},
      {"f\n", "Select an option:"},
      {"1\n", "exit"},
  };
  for (const auto& s : steps) {
    if (!t->Send(s.send) || !t->ReadUntil(s.answer, 5s) || !t->ReadUntil("\033[35m>", 5s)) {
      ADD_FAILURE() << "no " << testing::PrintToString(s.answer) << " after "
                    << testing::PrintToString(s.send) << "; got "
                    << testing::PrintToString(t->Received());
      return nullptr;
    }
    t->Take();
  }
  return t;
}

Players AliceAndBob(const Server& server) {
  Players p{NewPlayer(server, "account0001", "Alice"), nullptr};
  if (!p.alice) return p;
  p.bob = NewPlayer(server, "account0002", "Bob");
  if (p.bob) {
    p.alice->ReadUntil("spluttering.", 5s);
    EXPECT_EQ(p.alice->Take(),
              Seen({"\033[32mThere is a cloud of smoke from which Bob emerges coughing and "
                    "spluttering."}));
  }
  return p;
}

}  // namespace e2e
