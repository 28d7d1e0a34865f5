// The field registry's contents: one line per attribute kind, giving the
// prototype (its null object) and the field names it reads.
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/player.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "attr/veto.h"

namespace attr {

void RegisterMarshalers() {
  AddMarshaler(null::Alias(), {"alias", "aliases"});
  AddMarshaler(null::Description(), {"description"});
  AddMarshaler(NewExits(), {"exits", "exit"});  // the null Exits builds nothing
  AddMarshaler(null::Gender(), {"gender"});
  AddMarshaler(NewInventory(), {"inventory", "inv"});  // the null Inventory builds nothing
  AddMarshaler(null::Locate(), {"locate"});
  AddMarshaler(null::Name(), {"name"});
  AddMarshaler(null::Narrative(), {"narrative"});
  AddMarshaler(null::Player(), {"player"});
  AddMarshaler(std::make_shared<Start>(true), {"start"});  // builds registered Starts
  AddMarshaler(NewVetoes({}), {"veto", "vetoes"});
  AddMarshaler(null::Writing(), {"writing"});
}

}  // namespace attr
