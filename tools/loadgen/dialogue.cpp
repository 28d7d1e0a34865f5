#include "dialogue.h"

#include <fmt/format.h>

namespace loadgen {
namespace {

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

constexpr std::string_view cyan = "\033[36m";  // a location's name and exits: only LOOK shows them

}  // namespace

Identity MakeIdentity(std::string_view prefix, int n) {
  Identity who;
  who.account = fmt::format("{}-client-{}", prefix, n);
  who.password = fmt::format("{}-password-{}", prefix, n);
  who.name = "Bot";
  std::string letters;
  do {
    letters.insert(letters.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n > 0);
  who.name += letters;
  return who;
}

Answer Respond(Dialogue& d, const Identity& who, std::string_view delivery) {
  auto send = [](std::string line) { return Answer{Step::Send, std::move(line)}; };
  if (d.entering && has(delivery, cyan)) return {Step::InGame, {}};
  if (has(delivery, "Acount is already logged in")) {
    if (++d.busy > maxBusy) return {Step::Fail, "account already logged in"};
    --d.rounds;  // the account question that follows is no new round
    d.tryLogin = true;
  }
  if (has(delivery, "The account ID you used is not available.")) d.tryLogin = true;
  if (has(delivery, "Acount ID or password is incorrect.")) d.tryLogin = false;
  if (has(delivery, "Enter your account ID or just press enter to create a new account")) {
    if (++d.rounds > 3) return {Step::Fail, "dialogue went round: " + std::string(delivery)};
    if (d.busy > 0 && d.tryLogin) return {Step::Later, who.account};
    return send(d.tryLogin ? who.account : "");
  }
  if (has(delivery, "Enter the password for your account ID")) return send(who.password);
  if (has(delivery, "Enter text to use for your new account ID")) return send(who.account);
  if (has(delivery, "Enter a password to use for your account ID")) return send(who.password);
  if (has(delivery, "Enter your password again to confirm")) return send(who.password);
  if (has(delivery, "Enter a name for your character")) return send(who.name);
  if (has(delivery, " to be male or female?")) return send("m");
  if (has(delivery, "Select an option:")) {
    d.entering = true;
    return send("1");
  }
  return {};
}

bool IsReply(Kind kind, std::string_view delivery) {
  switch (kind) {
    case Kind::Look:
      return has(delivery, cyan);
    case Kind::Move:
      // A veto refuses in its own words, in red, which only the actor sees.
      return has(delivery, cyan) || has(delivery, "\033[31m") || has(delivery, "You can't go ") ||
             has(delivery, "You can't see anywhere to go from here.") ||
             has(delivery, "You wanted to go which way!?");
    case Kind::Say:
      return has(delivery, "You say: ") || has(delivery, "Talking to yourself again?");
    case Kind::GetDrop:
      return has(delivery, "You get ") || has(delivery, "You see no '") ||
             has(delivery, "For some reason you cannot get ") ||
             has(delivery, "You can't carry anything!") || has(delivery, "You drop ") ||
             has(delivery, "You have no '") || has(delivery, "You don't have anything to drop.");
  }
  return false;
}

bool Moved(std::string_view reply) { return has(reply, cyan); }

bool Holding(std::string_view reply) { return has(reply, "You get "); }

}  // namespace loadgen
