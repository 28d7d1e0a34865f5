// The field registry's contents: one line per attribute kind, giving the
// prototype (its null object) and the field names it reads.
#include "attr/find.h"
#include "attr/thing.h"

namespace attr {

void RegisterMarshalers() {
  AddMarshaler(null::Alias(), {"alias", "aliases"});
  AddMarshaler(null::Description(), {"description"});
  AddMarshaler(null::Gender(), {"gender"});
  AddMarshaler(null::Name(), {"name"});
  AddMarshaler(null::Narrative(), {"narrative"});
  AddMarshaler(null::Writing(), {"writing"});
}

}  // namespace attr
