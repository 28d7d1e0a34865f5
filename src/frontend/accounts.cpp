#include "frontend/accounts.h"

namespace frontend {

Accounts& AccountsInUse() {
  static Accounts a;
  return a;
}

}  // namespace frontend
