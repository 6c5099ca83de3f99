#include "engine/core/Foundation/kEndian.h"

#include <gtest/gtest.h>

TEST(kEndianTest, SwapTableOnABigEndianMachine) {
  // The engine's data was authored on a big-endian console; this is its table there.
  struct Case {
    int a, b;
    bool swap;
  };
  const Case cases[] = {
      {0, 2, true}, {2, 0, true}, {0, 1, true}, {1, 0, true}, {1, 2, false}, {2, 1, false},
      {2, 2, false}, {0, 0, false}, {1, 1, false}, {3, 0, false}, {0, 3, false}, {-1, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kEndian::needsSwappingOn(kEndian::eBigEndian, static_cast<kEndian::keEndianState>(c.a),
                                       static_cast<kEndian::keEndianState>(c.b)),
              c.swap)
        << c.a << " vs " << c.b;
  }
}

TEST(kEndianTest, NativeOrderIsTheHostsRealOrder) {
  // On a little-endian host little-endian data needs no swap and big-endian data does.
  const bool hostIsBig = kEndian::machineOrder() == kEndian::eBigEndian;
  EXPECT_EQ(kEndian::needsSwapping(kEndian::eLittleEndian, kEndian::eNativeEndian), hostIsBig);
  EXPECT_EQ(kEndian::needsSwapping(kEndian::eBigEndian, kEndian::eNativeEndian), !hostIsBig);
  EXPECT_FALSE(kEndian::needsSwapping(kEndian::eNativeEndian, kEndian::eNativeEndian));
  EXPECT_FALSE(kEndian::needsSwapping(static_cast<kEndian::keEndianState>(3), kEndian::eLittleEndian));
  EXPECT_FALSE(kEndian::needsSwappingOn(kEndian::eLittleEndian, kEndian::eLittleEndian, kEndian::eNativeEndian));
}
