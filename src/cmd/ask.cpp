// ASK <person> [ABOUT] <topic>, TALK [TO] <person>: a person answers from
// its topics (has::Topics); TALK TO gives its default answer and the
// topics it knows.
#include <fmt/format.h>

#include <algorithm>

#include "attr/find.h"
#include "cmd/handler.h"
#include "cmd/internal/named.h"
#include "text/text.h"
#include "text/unicode.h"

namespace cmd {
namespace {

// The person named by `name` here, and its name; nullptr (the actor told)
// when there is none or it has no topics.
std::shared_ptr<has::Thing> person(state& s, const std::vector<std::string>& name,
                                   std::string_view purpose, std::string& shown) {
  auto who = internal::FindNamed(s, name, internal::Places::here, purpose);
  if (!who) return nullptr;
  shown = attr::FindName(who)->GetName(internal::Join(name));
  if (who == s.actor || !attr::FindTopics(who)->Found()) {
    s.msg.Actor->SendInfo("You get no answer from ", shown, ".");
    return nullptr;
  }
  return who;
}

std::string actorName(const state& s) {
  return text::TitleFirst(attr::FindName(s.actor)->GetName("Someone"));
}

}  // namespace

void ask::process(state& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("Who did you want to ask?");
    return;
  }
  // ASK TOBIAS ABOUT THE BELL: the name before ABOUT, the topic after it;
  // without ABOUT the first word names the person.
  const auto at = std::find(s.words.begin(), s.words.end(), "ABOUT");
  const bool withAbout = at != s.words.end();
  const std::vector<std::string> name(s.words.begin(), withAbout ? at : s.words.begin() + 1);
  const std::vector<std::string> topic(withAbout ? at + 1 : s.words.begin() + 1, s.words.end());
  std::string shown;
  auto who = person(s, name, "ask", shown);
  if (!who) return;
  if (topic.empty()) {
    s.msg.Actor->SendInfo("What did you want to ask ", shown, " about?");
    return;
  }
  // The topic as one word (FOG BELL: FOGBELL), else its words from the last.
  auto topics = attr::FindTopics(who);
  std::string whole;
  for (const auto& w : topic) whole += w;
  auto answer = topics->About(whole);
  for (auto w = topic.rbegin(); !answer && w != topic.rend(); ++w) answer = topics->About(*w);
  if (!answer && !topics->Greeting().empty()) answer = topics->Greeting();
  s.msg.Actor->Send(answer.value_or(text::TitleFirst(shown) + " has nothing to say about that."));
  s.msg.Observer->SendInfo("You see ", actorName(s), " ask ", shown, " about ",
                           text::ToLower(internal::Join(topic)), ".");
  s.ok = true;
}

void talk::process(state& s) {
  const auto name = s.Name(0);
  if (name.empty()) {
    s.msg.Actor->SendInfo("Who did you want to talk to?");
    return;
  }
  std::string shown;
  auto who = person(s, name, "talk to", shown);
  if (!who) return;
  auto topics = attr::FindTopics(who);
  if (auto hello = topics->Greeting(); !hello.empty()) s.msg.Actor->Send(hello);
  if (auto subjects = topics->Subjects(); !subjects.empty()) {
    s.msg.Actor->SendInfo("You could ask ", shown,
                          " about: ", fmt::format("{}", fmt::join(subjects, ", ")), ".");
  }
  s.msg.Observer->SendInfo("You see ", actorName(s), " talk to ", shown, ".");
  s.ok = true;
}

}  // namespace cmd
