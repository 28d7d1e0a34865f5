// The help texts HELP shows, read at start-up from a record jar under the
// data directory: one record per topic, its words in Aliases, its text as
// the free text. The first record is the list HELP alone shows.
//
// Thread safety: LoadHelp runs before any command; afterwards only read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cmd {

// Reads DataDir/help.ykd; a missing or empty file is logged and leaves no
// topics, so HELP answers that there is no help.
void LoadHelp();

// Every topic word of the loaded help, upper case (tests).
std::vector<std::string> HelpWords();

// The number of topics loaded, the list HELP alone shows included.
std::size_t HelpTopics();

}  // namespace cmd
