// The field registry: upper-case record field name to the prototype of the
// attribute kind that reads the field. Filled at start-up, read while records
// load; guarded by its own reader/writer lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "has/attribute.h"

namespace attr::internal {

// Enters `prototype` under `name` upper-cased, replacing an earlier entry.
void AddMarshaler(std::shared_ptr<has::Attribute> prototype, std::string_view name);

// The prototype registered under exactly `name`; nullptr when none is.
std::shared_ptr<has::Attribute> Marshaler(std::string_view name);

}  // namespace attr::internal
