// The handle table: freed slots come back oldest first, each under a new
// generation, so that a stale handle's slot is reused as late as it can be.
#include <gtest/gtest.h>

#include <memory>

#include "handles.h"

namespace vtr {
namespace {

using Table = HandleTable<int, Kind::surface>;

uint32_t slot_of(uint32_t handle) { return handle & 0xFFFF; }

TEST(HandleTable, ReusesFreedSlotsOldestFirstUnderANewGeneration) {
  Table table;
  const uint32_t a = table.add(std::make_unique<int>(1));
  const uint32_t b = table.add(std::make_unique<int>(2));
  const uint32_t c = table.add(std::make_unique<int>(3));
  ASSERT_TRUE(table.remove(a));
  ASSERT_TRUE(table.remove(b));

  const uint32_t first = table.add(std::make_unique<int>(4));
  const uint32_t second = table.add(std::make_unique<int>(5));
  const uint32_t third = table.add(std::make_unique<int>(6));
  EXPECT_EQ(slot_of(first), slot_of(a)) << "the slot freed first comes back first";
  EXPECT_EQ(slot_of(second), slot_of(b));
  EXPECT_NE(slot_of(third), slot_of(c)) << "a live slot is never handed out";
  EXPECT_NE(first, a);
  EXPECT_EQ(table.find(a), nullptr) << "the old handle stays stale";
  EXPECT_EQ(*table.find(first), 4);
  EXPECT_EQ(*table.find(c), 3);
}

}  // namespace
}  // namespace vtr
