#include "echo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <unordered_map>

#include "dialogue.h"

namespace loadgen {
namespace {

constexpr std::string_view greeting = "Lodestar loadgen echo server\r\n";
constexpr std::string_view answer = "\033[33mOK\r\n";

int listenOn(std::uint16_t port, std::string& error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4096) != 0) {
    error = std::string("echo server: ") + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

struct EchoConn {
  std::string out;  // bytes the socket did not take yet
  bool wantOut = false;
};

}  // namespace

std::unique_ptr<EchoServer> EchoServer::Start(std::uint16_t port, int threads, std::string& error) {
  std::unique_ptr<EchoServer> s(new EchoServer);
  for (int t = 0; t < std::max(1, threads); ++t) {
    const int fd = listenOn(port, error);
    if (fd < 0) return nullptr;  // the destructor closes those already open
    s->listeners.push_back(fd);
    if (port == 0) {
      sockaddr_in a{};
      socklen_t len = sizeof a;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      port = ntohs(a.sin_port);
    }
  }
  s->port = port;
  for (int fd : s->listeners) s->threads.emplace_back([p = s.get(), fd] { p->serve(fd); });
  return s;
}

double EchoServer::CpuSeconds() {
  double total = 0;
  for (auto& t : threads) {
    clockid_t clock;
    timespec ts{};
    if (::pthread_getcpuclockid(t.native_handle(), &clock) == 0 &&
        ::clock_gettime(clock, &ts) == 0) {
      total += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    }
  }
  return total;
}

EchoServer::~EchoServer() {
  stopping = true;
  for (auto& t : threads) t.join();
  for (int fd : listeners) ::close(fd);
}

void EchoServer::serve(int listener) {
  const int epfd = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event lev{};
  lev.events = EPOLLIN;
  lev.data.fd = listener;
  ::epoll_ctl(epfd, EPOLL_CTL_ADD, listener, &lev);
  std::unordered_map<int, EchoConn> conns;

  auto close = [&](int fd) {
    ::close(fd);
    conns.erase(fd);
  };
  auto flush = [&](int fd, EchoConn& c) {
    while (!c.out.empty()) {
      const ssize_t w = ::send(fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
      if (w > 0) {
        c.out.erase(0, static_cast<std::size_t>(w));
      } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        break;
      } else {
        close(fd);
        return;
      }
    }
    const bool want = !c.out.empty();
    if (want == c.wantOut) return;
    c.wantOut = want;
    epoll_event ev{};
    ev.events = want ? EPOLLIN | EPOLLOUT : EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(epfd, EPOLL_CTL_MOD, fd, &ev);
  };

  std::array<epoll_event, 256> events;
  char buf[65536];
  while (!stopping.load()) {
    const int n = ::epoll_wait(epfd, events.data(), events.size(), 50);
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listener) {
        for (int c;
             (c = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
          epoll_event ev{};
          ev.events = EPOLLIN;
          ev.data.fd = c;
          ::epoll_ctl(epfd, EPOLL_CTL_ADD, c, &ev);
          auto& conn = conns[c];
          conn.out.append(greeting).append(prompt);
          flush(c, conn);
        }
        continue;
      }
      auto it = conns.find(fd);
      if (it == conns.end()) continue;
      if (events[i].events & EPOLLOUT) flush(fd, it->second);
      if (!conns.contains(fd) || !(events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP))) continue;
      const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
      if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
        close(fd);
        continue;
      }
      if (r < 0) continue;
      auto& conn = it->second;
      for (auto line = std::count(buf, buf + r, '\n'); line > 0; --line)
        conn.out.append(answer).append(prompt);
      flush(fd, conn);
    }
  }
  for (auto& [fd, c] : conns) ::close(fd);
  ::close(epfd);
}

}  // namespace loadgen
