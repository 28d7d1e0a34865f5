// Finding and opening the configuration file named on the command line.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace config {

// The outcome of openConfig: an open file, no file at all (the word NONE),
// or an error.
struct ConfigFile {
  std::ifstream in;   // open when a file was found
  std::string path;   // absolute path of the open file
  std::string error;  // why nothing could be opened; empty otherwise
};

// Opens the configuration file that `argument` names, relative to the working
// directory: "" gives data/config.ykd; NONE (any case, no directory part) uses
// no file; a name ending in exactly ".ykd" without a directory is looked for in
// data/; anything else is a directory holding config.ykd. Logs "Found
// configuration file: PATH" on success.
ConfigFile openConfig(std::string_view argument);

}  // namespace config
