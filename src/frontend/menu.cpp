// The main menu, entering the game, and the game stage that hands every
// line to the command processor.
#include "attr/find.h"
#include "attr/start.h"
#include "cmd/play.h"
#include "config/settings.h"
#include "frontend/session.h"
#include "frontend/stages.h"
#include "message/pool.h"
#include "stats/players.h"
#include "text/palette.h"
#include "zones/zones.h"

namespace frontend {
namespace {

void menuDisplay(Frontend::state& f);
void menuProcess(Frontend::state& f);
void gameProcess(Frontend::state& f);

void menuDisplay(Frontend::state& f) {
  f.send("\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect an option:");
  f.next = menuProcess;
}

void menuProcess(Frontend::state& f) {
  if (f.input.empty()) return;
  if (f.input == "1") return NewGame(f);
  if (f.input == "0") return f.close();
  f.send(text::red, "Invalid option selected.", text::reset);
}

// Where the player file says the character stood, with Login.Resume, when
// that location still exists and nothing there forbids entering; else a
// random start.
std::shared_ptr<has::Inventory> entry(Frontend::state& f) {
  if (config::Login.Resume && !f.resumeAt.empty()) {
    auto place = zones::FindPlace(f.resumeAt);
    f.resumeAt.clear();  // a later entry after QUIT uses what that QUIT saved
    if (place && !attr::FindVetoes(place->Parent())->Check({"ENTER"})) return place;
  }
  return attr::PickStart();
}

// Places the player at its entry location.
void gameInit(Frontend::state& f) {
  auto start = entry(f);
  if (!start) {
    // A world without a start location: the player stays in the menu.
    f.send(text::red, "There is nowhere to enter the world right now. Please notify admin.",
           text::reset);
    return;
  }
  EnterWorld(f, start);
  cmd::Enter(f.player);
}

void gameProcess(Frontend::state& f) {
  const auto here = attr::FindLocate(f.player)->Where();
  switch (cmd::Play(f.player, f.input)) {
    case cmd::Next::play:  // a QUIT whose save failed too: the player stays in the game
      return;
    case cmd::Next::changePassword:
      return ChangePassword(f);
    case cmd::Next::menu:
      break;
  }
  // Where QUIT saved the character is where the next entry goes.
  f.resumeAt = zones::PlaceRef(here.get());
  f.buf = message::AcquireBuffer();
  f.buf->OmitLF(true);
  menuDisplay(f);
}

}  // namespace

void NewMenu(Frontend::state& f) { menuDisplay(f); }

// Holds the location's and the player's own inventory locks in lock-ID order.
void EnterWorld(Frontend::state& f, const std::shared_ptr<has::Inventory>& where) {
  message::ReleaseBuffer(std::move(f.buf));
  auto own = attr::FindInventory(f.player);
  has::Inventory* first = where.get();
  has::Inventory* second = own->Found() ? own.get() : nullptr;
  if (second && second->LockID() < first->LockID()) std::swap(first, second);
  first->Lock();
  if (second) second->Lock();
  attr::FindPlayer(f.player)->SetPromptStyle(has::StyleBrief);
  where->Add(f.player);
  where->Enable(f.player);
  stats::Add(f.player);
  if (second) second->Unlock();
  first->Unlock();
  f.next = gameProcess;
}
void NewGame(Frontend::state& f) { gameInit(f); }
void ResumeGame(Frontend::state& f) { f.next = gameProcess; }

}  // namespace frontend
