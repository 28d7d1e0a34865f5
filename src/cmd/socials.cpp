// A social's texts name the actor $n and the target $t; $s, $m and $r are
// the actor's possessive, object and reflexive pronouns ("his", "him",
// "himself"), $S, $M and $R the target's, and $$ is a dollar sign.
#include "cmd/socials.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "config/settings.h"
#include "logging/log.h"
#include "recordjar/recordjar.h"
#include "text/text.h"
#include "text/unicode.h"

namespace cmd {
namespace {

struct social {
  std::string actor, room;              // alone
  std::string actorAt, target, roomAt;  // aimed at a target; empty when it cannot be
};

std::map<std::string, social>& loaded() {
  static std::map<std::string, social> socials;
  return socials;
}

// The fields a record may have, and where each goes.
constexpr std::pair<std::string_view, std::string social::*> texts[] = {
    {"ACTOR", &social::actor},   {"ROOM", &social::room},     {"ACTORAT", &social::actorAt},
    {"TARGET", &social::target}, {"ROOMAT", &social::roomAt},
};

// The value on one line: every run of white space one space.
std::string oneLine(std::string_view raw) {
  std::string out;
  for (const char c : raw) {
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!space) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ') {
      out.push_back(' ');
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// What is wrong with the `$` codes of `text`; empty when nothing is.
std::string badCode(std::string_view text) {
  for (std::size_t i = text.find('$'); i != std::string_view::npos; i = text.find('$', i + 2)) {
    if (i + 1 == text.size() ||
        std::string_view("ntsmrSMR$").find(text[i + 1]) == std::string_view::npos)
      return "an unknown code $" + std::string(text.substr(i + 1, 1));
  }
  return {};
}

// Why `record` cannot be a social; empty when it can.
std::string unusable(const recordjar::Record& record, const std::string& word, const social& s) {
  if (word.empty()) return "it has no Social word";
  if (word[0] == '$' || word[0] == '#') return "its word begins with $ or #";
  if (FindHandler(word)) return "its word is a command";
  if (loaded().count(word)) return "its word is a social already";
  for (const auto& entry : record) {
    const auto& field = entry.first;
    if (field == "SOCIAL") continue;
    if (std::none_of(std::begin(texts), std::end(texts),
                     [&](const auto& t) { return t.first == field; }))
      return "it has a field " + field + " that socials do not use";
  }
  if (s.actor.empty() || s.room.empty()) return "it needs both Actor and Room";
  const bool aimed = !s.actorAt.empty() || !s.target.empty() || !s.roomAt.empty();
  if (aimed && (s.actorAt.empty() || s.target.empty() || s.roomAt.empty()))
    return "it needs all of ActorAt, Target and RoomAt, or none";
  for (const auto& [field, member] : texts) {
    if (auto why = badCode(s.*member); !why.empty()) return std::string(field) + " has " + why;
  }
  return {};
}

// The pronouns of `t`: possessive, object, reflexive.
struct pronouns {
  std::string_view his, him, himself;
};

pronouns pronounsOf(const std::shared_ptr<has::Thing>& t) {
  const auto gender = attr::FindGender(t)->GetGender();
  if (gender == "Male") return {"his", "him", "himself"};
  if (gender == "Female") return {"her", "her", "herself"};
  if (attr::FindPlayer(t)->Found()) return {"their", "them", "themself"};
  return {"its", "it", "itself"};
}

// `text` with its codes filled in for `actor` and `target`, its first
// letter upper case.
std::string fill(std::string_view text, const std::shared_ptr<has::Thing>& actor,
                 const std::shared_ptr<has::Thing>& target) {
  const auto a = pronounsOf(actor), t = pronounsOf(target);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    switch (text[++i]) {
      case 'n':
        out += attr::FindName(actor)->GetName("someone");
        break;
      case 't':
        out += attr::FindName(target)->GetName("something");
        break;
      case 's':
        out += a.his;
        break;
      case 'm':
        out += a.him;
        break;
      case 'r':
        out += a.himself;
        break;
      case 'S':
        out += t.his;
        break;
      case 'M':
        out += t.him;
        break;
      case 'R':
        out += t.himself;
        break;
      default:
        out.push_back(text[i]);
        break;
    }
  }
  return text::TitleFirst(out);
}

}  // namespace

void LoadSocials() {
  auto& socials = loaded();
  socials.clear();
  const auto path = std::filesystem::path(config::Server.DataDir) / "socials.ykd";
  std::ifstream in(path);
  std::vector<int> lines;
  const auto jar = recordjar::Read(in, "text", lines);
  for (std::size_t i = 0; i < jar.size(); ++i) {
    const auto& record = jar[i];
    const auto word = record.count("SOCIAL") ? text::ToUpper(oneLine(record.at("SOCIAL"))) : "";
    social s;
    for (const auto& [field, member] : texts) {
      if (auto it = record.find(std::string(field)); it != record.end())
        s.*member = oneLine(it->second);
    }
    if (const auto why = unusable(record, word, s); !why.empty()) {
      LOG("{}:{}: social {} left out: {}", path.string(), lines[i], word, why);
      continue;
    }
    socials.emplace(word, std::move(s));
  }
  if (!jar.empty()) LOG("Loaded {} socials from: {}", socials.size(), path.string());
}

std::vector<std::string> SocialWords() {
  std::vector<std::string> words;
  for (const auto& [word, s] : loaded()) words.push_back(word);
  return words;
}

bool RunSocial(state& s) {
  const auto& socials = loaded();
  const auto found = socials.find(s.cmd);
  if (found == socials.end()) return false;
  const auto& social = found->second;
  std::shared_ptr<has::Thing> target;
  if (!s.words.empty()) {
    const auto named = s.Name(0);
    if (social.actorAt.empty()) {
      s.msg.Actor->SendBad("You cannot ", text::ToLower(s.cmd), " at anyone.");
      return true;
    }
    target = internal::Lookup(s, named, internal::Places::here);
    if (!target) {
      s.msg.Actor->SendBad("You see no '", internal::Join(named), "' here.");
      return true;
    }
  }
  s.msg.Others = has::Drop::whenBehind;
  if (!target || target == s.actor) {
    s.msg.Actor->SendInfo(fill(social.actor, s.actor, s.actor));
    s.msg.Observer->SendInfo(fill(social.room, s.actor, s.actor));
  } else {
    s.msg.Actor->SendInfo(fill(social.actorAt, s.actor, target));
    if (attr::FindPlayer(target)->Found()) {
      s.participant = target;
      s.msg.Participant->SendInfo(fill(social.target, s.actor, target));
    }
    s.msg.Observer->SendInfo(fill(social.roomAt, s.actor, target));
  }
  s.ok = true;
  return true;
}

}  // namespace cmd
