// Listen: the listener with the real front end, run for the life of the process.
#include <memory>
#include <utility>

#include "comms/comms.h"
#include "comms/descriptors.h"
#include "comms/listener.h"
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
  if (Open(host, port, newDialogue) == 0) return;
  event::Run();
}

}  // namespace comms
