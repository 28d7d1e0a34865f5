#include "cmd/play.h"

#include "cmd/state.h"

namespace cmd {

Next Play(const std::shared_ptr<has::Thing>& actor, std::string_view line) {
  return internal::Run(actor, line, false).next;
}

void Enter(const std::shared_ptr<has::Thing>& actor) { internal::Run(actor, "$POOF", true); }

void Look(const std::shared_ptr<has::Thing>& actor) { internal::Run(actor, "LOOK", false); }

bool Save(const std::shared_ptr<has::Thing>& actor) {
  return internal::Run(actor, "SAVE", false).ok;
}

bool Leave(const std::shared_ptr<has::Thing>& actor) {
  return internal::Run(actor, "QUIT", false, true).ok;
}

}  // namespace cmd
