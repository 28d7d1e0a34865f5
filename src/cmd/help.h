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

// A field of a help record that HELP does not use, where it begins.
struct HelpProblem {
  int record = 0;     // the record's place in the file, the first 1
  int line = 0;       // the line the field begins on
  std::string topic;  // the record's Topic, else its first alias; may be empty
  std::string text;   // what the log says after "help.ykd:LINE: "
};

// Reads DataDir/help.ykd; a missing or empty file is logged and leaves no
// topics, so HELP answers that there is no help. Returns every field a
// record holds besides Topic, Aliases and the free text, each also logged
// with the file and line; a free-text line that begins with a word and a
// colon is such a field, and is told apart.
std::vector<HelpProblem> LoadHelp();

// Every topic word of the loaded help, upper case (tests).
std::vector<std::string> HelpWords();

// The number of topics loaded, the list HELP alone shows included.
std::size_t HelpTopics();

}  // namespace cmd
