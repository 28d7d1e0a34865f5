// The null Start: Pick works as for a real one (it uses only the registry
// of start locations).
#include "attr/find.h"
#include "attr/internal/null.h"
#include "attr/start.h"

namespace attr {
namespace {

class NullStart final : public internal::Null<has::Start, has::Set::Start> {
 public:
  std::shared_ptr<has::Inventory> Pick() const override { return PickStart(); }
};

}  // namespace

std::shared_ptr<has::Start> null::Start() { return internal::SharedNull<NullStart>(); }

}  // namespace attr
