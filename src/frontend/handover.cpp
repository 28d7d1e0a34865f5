// Stopping and restarting under a connection: the front end's Shutdown and
// HandOver, and the first stage of a front end taken over, which puts the
// player back where HandOver found them.
#include <fmt/format.h>

#include <mutex>

#include "attr/find.h"
#include "attr/start.h"
#include "cmd/play.h"
#include "frontend/frontend.h"
#include "frontend/session.h"
#include "frontend/stages.h"
#include "logging/log.h"
#include "players/kept.h"
#include "players/read.h"
#include "recordjar/decode.h"
#include "recordjar/encode.h"
#include "stats/players.h"
#include "text/palette.h"
#include "text/text.h"
#include "zones/zones.h"

namespace frontend {
namespace {

using text::reset, text::yellow;
const std::string saved =
    fmt::format("{}\nThe server is shutting down. Your character has been saved.\n", yellow);
const std::string notSaved =
    fmt::format("{}\nThe server is shutting down. Please come back in a short while.\n", yellow);
constexpr std::string_view rebooted = "The world has been rebooted.";

std::string field(const recordjar::Record& r, const char* name) {
  auto it = r.find(name);
  return it == r.end() ? std::string() : recordjar::decode::String(it->second);
}

// Loads the character of account `hash` as login does, without a password:
// the previous process had logged it in. A character the previous process
// could not save came with the hand-over (UNSAVED) and is kept here. False
// (logged) when it cannot.
bool loadCharacter(Frontend::state& f, const std::string& hash, const recordjar::Record& r) {
  if (hash.empty()) return false;
  if (const auto unsaved = field(r, "UNSAVED"); !unsaved.empty()) {
    players::Keep({hash, field(r, "NAME"), text::FromHex(unsaved)});
  }
  if (!claimAccount(f, hash)) {
    CONNLOG(f.log, "Account already logged in: {}.ykd", hash);
    return false;
  }
  // Read once claimed, so that no save of another session comes after it.
  auto read = readPlayerFile(f, hash);
  auto character = !read || read->size() < 2 ? nullptr : players::Assemble(*read, hash, f.log);
  if (!character) {
    if (read) CONNLOG(f.log, "Account file corrupted: {}.ykd", hash);
    releaseAccount(f);
    return false;
  }
  const auto& jar = *read;
  becomePlayer(f, jar.front(), std::move(character));
  TakeSettings(f, jar.front());
  CONNLOG(f.log, "Account taken over: {}.ykd", hash);
  return true;
}

}  // namespace

Frontend::Frontend(logging::Conn log, std::shared_ptr<has::Writer> output, std::string host,
                   const recordjar::Record& resume)
    : Frontend(std::move(log), std::move(output), std::move(host)) {
  st->resume = resume;
  st->next = resumeStage;
}

namespace {

// Shutdown and HandOver hold the session as a line does, so a takeover
// waits for them (Close then does not lock it again).
class holdSession {
 public:
  explicit holdSession(Frontend::state& s) : st(s) {
    if (!st.session) return;
    hold = std::unique_lock(st.session->mu);
    st.holding = true;
  }
  ~holdSession() { st.holding = false; }
  holdSession(const holdSession&) = delete;
  holdSession& operator=(const holdSession&) = delete;

 private:
  Frontend::state& st;
  std::unique_lock<locks::Mutex> hold;
};

}  // namespace

std::string Frontend::Shutdown() {
  holdSession hold(*st);
  const bool playing = !st->err && st->player && stats::Find(st->player);
  const bool wasSaved = playing && cmd::Leave(st->player);
  if (playing && !wasSaved) CONNLOG(st->log, "Not saved at shutdown: {}.ykd", st->account);
  Close();
  return std::string(wasSaved ? saved : notSaved);
}

recordjar::Record Frontend::HandOver() {
  holdSession hold(*st);
  recordjar::Record r;
  if (!st->err && st->player && !st->account.empty()) {
    const bool playing = stats::Find(st->player);
    r["STAGE"] = recordjar::encode::String(playing ? "game" : "menu");
    r["ACCOUNT"] = recordjar::encode::String(st->account);
    if (playing) {
      r["LOCATION"] =
          recordjar::encode::String(zones::PlaceRef(attr::FindLocate(st->player)->Where().get()));
      if (!cmd::Leave(st->player)) {
        CONNLOG(st->log, "Not saved at hand-over: {}.ykd", st->account);
        if (auto kept = players::Kept(st->account)) {
          r["UNSAVED"] = text::Hex(*kept);
          r["NAME"] = recordjar::encode::String(attr::FindName(st->player)->GetName("Someone"));
        }
      }
    }
  }
  Close();
  return r;
}

void resumeStage(Frontend::state& f) {
  const auto r = std::exchange(f.resume, {});
  const auto stage = field(r, "STAGE");
  auto notice = field(r, "NOTICE");
  if (notice.empty()) notice = rebooted;
  if ((stage != "game" && stage != "menu") || !loadCharacter(f, field(r, "ACCOUNT"), r)) {
    greetingDisplay(f);
    return;
  }
  if (stage == "game") {
    auto where = zones::FindPlace(field(r, "LOCATION"));
    if (!where) where = attr::PickStart();
    if (where) {
      f.output->Write(std::string(yellow) + notice + "\n");
      EnterWorld(f, where);
      cmd::Look(f.player);
      return;
    }
  }
  f.send(yellow, notice, reset);
  NewMenu(f);
}

}  // namespace frontend
