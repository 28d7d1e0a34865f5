// Listen and TakeBack: the listeners and the connections with the real front end.
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "comms/admission.h"
#include "comms/comms.h"
#include "comms/descriptors.h"
#include "comms/listener.h"
#include "comms/mssp.h"
#include "comms/secure.h"
#include "config/settings.h"
#include "exec/pool.h"
#include "frontend/frontend.h"
#include "logging/log.h"

namespace comms {
namespace {

class dialogue final : public Frontend {
 public:
  dialogue(logging::Conn log, std::shared_ptr<has::Writer> output, const std::string& host)
      : fe(std::move(log), std::move(output), host) {}
  dialogue(logging::Conn log, std::shared_ptr<has::Writer> output, const std::string& host,
           const recordjar::Record& resume)
      : fe(std::move(log), std::move(output), host, resume) {}
  std::error_code Parse(std::string_view line) override { return fe.Parse(line); }
  void Close() override { fe.Close(); }
  bool Temporary(const std::error_code& ec) const override { return frontend::Temporary(ec); }
  std::chrono::steady_clock::time_point NotBefore() const override { return fe.NotBefore(); }
  std::string Shutdown() override { return fe.Shutdown(); }
  recordjar::Record HandOver() override { return fe.HandOver(); }

 private:
  frontend::Frontend fe;
};

std::unique_ptr<Frontend> newDialogue(logging::Conn log, std::shared_ptr<has::Writer> output,
                                      const std::string& host) {
  return std::make_unique<dialogue>(std::move(log), std::move(output), host);
}

// The client page's directory: installed, beside the binary's own directory
// (/usr/bin/lodestar: /usr/share/lodestar/web), else the build tree's.
std::string webDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto binary = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return LODESTAR_WEB_DIR;
  const auto installed = (binary.parent_path() / LODESTAR_WEB_INSTALLED).lexically_normal();
  return fs::is_directory(installed, ec) ? installed.string() : LODESTAR_WEB_DIR;
}

// Sets up the TLS and web listeners that are switched on, counting from
// `next`, and returns the count for the plain listener, which comes last:
// its log line tells that all are up.
Numbers openSecure(std::string_view host, std::uint64_t next) {
  // One count for all listeners, so a connection number names one connection.
  auto numbers = std::make_shared<std::atomic<std::uint64_t>>(next);
  if (!config::Server.TLSPort.Off()) {
    if (auto tls = TlsAccepted(newDialogue)) {
      if (const auto port =
              OpenWith(host, config::Server.TLSPort.Text(), "TLS ", std::move(tls), numbers)) {
        AdvertiseTls(port);
      }
    }
  }
  if (!config::Server.WebPort.Off()) {
    OpenWith(host, config::Server.WebPort.Text(), "web ", WebAccepted(newDialogue, webDir()),
             numbers);
  }
  return numbers;
}

}  // namespace

bool Listen(std::string_view host, std::string_view port) {
  RaiseDescriptorLimit();
  return OpenWith(host, port, "", Plain(newDialogue), openSecure(host, 0)) != 0;
}

bool ListenOn(std::string_view host, const Listening& listener) {
  RaiseDescriptorLimit();
  return Adopt(listener.descriptor, Plain(newDialogue), openSecure(host, listener.next)) != 0;
}

void TakeBack(const std::vector<Handed>& connections) {
  for (const auto& h : connections) {
    Socket socket(asio::make_strand(exec::NextContext()));
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    std::error_code ec;
    if (::getsockname(h.descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ec = std::error_code(errno, std::system_category());
    } else {
      socket.assign(address.ss_family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(),
                    h.descriptor, ec);
    }
    if (ec) {
      LOG("[{}] connection not taken over: {}", h.sequence, ec.message());
      ::close(h.descriptor);
      continue;
    }
    auto resume = [r = h.resume](logging::Conn log, std::shared_ptr<has::Writer> output,
                                 const std::string& host) {
      return std::unique_ptr<Frontend>(
          std::make_unique<dialogue>(std::move(log), std::move(output), host, r));
    };
    Adopt(NewTcp(std::move(socket)), h.sequence, resume, h.input);
  }
}

}  // namespace comms
