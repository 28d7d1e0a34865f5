#include "server/reboot_check.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <utility>

#include "attr/thing.h"
#include "check/check.h"
#include "exec/pool.h"
#include "logging/log.h"
#include "zones/zones.h"

namespace server {
namespace {

using namespace std::chrono_literals;

constexpr const char* checkVariable = "LODESTAR_REBOOT_CHECK";  // set: this process checks
constexpr auto checkBound = 60s;
constexpr std::size_t maxOutput = 1 << 20;  // bytes of errors read from the check
const std::string what = "the check of the new configuration and zones";

struct checking {
  checking(pid_t pid, int out, std::function<void(std::vector<std::string>)> done)
      : pid(pid), out(exec::Context(), out), timer(exec::Context()), done(std::move(done)) {}

  pid_t pid;
  asio::posix::stream_descriptor out;  // the check's standard output
  asio::steady_timer timer;
  bool late = false;  // the bound passed and the check was killed
  std::string text;
  std::function<void(std::vector<std::string>)> done;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) out.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// What is wrong, from how the check ended and what it wrote.
std::vector<std::string> verdict(const checking& c, int status) {
  if (c.late) return {what + " did not finish within " + std::to_string(checkBound.count()) + "s"};
  if (WIFSIGNALED(status)) {
    return {what + " ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
            ::strsignal(WTERMSIG(status)) + ")"};
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 0 || code == 2) return {};  // clean, or warnings only
  auto errors = lines(c.text);
  if (code != 1 || errors.empty()) return {what + " failed with status " + std::to_string(code)};
  errors.insert(errors.begin(), what + " found " + std::to_string(errors.size()) +
                                    (errors.size() == 1 ? " error:" : " errors:"));
  return errors;
}

void finish(const std::shared_ptr<checking>& c) {
  c->timer.cancel();
  c->out.close();
  int status = 0;
  while (::waitpid(c->pid, &status, 0) < 0 && errno == EINTR) {
  }
  c->done(verdict(*c, status));
}

// Starts the check with its standard output on `out`; its pid, or why not.
pid_t spawn(const std::string& binary, const std::vector<std::string>& args, int out,
            std::string& why) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none, reset;
  ::sigemptyset(&none);
  ::sigemptyset(&reset);
  for (const int signo : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) ::sigaddset(&reset, signo);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &reset);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string mark = std::string(checkVariable) + "=1";
  std::vector<char*> envp{mark.data()};
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int err =
      ::posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv.data(), envp.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    why = std::strerror(err);
    return -1;
  }
  return pid;
}

}  // namespace

std::optional<int> RunRebootCheck(int argc, char** argv) {
  if (!std::getenv(checkVariable)) return std::nullopt;
  logging::WriteToStderr(false);
  attr::RegisterMarshalers();
  const check::Report report = check::Run(argc > 1 ? argv[1] : "");
  for (const auto& f : report.findings) {
    if (f.severity == check::Severity::error) std::cout << check::Format(f) << '\n';
  }
  std::cout.flush();
  zones::Reset();  // cancels the timed actions loading started
  return report.Status();
}

void CheckBeforeReboot(const std::string& binary, const std::vector<std::string>& args,
                       std::function<void(std::vector<std::string>)> done) {
  auto& context = exec::Context();
  auto cannot = [&](const std::string& why) {
    asio::post(context, [done = std::move(done), why] { done({what + " could not run: " + why}); });
  };
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return cannot(std::strerror(errno));
  std::string why;
  const pid_t pid = spawn(binary, args, fds[1], why);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return cannot(why);
  }
  auto c = std::make_shared<checking>(pid, fds[0], std::move(done));
  c->timer.expires_after(checkBound);
  c->timer.async_wait([c](const std::error_code& ec) {
    if (ec) return;
    c->late = true;
    ::kill(c->pid, SIGKILL);
  });
  asio::async_read(c->out, asio::dynamic_buffer(c->text, maxOutput),
                   [c](const std::error_code& ec, std::size_t) {
                     // Anything but the end of its output: the check is stopped.
                     if (ec != asio::error::eof) ::kill(c->pid, SIGKILL);
                     finish(c);
                   });
}

}  // namespace server
