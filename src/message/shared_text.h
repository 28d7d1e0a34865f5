// The text of one delivery to many players, shared by their connections'
// queues, with its folds worked out once per width.
//
// Thread safety: the text never changes; the folds are guarded by the
// text's own mutex, so any connection may ask for them at any time.
#pragma once

#include <memory>
#include <string>

#include "has/player.h"

namespace message {

std::shared_ptr<const has::SharedText> NewSharedText(std::string text);

}  // namespace message
