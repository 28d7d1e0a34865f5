// The main menu, entering the game, and the game stage that hands every
// line to the command processor.
#include "attr/find.h"
#include "attr/start.h"
#include "cmd/state.h"
#include "frontend/stages.h"
#include "message/pool.h"
#include "stats/players.h"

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
  f.send("\033[31m", "Invalid option selected.", "\033[0m");
}

// Places the player at a random start location, holding the location's and
// the player's own inventory locks in lock-ID order.
void gameInit(Frontend::state& f) {
  auto start = attr::PickStart();
  if (!start) {
    // A world without a start location: the player stays in the menu.
    f.send("\033[31m", "There is nowhere to enter the world right now. Please notify admin.",
           "\033[0m");
    return;
  }
  message::ReleaseBuffer(std::move(f.buf));
  auto own = attr::FindInventory(f.player);
  has::Inventory* first = start.get();
  has::Inventory* second = own->Found() ? own.get() : nullptr;
  if (second && second->LockID() < first->LockID()) std::swap(first, second);
  first->Lock();
  if (second) second->Lock();
  attr::FindPlayer(f.player)->SetPromptStyle(has::StyleBrief);
  start->Add(f.player);
  start->Enable(f.player);
  stats::Add(f.player);
  if (second) second->Unlock();
  first->Unlock();
  cmd::Script(f.player, "$POOF");
  f.next = gameProcess;
}

void gameProcess(Frontend::state& f) {
  if (cmd::Parse(f.player, f.input) != "QUIT") return;
  f.buf = message::AcquireBuffer();
  f.buf->OmitLF(true);
  menuDisplay(f);
}

}  // namespace

void NewMenu(Frontend::state& f) { menuDisplay(f); }
void NewGame(Frontend::state& f) { gameInit(f); }

}  // namespace frontend
