#include "comms/admission.h"

#include <asio/co_spawn.hpp>
#include <exception>
#include <utility>

#include "comms/client.h"
#include "comms/roster.h"
#include "comms/slot.h"

namespace comms {

void Serve(std::unique_ptr<Transport> transport, std::uint64_t sequence,
           const NewFrontend& newFrontend) {
  Adopt(std::move(transport), sequence, newFrontend, {});
}

void Adopt(std::unique_ptr<Transport> transport, std::uint64_t sequence,
           const NewFrontend& newFrontend, std::string_view input) {
  auto c = std::make_shared<Client>(std::move(transport), sequence, input);
  enroll(c, c->Which());
  auto slot = std::make_shared<Slot>();
  if (const auto refused = slot->Take(c->Host())) {
    c->Refuse(*refused);
  } else {
    c->Attach(newFrontend(c->Log(), c, c->Host()));
  }
  asio::co_spawn(c->Where(), c->Run(c), [c, slot](const std::exception_ptr& fault) {
    slot->Release();
    withdraw(c.get(), c->Which());
    if (fault) std::rethrow_exception(fault);  // only with Debug.Panic
  });
}

}  // namespace comms
