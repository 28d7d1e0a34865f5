// Player: marks a Thing as a player's character. Every message for the
// player goes out through it, followed by the prompt; it holds the account
// data the player file stores. A player's character cannot be junked.
//
// Thread safety: the prompt style is atomic and the TELL allowance has its
// own mutex; the writer and the account are guarded by the lock of the
// outermost location holding the character (or owned by the front end while
// the character is in no location).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/player.h"
#include "has/veto.h"
#include "locks/mutex.h"

namespace attr {

// The stored account data: the stored forms of the account ID and the
// password, the salt and the creation time. The password digest and salt
// are secrets: never put them in a log or dump line.
class Account final : public has::Account {
 public:
  void Set(std::string account, std::string password, std::string salt,
           std::chrono::system_clock::time_point created) override;
  std::string ID() const override { return account; }
  std::string Password() const override { return password; }
  std::string Salt() const override { return salt; }
  std::chrono::system_clock::time_point Created() const override { return created; }
  // "account", "password" and "salt" (String codec), "created" (DateTime
  // codec, whole seconds in UTC).
  recordjar::Record Marshal() const override;
  // Reads "ACCOUNT", "PASSWORD", "SALT" and "CREATED"; a missing field gives
  // what its codec gives for an empty value.
  void Unmarshal(const recordjar::Record& record) override;

 private:
  std::string account;
  std::string password;
  std::string salt;
  std::chrono::system_clock::time_point created;
};

// The prompt that follows every write for `style`: text::prompt for
// StyleBrief, nothing for the other styles.
std::string_view Prompt(has::PromptStyle style);

class Player final : public Attribute, public has::Player, public has::Vetoes {
 public:
  // `null` marks the registry prototype.
  Player(std::shared_ptr<has::Writer> writer, has::PromptStyle style, bool null = false);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  has::PromptStyle SetPromptStyle(has::PromptStyle style) override;
  // Writes `data` and the prompt in one write to the writer (WritePrompt;
  // Write when the style has no prompt) and reports what it reports (the
  // count includes the prompt). Without a writer
  // (freed, or the null object) writes nothing: 0 bytes, no error.
  has::WriteResult Write(std::string_view data) override;
  // The writer's terminal; nullptr without a writer.
  has::Terminal* GetTerminal() override { return writer ? writer->GetTerminal() : nullptr; }
  // The same for a text shared with other players: `text`, `suffix` and the
  // prompt reach the writer with `text` by reference, `drop` as given, and
  // End::prompt when there is a prompt (else `end`).
  has::WriteResult WriteShared(const std::shared_ptr<const has::SharedText>& text,
                               std::string_view suffix, has::Drop drop, has::End end) override;
  has::Account& GetAccount() override { return acct; }
  has::Session& GetSession() override { return session; }
  // Off: every colour code is stripped from what Write sends, prompt too.
  bool SetColour(bool on) override { return colour.exchange(on); }
  bool Colour() const override { return colour.load(); }
  // On: what Write sends is made plain (text::Plain), the prompt without colour.
  bool SetScreenReader(bool on) override { return screenReader.exchange(on); }
  bool ScreenReader() const override { return screenReader.load(); }
  void SetWriter(std::shared_ptr<has::Writer> w) override { writer = std::move(w); }
  bool TakeTell(std::int64_t perMinute, std::chrono::steady_clock::time_point now) override;

  using has::Vetoes::Check;
  // A "JUNK" veto, "You can't junk " + the character's name ("Someone")
  // + "!", when the first word is JUNK; nullptr otherwise.
  std::shared_ptr<has::Veto> Check(std::span<const std::string_view> words) const override;

  // Same writer and prompt style, empty account; a null one copies to null.
  std::shared_ptr<has::Attribute> Copy() const override;
  std::vector<std::string> Dump() const override;
  // Drops the writer, then clears the parent.
  void Free() override;
  // Not stored: the player file has records of its own.
  has::Field Marshal() const override { return {}; }
  // Yields nothing.
  std::shared_ptr<has::Attribute> Unmarshal(std::string_view) const override { return nullptr; }

 protected:
  void* OfferSet(has::Set set) noexcept override;

 private:
  std::shared_ptr<has::Writer> writer;
  std::atomic<has::PromptStyle> promptStyle;
  std::atomic<bool> colour{true};
  std::atomic<bool> screenReader{false};
  Account acct;
  has::Session session;
  locks::Mutex tellMu;
  double tellsLeft GUARDED_BY(tellMu) = 0;  // TELLs left in the allowance at tellsAt
  // The last TELL taken; none yet: the allowance is full.
  std::optional<std::chrono::steady_clock::time_point> tellsAt GUARDED_BY(tellMu);
};

// A player writing to `writer`, prompt style StyleBrief, empty account.
std::shared_ptr<Player> NewPlayer(std::shared_ptr<has::Writer> writer);

}  // namespace attr
