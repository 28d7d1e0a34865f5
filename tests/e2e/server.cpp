#include "tests/e2e/server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::filesystem::path binary() {
  const char* dir = std::getenv("LODESTAR_BINARY_DIR");
  return std::filesystem::path(dir ? dir : "build/debug") / "src/server/lodestar";
}

// A loopback port that was free a moment ago: bound with port 0 and closed.
std::uint16_t freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

Server::Server(std::string_view settings, std::string_view zone) {
  dir.Write("zones/test.ykd", zone);
  std::filesystem::create_directories(dir.path / "players");
  // Another process may take the port between our look and the server's bind.
  for (int attempt = 0; attempt < 5 && !Running(); ++attempt) {
    if (start(settings)) return;
  }
  ADD_FAILURE() << "lodestar did not start; its log:\n" << Log();
}

bool Server::start(std::string_view settings) {
  port = freePort();
  std::ostringstream config;
  config << "Server.Port: " << port << "\nStats.Rate: 0s\n" << settings << "\nWelcome!\n";
  const auto file = dir.Write("config.ykd", config.str());
  const auto log = dir.path / "lodestar.log";
  const auto program = binary();

  pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    if (Log().find("Accepting connections on:") != std::string::npos) return true;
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

std::unique_ptr<Terminal> NewPlayer(const Server& server, std::string_view account,
                                    std::string_view name, int receiveBuffer) {
  auto t = server.Connect(receiveBuffer);
  const std::string password = "password0001";
  const struct {
    std::string send, answer;
  } steps[] = {
      {"", "create a new account"},
      {"\n", "new account ID"},
      {std::string(account) + "\n", "Enter a password"},
      {password + "\n", "password again"},
      {password + "\n", "name for your character"},
      {std::string(name) + "\n", "male or female?"},
      {"f\n", "Select an option:"},
      {"1\n", "You can see"},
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

}  // namespace e2e
