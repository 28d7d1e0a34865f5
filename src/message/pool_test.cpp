#include "message/pool.h"

#include <gtest/gtest.h>

#include "logging/log.h"

namespace message {
namespace {

TEST(PoolTest, CapacityFollowsPlayersAndCores) {
  logging::Capture cap;
  InitPool(1024, 4);
  EXPECT_EQ(PoolCapacity(), 128u);
  EXPECT_TRUE(cap.Contains("Allocated pool for 128 buffers"));
  InitPool(127, 8);
  EXPECT_EQ(PoolCapacity(), 0u);
}

TEST(PoolTest, ReusedBufferComesBackCleared) {
  InitPool(128, 1);
  auto b = AcquireBuffer();
  b->OmitLF(true);
  b->Silent(true);
  b->Send("x");
  Buffer* raw = b.get();
  ReleaseBuffer(std::move(b));
  EXPECT_EQ(PoolSize(), 1u);
  auto again = AcquireBuffer();
  EXPECT_EQ(again.get(), raw);
  EXPECT_EQ(again->Len(), 0);
  EXPECT_FALSE(again->IsSilent());
  EXPECT_TRUE(again->Text().empty());
  EXPECT_FALSE(again->OmitLF(false));
}

TEST(PoolTest, SmallServerDropsEveryReleasedBuffer) {
  InitPool(100, 16);
  ReleaseBuffer(AcquireBuffer());
  EXPECT_EQ(PoolSize(), 0u);
  ReleaseBuffer(nullptr);
}

}  // namespace
}  // namespace message
