// $REACT HEARS|GIVEN <word> <player UID>: a person's reaction, run as the
// person's own command a second after a player said the word or gave the
// Thing: its command line heard by everyone, then its effects, GIVE handing
// to the player in sight of the room.
#include <cctype>
#include <utility>

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/answer.h"
#include "cmd/verbs.h"
#include "event/queue.h"
#include "text/unicode.h"

namespace cmd {
namespace {

void queue(const std::shared_ptr<has::Thing>& person, std::string_view kind, std::string_view word,
           const std::shared_ptr<has::Thing>& player) {
  event::Queue(person,
               "$REACT " + std::string(kind) + " " + std::string(word) + " " + player->UID(), {},
               {});
}

}  // namespace

bool QueueHeard(const state& s, std::string_view said) {
  if (!s.where) return false;
  bool listens = false;
  std::vector<std::string> words;
  std::string word;
  for (char c : std::string(said) + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) {
      word.push_back(c);
    } else if (!word.empty()) {
      words.push_back(text::ToUpper(std::exchange(word, {})));
    }
  }
  for (const auto& group : {s.where->Narratives(), s.where->Contents()}) {
    for (const auto& t : group) {
      if (t == s.actor) continue;
      auto hears = attr::FindHears(t);
      if (!hears->Found()) continue;
      listens = true;
      for (const auto& w : words) {
        if (!hears->Answer(w)) continue;
        queue(t, "HEARS", w, s.actor);
        break;
      }
    }
  }
  return listens;
}

std::string GivenWord(const std::shared_ptr<has::Thing>& person,
                      const std::shared_ptr<has::Thing>& what) {
  auto alias = attr::FindAlias(what);
  for (const auto& w : attr::FindGiven(person)->Words()) {
    if (alias->HasAlias(w)) return w;
  }
  return {};
}

void QueueGiven(const state& s, const std::shared_ptr<has::Thing>& person, std::string_view word) {
  queue(person, "GIVEN", word, s.actor);
}

void react::process(state& s) {
  if (s.words.size() != 3 || !s.where) return;
  auto answers = s.words[0] == "HEARS" ? attr::FindHears(s.actor) : attr::FindGiven(s.actor);
  const auto* r = answers->Answer(s.words[1]);
  auto player = s.where->Search(s.words[2]);
  if (!r || !player) return;  // the player has left
  const internal::Answering a{s.actor, nullptr, player};
  internal::Doors doors;
  if (!internal::Holds(*r, a) || internal::LockEffects(s, *r, a, doors)) return;
  const auto asked = s.locks.size();
  s.scriptAll({r->line});
  if (s.locks.size() != asked) return;
  internal::ApplyEffects(s, *r, a, doors);
  s.ok = true;
}

}  // namespace cmd
