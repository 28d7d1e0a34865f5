// The socials (SMILE, WAVE, WAVE ANN, ...), read at start-up from
// DataDir/socials.ykd: one record per word, with what the actor and the room
// see, and what the actor, the target and the room see when it is aimed at
// someone or something here. A social never takes the word of a command.
//
// Thread safety: LoadSocials runs before any command; afterwards only read.
#pragma once

#include <string>
#include <vector>

#include "cmd/state.h"

namespace cmd {

// Reads DataDir/socials.ykd; a missing file leaves none. Each record that
// cannot be used is logged with the file's name and its line, and left out.
void LoadSocials();

// Every social word, upper case, sorted.
std::vector<std::string> SocialWords();

// Runs the social named by s.cmd; false, having done nothing, when there is
// no social of that word.
bool RunSocial(state& s);

}  // namespace cmd
