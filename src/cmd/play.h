// The calls the front end makes into the command processor for a player:
// entering the world, a line typed in the game, being shown the world
// again, saving and leaving. Each runs as a typed command does (its locks,
// its messages, the command hook).
#pragma once

#include <memory>
#include <string_view>

#include "has/thing.h"

namespace cmd {

// What the front end does after a line typed in the game.
enum class Next {
  play,            // reads the next line as a command
  changePassword,  // PASSWORD: asks the current password, then a new one twice
  menu,            // QUIT took the player out of the world: back to the menu
};

// Runs `line`, typed by `actor` in the game.
Next Play(const std::shared_ptr<has::Thing>& actor, std::string_view line);

// Announces `actor`, just put into the world, to those there and shows them
// where they are.
void Enter(const std::shared_ptr<has::Thing>& actor);

// Shows `actor` where they stand, as LOOK: for a player back in the world
// on another connection.
void Look(const std::shared_ptr<has::Thing>& actor);

// Writes the player file of `actor`, who is told the outcome as with SAVE;
// true when it was written.
bool Save(const std::shared_ptr<has::Thing>& actor);

// Takes `actor` out of the world as QUIT does, for a character that must
// leave (its connection ends): when the save inside it fails, the player
// file is kept and written later (players/kept.h) and the character leaves
// all the same. True when the save wrote the player file.
bool Leave(const std::shared_ptr<has::Thing>& actor);

}  // namespace cmd
