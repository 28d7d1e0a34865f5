// Topics (field "topics"): what a person answers when asked about each
// topic, and under ANYTHING the answer to anything else and to TALK TO, such
// as `REEF→"The reef? Lodestone, all of it."` and `: ANYTHING→Tobias shrugs.`.
//
// Thread safety: topics never change after construction; reading needs no lock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/responses.h"

namespace attr {

class Topics final : public Attribute, public has::Topics {
 public:
  // `answers` by upper-case topic, the default under "ANYTHING"; `null` marks the prototype.
  explicit Topics(std::map<std::string, std::string, std::less<>> answers, bool null = false);
  Topics(const Topics&) = delete;
  Topics& operator=(const Topics&) = delete;

  std::optional<std::string> About(std::string_view topic) const override;
  std::string Greeting() const override;
  std::vector<std::string> Subjects() const override;

  std::shared_ptr<has::Attribute> Copy() const override;
  std::vector<std::string> Dump() const override;
  has::Field Marshal() const override;
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view raw) const override;

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  std::map<std::string, std::string, std::less<>> answers;
};

namespace null {
std::shared_ptr<has::Topics> Topics();
}  // namespace null

}  // namespace attr
