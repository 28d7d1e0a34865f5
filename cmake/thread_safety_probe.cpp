// Must not compile under -Wthread-safety -Werror: proves the annotations
// reach clang (a field read without its lock).
#include "locks/mutex.h"

struct guarded {
  locks::Mutex mu;
  int n GUARDED_BY(mu) = 0;
};

int main() {
  guarded g;
  return g.n;
}
