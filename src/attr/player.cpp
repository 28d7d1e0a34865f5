#include "attr/player.h"

#include <algorithm>
#include <ratio>
#include <utility>

#include "attr/find.h"
#include "attr/thing.h"
#include "attr/veto.h"
#include "locks/mutex.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "text/palette.h"
#include "text/plain.h"
#include "text/text.h"

namespace attr {

void Account::Set(std::string newAccount, std::string newPassword, std::string newSalt,
                  std::chrono::system_clock::time_point newCreated) {
  account = std::move(newAccount);
  password = std::move(newPassword);
  salt = std::move(newSalt);
  created = newCreated;
}

recordjar::Record Account::Marshal() const {
  using namespace std::chrono;
  const recordjar::decode::Time when{floor<seconds>(created), seconds(0), "UTC"};
  return {
      {"account", recordjar::encode::String(account)},
      {"password", recordjar::encode::String(password)},
      {"salt", recordjar::encode::String(salt)},
      {"created", recordjar::encode::DateTime(when)},
  };
}

void Account::Unmarshal(const recordjar::Record& record) {
  auto field = [&record](const std::string& name) -> std::string_view {
    auto it = record.find(name);
    return it == record.end() ? std::string_view() : std::string_view(it->second);
  };
  account = recordjar::decode::String(field("ACCOUNT"));
  password = recordjar::decode::String(field("PASSWORD"));
  salt = recordjar::decode::String(field("SALT"));
  created = recordjar::decode::DateTime(field("CREATED")).utc;
}

std::string_view Prompt(has::PromptStyle style) {
  return style == has::StyleBrief ? text::prompt : std::string_view();
}

Player::Player(std::shared_ptr<has::Writer> writer, has::PromptStyle style, bool null)
    : Attribute(Bits({has::Set::Player, has::Set::Vetoes}), null),
      writer(std::move(writer)),
      promptStyle(style) {}

has::PromptStyle Player::SetPromptStyle(has::PromptStyle style) {
  return promptStyle.exchange(style);
}

has::WriteResult Player::Write(std::string_view data) {
  if (!writer) return {};
  auto prompt = Prompt(promptStyle.load());
  if (screenReader.load()) {
    // The prompt is only punctuation: made plain it would be gone.
    auto out = text::Plain(data).append(text::StripColours(prompt));
    return prompt.empty() ? writer->Write(out) : writer->WritePrompt(out);
  }
  if (prompt.empty() && colour.load()) return writer->Write(data);
  std::string out;
  out.reserve(data.size() + prompt.size());
  out.append(data).append(prompt);
  if (!colour.load()) out = text::StripColours(out);
  return prompt.empty() ? writer->Write(out) : writer->WritePrompt(out);
}

has::WriteResult Player::WriteShared(const std::shared_ptr<const has::SharedText>& text,
                                     std::string_view suffix, has::Drop drop, has::End end) {
  if (!writer) return {};
  auto prompt = Prompt(promptStyle.load());
  if (!prompt.empty()) end = has::End::prompt;
  if (screenReader.load()) {
    return writer->WriteShared(text->Plain(),
                               text::Plain(suffix).append(text::StripColours(prompt)), drop, end);
  }
  // Without colours the text goes as shared by the other players without them.
  if (!colour.load()) {
    return writer->WriteShared(text->WithoutColours(),
                               text::StripColours(std::string(suffix).append(prompt)), drop, end);
  }
  if (suffix.empty()) return writer->WriteShared(text, prompt, drop, end);
  std::string after;
  after.reserve(suffix.size() + prompt.size());
  after.append(suffix).append(prompt);
  return writer->WriteShared(text, after, drop, end);
}

bool Player::TakeTell(std::int64_t perMinute, std::chrono::steady_clock::time_point now) {
  if (perMinute <= 0) return true;
  using minutes = std::chrono::duration<double, std::ratio<60>>;
  const auto most = static_cast<double>(perMinute);
  locks::MutexLock lock(tellMu);
  tellsLeft = tellsAt ? std::min(most, tellsLeft + minutes(now - *tellsAt).count() * most) : most;
  tellsAt = now;
  if (tellsLeft < 1) return false;
  tellsLeft -= 1;
  return true;
}

std::shared_ptr<has::Veto> Player::Check(std::span<const std::string_view> words) const {
  if (words.empty() || words.front() != "JUNK") return nullptr;
  return NewVeto("JUNK", "You can't junk " + FindName(Parent())->GetName("Someone") + "!");
}

std::shared_ptr<has::Attribute> Player::Copy() const {
  return std::make_shared<Player>(writer, promptStyle.load(), !Found());
}

std::vector<std::string> Player::Dump() const {
  return {DumpFmt("{}", Ident(this, "*attr.Player"))};
}

void Player::Free() {
  writer.reset();
  Attribute::Free();
}

void* Player::OfferSet(has::Set set) noexcept {
  if (set == has::Set::Player) return static_cast<has::Player*>(this);
  return static_cast<has::Vetoes*>(this);
}

std::shared_ptr<Player> NewPlayer(std::shared_ptr<has::Writer> writer) {
  return std::make_shared<Player>(std::move(writer), has::StyleBrief);
}

}  // namespace attr
