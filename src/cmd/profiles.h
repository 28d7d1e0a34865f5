// The operator's profiles: memory, CPU and blocking on location locks. Each
// writes its result into a file of its own in the working directory.
//
// Thread safety: the table is process-wide; each profile's start or stop and
// the change of its running flag happen under one lock, so two operators
// acting at once cannot both start or both stop it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "locks/mutex.h"

namespace cmd {

locks::Mutex& profilesLock();

struct profile {
  std::string name;
  bool running GUARDED_BY(profilesLock()) = false;
  // Begins recording; an error text on failure.
  std::optional<std::string> (*start)();
  // Ends recording and writes the file; an error text on failure.
  std::optional<std::string> (*stop)();
};

// The profile for the upper-case `word` ("MEMPROF", "CPUPROF", "BLOCKPROF"),
// or nullptr. profilesLock() guards every profile's running flag.
profile* findProfile(std::string_view word);
// Every profile, for the status report.
std::vector<profile*> allProfiles();

// Writes a dump of the heap into "heapdump"; an error text on failure.
std::optional<std::string> heapDump();

// Creates (or truncates) `name` in the working directory, 0660 when
// Server.SetPermissions; on failure logs why and answers -1.
int newFile(const char* name);

}  // namespace cmd
