// How many of something may be under way at once (handshakes, metrics
// requests): in all, and from one remote address, so that one address cannot
// hold every place. Each is counted while its Ticket lives; refusals are
// tallied for a log line at most once a second.
//
// Thread safety: every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "comms/tally.h"

namespace comms {

class Quota final : public std::enable_shared_from_this<Quota> {
 public:
  // One place held; given back when the ticket goes. Keeps its quota alive.
  class Ticket {
   public:
    Ticket(Ticket&& other) noexcept = default;
    Ticket& operator=(Ticket&& other) noexcept;  // gives back the place held before
    ~Ticket();

   private:
    friend class Quota;
    Ticket(std::shared_ptr<Quota> q, std::string a) : quota(std::move(q)), address(std::move(a)) {}
    std::shared_ptr<Quota> quota;  // empty once moved from
    std::string address;
  };

  struct Taken {
    std::optional<Ticket> ticket;  // none: refused
    bool fromOne = false;          // refused for the address's own limit, not the total
    // Refusals to log now (see Tally): with a refusal, this one and those
    // not logged before it; with a ticket, those not logged yet.
    std::int64_t report = 0;
  };

  // At most `max` at once, and `perAddress` from one address (0: only the
  // total bounds it).
  static std::shared_ptr<Quota> New(std::int64_t max, std::int64_t perAddress);

  // A place for one more from `address` at `now`, or a refusal.
  Taken Take(const std::string& address, Tally::Clock::time_point now);

  std::int64_t Max() const { return max; }
  std::int64_t PerAddress() const { return perAddress; }

 private:
  Quota(std::int64_t max, std::int64_t perAddress) : max(max), perAddress(perAddress) {}
  void release(const std::string& address);

  const std::int64_t max, perAddress;
  std::mutex mu;
  std::int64_t held = 0;                                  // GUARDED_BY(mu)
  std::unordered_map<std::string, std::int64_t> holders;  // GUARDED_BY(mu); no zero entries
  Tally refusals;                                         // GUARDED_BY(mu)
};

}  // namespace comms
