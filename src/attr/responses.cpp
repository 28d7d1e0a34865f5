#include "attr/responses.h"

#include <fmt/format.h>

#include <utility>

#include "attr/exits.h"
#include "attr/thing.h"
#include "logging/log.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/text.h"
#include "text/unicode.h"

namespace attr {
namespace {

std::vector<std::string> splitParts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto bar = text.find('|', start);
    parts.emplace_back(text::TrimSpace(text.substr(start, bar - start)));
    if (bar == std::string_view::npos) return parts;
    start = bar + 1;
  }
}

struct effectWord {
  std::string_view word;
  has::Effect::Kind kind;
  bool takesArg;
};
constexpr effectWord effectWords[] = {
    {"GONE", has::Effect::Kind::gone, false},    {"GIVE", has::Effect::Kind::give, true},
    {"OPEN", has::Effect::Kind::open, true},     {"CLOSE", has::Effect::Kind::close, true},
    {"LOCK", has::Effect::Kind::lock, true},     {"UNLOCK", has::Effect::Kind::unlock, true},
    {"BECOME", has::Effect::Kind::become, true}, {"GO", has::Effect::Kind::go, true},
};

// One condition or effect into `r`; a problem's description, else empty.
std::string readPart(std::string_view part, has::Response& r) {
  const auto space = part.find(' ');
  const auto word = text::ToUpper(part.substr(0, space));
  const auto rest = space == std::string_view::npos
                        ? std::string()
                        : std::string(text::TrimSpace(part.substr(space)));
  if (word == "ELSE") {
    if (rest.empty()) return "ELSE needs the text the actor sees";
    r.orElse = rest;
    return {};
  }
  const auto arg = recordjar::decode::Keyword(rest);
  if (word == "NEEDS" || word == "IF" || word == "UNLESS") {
    if (arg.empty()) return fmt::format("{} needs a word", word);
    (word == "NEEDS" ? r.needs : word == "IF" ? r.inState : r.notInState) = arg;
    return {};
  }
  for (const auto& e : effectWords) {
    if (e.word != word) continue;
    if (e.takesArg && arg.empty()) return fmt::format("{} needs a word", word);
    if (!e.takesArg && !arg.empty()) return fmt::format("{} takes no word", word);
    if (e.kind == has::Effect::Kind::go && !NormalizeDirection(arg)) {
      return fmt::format("GO to no direction: {}", text::Quote(arg));
    }
    if (r.effects.size() == maxEffects) return fmt::format("more than {} effects", maxEffects);
    r.effects.push_back({e.kind, arg, {}});
    return {};
  }
  return fmt::format("unknown condition or effect {}", text::Quote(part));
}

bool isKeyword(std::string_view part) {
  const auto word = text::ToUpper(part.substr(0, part.find(' ')));
  if (word == "ELSE" || word == "NEEDS" || word == "IF" || word == "UNLESS") return true;
  for (const auto& e : effectWords) {
    if (e.word == word) return true;
  }
  return false;
}

constexpr std::string_view kindName(has::Set set) {
  return set == has::Set::Verbs ? "Verbs" : set == has::Set::Hears ? "Hears" : "Given";
}

}  // namespace

has::Response ParseResponse(std::string_view text, bool reaction, std::string& problem) {
  has::Response r;
  problem.clear();
  auto parts = splitParts(text);
  r.line = std::move(parts[0]);
  if (r.line.empty()) {
    problem = reaction ? "no command line" : "no text for the actor";
    return r;
  }
  std::size_t i = 1;
  // A verb's second part is what the others see, unless it is a condition or an effect.
  if (!reaction && parts.size() > 1 && !isKeyword(parts[1])) r.others = std::move(parts[i++]);
  for (; i < parts.size() && problem.empty(); ++i) problem = readPart(parts[i], r);
  return r;
}

Responses::Responses(has::Set set, std::shared_ptr<Table> table,
                     std::map<std::string, std::string> raw, bool null)
    : Attribute(Bit(set), null), set(set), table(std::move(table)), raw(std::move(raw)) {}

const has::Response* Responses::Answer(std::string_view word) const {
  if (!table) return nullptr;
  const auto it = table->find(word);
  return it == table->end() ? nullptr : &it->second;
}

std::vector<std::string> Responses::Words() const {
  std::vector<std::string> words;
  if (table) {
    for (const auto& [w, r] : *table) words.push_back(w);
  }
  return words;
}

std::vector<has::Response*> Responses::Linkable() {
  std::vector<has::Response*> all;
  if (table) {
    for (auto& [w, r] : *table) all.push_back(&r);
  }
  return all;
}

std::shared_ptr<has::Attribute> Responses::Copy() const {
  return std::make_shared<Responses>(set, table, raw, !Found());
}

std::vector<std::string> Responses::Dump() const {
  std::vector<std::string> lines{
      DumpFmt("{} {} answers:", Ident(this, "*attr.Responses"), table ? table->size() : 0)};
  for (const auto& [w, text] : raw) {
    lines.push_back(DumpFmt("{}", DumpFmt("{}: {}", text::Quote(w), text::Quote(text))));
  }
  return lines;
}

has::Field Responses::Marshal() const {
  return {std::string(ResponsesField(set)), recordjar::encode::KeyedStringList(raw)};
}

std::shared_ptr<has::Attribute> Responses::Unmarshal(std::string_view value) const {
  auto t = std::make_shared<Table>();
  std::map<std::string, std::string> kept;
  std::string problem;
  for (auto& [word, text] : recordjar::decode::KeyedStringList(value)) {
    auto r = ParseResponse(text, set != has::Set::Verbs, problem);
    if (!problem.empty()) {
      LOG("{}: {}: {}", kindName(set), word, problem);
      continue;
    }
    t->emplace(word, std::move(r));
    kept.emplace(word, std::move(text));
  }
  return std::make_shared<Responses>(set, std::move(t), std::move(kept));
}

void* Responses::OfferSet(has::Set) noexcept { return static_cast<has::Responses*>(this); }

std::string_view ResponsesField(has::Set set) {
  return set == has::Set::Verbs ? "verbs" : set == has::Set::Hears ? "hears" : "given";
}

std::shared_ptr<has::Responses> null::Responses(has::Set set) {
  static const auto verbs = std::make_shared<attr::Responses>(
      has::Set::Verbs, nullptr, std::map<std::string, std::string>{}, true);
  static const auto hears = std::make_shared<attr::Responses>(
      has::Set::Hears, nullptr, std::map<std::string, std::string>{}, true);
  static const auto given = std::make_shared<attr::Responses>(
      has::Set::Given, nullptr, std::map<std::string, std::string>{}, true);
  return set == has::Set::Verbs ? verbs : set == has::Set::Hears ? hears : given;
}

}  // namespace attr
