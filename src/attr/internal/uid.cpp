#include "attr/internal/uid.h"

namespace attr::internal {

std::string UIDSource::Next() {
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uint64_t n = next.fetch_add(1, std::memory_order_relaxed);
  char buf[16];  // 2^64 needs 13 base-36 digits
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = digits[n % 36];
    n /= 36;
  } while (n != 0);
  std::string uid;
  uid.reserve(uidPrefix.size() + static_cast<std::size_t>(end - p));
  uid.append(uidPrefix).append(p, end);
  return uid;
}

std::string NextUID() {
  static UIDSource source;
  return source.Next();
}

}  // namespace attr::internal
