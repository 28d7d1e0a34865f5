#include "attr/topics.h"

#include "attr/thing.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/unicode.h"

namespace attr {
namespace {
constexpr std::string_view anything = "ANYTHING";
}  // namespace

Topics::Topics(std::map<std::string, std::string, std::less<>> answers, bool null)
    : Attribute(Bit(has::Set::Topics), null), answers(std::move(answers)) {}

std::optional<std::string> Topics::About(std::string_view topic) const {
  const auto it = topic == anything ? answers.end() : answers.find(topic);
  if (it == answers.end()) return std::nullopt;
  return it->second;
}

std::string Topics::Greeting() const {
  const auto it = answers.find(anything);
  return it == answers.end() ? std::string() : it->second;
}

std::vector<std::string> Topics::Subjects() const {
  std::vector<std::string> topics;
  for (const auto& [t, a] : answers) {
    if (t != anything) topics.push_back(text::ToLower(t));
  }
  return topics;
}

std::shared_ptr<has::Attribute> Topics::Copy() const {
  return std::make_shared<Topics>(answers, !Found());
}

std::vector<std::string> Topics::Dump() const {
  return {DumpFmt("{} {} topics", Ident(this, "*attr.Topics"), answers.size())};
}

has::Field Topics::Marshal() const {
  return {"topics", recordjar::encode::KeyedStringList({answers.begin(), answers.end()})};
}

std::shared_ptr<has::Attribute> Topics::Unmarshal(std::string_view raw) const {
  std::map<std::string, std::string, std::less<>> a;
  for (auto& [topic, text] : recordjar::decode::KeyedStringList(raw)) {
    if (!text.empty()) a.emplace(topic, std::move(text));
  }
  return std::make_shared<Topics>(std::move(a));
}

void* Topics::OfferSet(has::Set) noexcept { return static_cast<has::Topics*>(this); }

std::shared_ptr<has::Topics> null::Topics() {
  static const auto n =
      std::make_shared<attr::Topics>(std::map<std::string, std::string, std::less<>>{}, true);
  return n;
}

}  // namespace attr
