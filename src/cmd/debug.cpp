// #DEBUG [profile [action]] | PANIC | HEAPDUMP: the operator's profiles and
// heap dump, when Debug.AllowDebug is set and the actor is an operator.
#include <stdexcept>

#include "cmd/handler.h"
#include "cmd/operator.h"
#include "cmd/profiles.h"
#include "config/settings.h"
#include "logging/log.h"

namespace cmd {
namespace {

void status(state& s, const profile& p) REQUIRES(profilesLock()) {
  if (p.running) {
    s.msg.Actor->SendGood(p.name, " is running.");
  } else {
    s.msg.Actor->SendInfo(p.name, " is stopped.");
  }
}

// The action word on one profile: ON/START/RUN, OFF/STOP/END, or none.
void startStopStatus(state& s, profile& p, const std::string* action) EXCLUDES(profilesLock()) {
  locks::MutexLock lock(profilesLock());
  if (!action) {
    status(s, p);
    return;
  }
  const auto& a = *action;
  if (a == "ON" || a == "START" || a == "RUN") {
    if (p.running) {
      s.msg.Actor->SendBad(p.name, " already running.");
    } else if (auto err = p.start()) {
      LOG("#DEBUG: {} not started: {}", p.name, *err);
      s.msg.Actor->SendInfo(p.name, " not started, see log for details.");
    } else {
      p.running = true;
      s.msg.Actor->SendInfo(p.name, " started.");
      LOG("#DEBUG: {} started", p.name);
    }
  } else if (a == "OFF" || a == "STOP" || a == "END") {
    if (!p.running) {
      s.msg.Actor->SendBad(p.name, " not running.");
    } else if (auto err = p.stop()) {
      LOG("#DEBUG: {} not stopped: {}", p.name, *err);
      s.msg.Actor->SendInfo("Error stopping ", p.name, ", see log for details.");
    } else {
      p.running = false;
      s.msg.Actor->SendInfo(p.name, " stopped.");
      LOG("#DEBUG: {} stopped", p.name);
    }
  } else {
    s.msg.Actor->SendBad(p.name, ", invalid action: ", a);
  }
}

}  // namespace

void debug::process(state& s) {
  if (operatorRefused(s, "#DEBUG", config::Debug.AllowDebug, "Debug.AllowDebug")) return;
  if (s.words.empty()) {
    locks::MutexLock lock(profilesLock());
    for (auto* p : allProfiles()) status(s, *p);
  } else if (auto* p = findProfile(s.words[0])) {
    startStopStatus(s, *p, s.words.size() > 1 ? &s.words[1] : nullptr);
  } else if (s.words[0] == "PANIC") {
    LOG("#DEBUG: panic forced");
    throw std::runtime_error("#DEBUG: panic forced");
  } else if (s.words[0] == "HEAPDUMP") {
    if (auto err = heapDump()) {
      s.msg.Actor->SendBad("Heap dump not written, see log for details.");
    } else {
      s.msg.Actor->SendInfo("Heap dumped.");
      LOG("#DEBUG: heap dumped");
    }
  } else {
    s.msg.Actor->SendBad("Unknown debug sub-command: ", s.words[0]);
  }
  s.ok = true;
}

}  // namespace cmd
