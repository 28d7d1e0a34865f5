#include "comms/descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <asio/ip/tcp.hpp>
#include <system_error>

#include "exec/pool.h"

namespace comms {
namespace {

// A worker whose event loop had served nothing yet opened its descriptors
// with its first connection: with none left, Asio threw where nothing could
// catch it and the process ended.
TEST(DescriptorsTest, EveryWorkersLoopHoldsItsDescriptorsFromTheStart) {
  RaiseDescriptorLimit();
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
  rlim_t lowest = 0;  // the lowest free descriptor becomes the limit: no new one opens
  while (::fcntl(static_cast<int>(lowest), F_GETFD) != -1) ++lowest;
  const rlimit none{lowest, was.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  int served = 0;
  try {
    for (; served < exec::Workers(); ++served) asio::ip::tcp::socket s(exec::NextContext());
  } catch (const std::system_error&) {
  }
  ::setrlimit(RLIMIT_NOFILE, &was);
  EXPECT_EQ(served, exec::Workers());
}

}  // namespace
}  // namespace comms
