#include "attr/states.h"

#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"

namespace attr {

States::States(std::map<std::string, std::string, std::less<>> descriptions, bool null)
    : Attribute(Bits({has::Set::States, has::Set::Description}), null),
      descriptions(std::move(descriptions)) {}

void States::Become(std::string_view state) {
  current = descriptions.contains(state) ? std::string(state) : std::string();
}

std::vector<std::string> States::Names() const {
  std::vector<std::string> names;
  for (const auto& [n, d] : descriptions) names.push_back(n);
  return names;
}

std::string States::GetDescription() const {
  const auto it = descriptions.find(current);
  return it == descriptions.end() ? std::string() : it->second;
}

std::shared_ptr<has::Attribute> States::Copy() const {
  return std::make_shared<States>(descriptions, !Found());
}

std::vector<std::string> States::Dump() const {
  return {DumpFmt("{} {} states, now: {}", Ident(this, "*attr.States"), descriptions.size(),
                  text::Quote(current))};
}

has::Field States::Marshal() const {
  return {"states", recordjar::encode::KeyedStringList({descriptions.begin(), descriptions.end()})};
}

std::shared_ptr<has::Attribute> States::Unmarshal(std::string_view raw) const {
  std::map<std::string, std::string, std::less<>> d;
  for (auto& [state, text] : recordjar::decode::KeyedStringList(raw)) {
    if (!text.empty()) d.emplace(state, std::move(text));
  }
  return std::make_shared<States>(std::move(d));
}

void* States::OfferSet(has::Set set) noexcept {
  if (set == has::Set::States) return static_cast<has::States*>(this);
  return static_cast<has::Description*>(this);
}

std::shared_ptr<has::States> null::States() {
  static const auto n =
      std::make_shared<attr::States>(std::map<std::string, std::string, std::less<>>{}, true);
  return n;
}

}  // namespace attr
