// Listen: the listeners with the real front end, run for the life of the process.
#include <memory>
#include <utility>

#include "comms/comms.h"
#include "comms/descriptors.h"
#include "comms/listener.h"
#include "comms/secure.h"
#include "config/settings.h"
#include "event/pool.h"
#include "frontend/frontend.h"

namespace comms {
namespace {

class dialogue final : public Frontend {
 public:
  dialogue(logging::Conn log, std::shared_ptr<has::Writer> output, const std::string& host)
      : fe(std::move(log), std::move(output), host) {}
  std::error_code Parse(std::string_view line) override { return fe.Parse(line); }
  void Close() override { fe.Close(); }
  bool Temporary(const std::error_code& ec) const override { return frontend::Temporary(ec); }
  std::chrono::steady_clock::time_point NotBefore() const override { return fe.NotBefore(); }

 private:
  frontend::Frontend fe;
};

}  // namespace

void Listen(std::string_view host, std::string_view port) {
  auto newDialogue = [](logging::Conn log, std::shared_ptr<has::Writer> output,
                        const std::string& host) {
    return std::unique_ptr<Frontend>(
        std::make_unique<dialogue>(std::move(log), std::move(output), host));
  };
  RaiseDescriptorLimit();
  // One count for all listeners, so a connection number names one connection.
  auto numbers = std::make_shared<std::atomic<std::uint64_t>>(0);
  const auto on = [](const std::string& p) { return !p.empty() && p != "0"; };
  // The plain listener comes last: its log line tells that all are up.
  if (on(config::Server.TLSPort)) {
    if (auto tls = TlsAccepted(newDialogue)) {
      OpenWith(host, config::Server.TLSPort, "TLS ", std::move(tls), numbers);
    }
  }
  if (on(config::Server.WebPort)) {
    OpenWith(host, config::Server.WebPort, "web ", WebAccepted(newDialogue, LODESTAR_WEB_DIR),
             numbers);
  }
  if (OpenWith(host, port, "", Plain(newDialogue), numbers) == 0) return;
  event::Run();
}

}  // namespace comms
