#include "cmd/internal/handed_on.h"

#include <vector>

#include "cmd/internal/text.h"
#include "players/write.h"

namespace cmd::internal {

bool SaveHandedOn(state& s, const std::shared_ptr<has::Thing>& thing,
                  const std::shared_ptr<has::Thing>& receiver) {
  if (!thing->Collectable()) return true;
  std::vector<players::PlayerFile> files;
  for (const auto& who : {s.actor, receiver}) {
    if (!who) continue;
    auto file = players::Compose(who, s.where.get());
    if (file && !file->account.empty()) files.push_back(std::move(*file));
  }
  if (files.empty()) return true;
  const bool saved =
      files.size() == 1 ? players::Write(files.front()) : players::WriteTogether(files);
  if (!saved) s.msg.Actor->SendBad(saveFailed);
  return saved;
}

}  // namespace cmd::internal
