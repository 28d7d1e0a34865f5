// The field registry's contents: one line per attribute kind, giving the
// prototype (its null object) and the field names it reads.
#include "attr/action.h"
#include "attr/adjectives.h"
#include "attr/cleanup.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/find.h"
#include "attr/inventory.h"
#include "attr/on_action.h"
#include "attr/on_cleanup.h"
#include "attr/on_reset.h"
#include "attr/player.h"
#include "attr/reset.h"
#include "attr/responses.h"
#include "attr/start.h"
#include "attr/states.h"
#include "attr/thing.h"
#include "attr/topics.h"
#include "attr/veto.h"

namespace attr {

void RegisterMarshalers() {
  // Action, Cleanup, Door, the On* texts and Reset: their null objects build nothing.
  AddMarshaler(NewAction({}, {}), {"action"});
  AddMarshaler(null::Adjectives(), {"adjective", "adjectives"});
  AddMarshaler(null::Alias(), {"alias", "aliases"});
  AddMarshaler(NewCleanup({}, {}), {"cleanup"});
  AddMarshaler(null::Description(), {"description"});
  AddMarshaler(NewDoor(North, false, {}, {}), {"door"});
  AddMarshaler(NewExits(), {"exits", "exit"});  // the null Exits builds nothing
  AddMarshaler(null::Gender(), {"gender"});
  AddMarshaler(NewInventory(), {"inventory", "inv"});  // the null Inventory builds nothing
  AddMarshaler(null::Locate(), {"locate"});
  AddMarshaler(null::Name(), {"name"});
  AddMarshaler(null::Narrative(), {"narrative"});
  AddMarshaler(NewOnAction({}), {"OnAction"});
  AddMarshaler(NewOnCleanup(""), {"OnCleanup"});
  AddMarshaler(NewOnReset(""), {"OnReset"});
  AddMarshaler(null::Player(), {"player"});
  AddMarshaler(NewReset({}, {}, false), {"reset"});
  AddMarshaler(std::make_shared<Start>(true), {"start"});  // builds registered Starts
  AddMarshaler(NewVetoes({}), {"veto", "vetoes"});
  AddMarshaler(null::Writing(), {"writing"});
  // What a zone author makes a Thing answer with; the null objects build real ones.
  for (auto set : {has::Set::Verbs, has::Set::Hears, has::Set::Given}) {
    AddMarshaler(null::Responses(set), {ResponsesField(set)});
  }
  AddMarshaler(null::States(), {"states"});
  AddMarshaler(null::Topics(), {"topics"});
}

}  // namespace attr
