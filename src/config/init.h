// Start-up of the configuration: the log format, the random seed, the
// command line, the configuration file and the data directory check. Runs
// once, on the initial thread, before anything that reads a setting is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace config {

// Starts the long log format, seeds Random, reads the command line (one
// optional argument: the configuration file, its directory or NONE; a dash
// argument, -h and --help among them, prints the usage and ends the process
// with a failure status), then runs Configure. With Server.StrictSettings
// on, a setting that cannot be read or used ends the process with a failure
// status, after the problems are logged.
void Init(int argc, char** argv);

// Loads the configuration file that `argument` names (see openConfig) into the
// settings, sets Server.DataDir and Server.SetPermissions, and switches the
// log to the short format unless Debug.LongLog is set. When no file is used,
// or it cannot be opened, everything keeps its default, the data directory is
// not checked and the log stays long. A file without any record is a file
// without settings: the defaults stay, the data directory is still checked.
// Returns the settings' problems (see Apply), each already logged.
std::vector<std::string> Configure(std::string_view argument);

}  // namespace config
