#include <gtest/gtest.h>

#include "engine/core/Foundation/kHash.h"
#include "engine/core/Foundation/kToken.h"

// The hash is kept in saved data: these values were worked out by hand from the table and
// the rule h = (h ^ table[byte]) * 3 (mod 2^32), and must never change.
TEST(kHash, KnownTextsHashToFixedValues) {
  struct Case {
    const char* text;
    u32 length;
    u32 hash32;
  };
  const Case cases[] = {
      {"", 0, 0x00000000u},
      // table[97] = B69D5DBA; x3 = 2_23D8_192E -> 23D8192E
      {"a", 1, 0x23D8192Eu},
      {"abc", 3, 0x22D723F2u},
      // table[66] = 7F1F8483; x3 = 1_7D5E_8D89 -> 7D5E8D89
      {"B", 1, 0x7D5E8D89u},
      // table[255] = 45EF170A; x3 = D1CD451E: bytes index the table as unsigned values
      {"\xFF", 1, 0xD1CD451Eu},
      {"\x80" "a", 2, 0xD208AF36u},
      {"Door", 4, 0x0B870E71u},
      {"door", 4, 0x62B1D3C3u},
      {"hello world", 11, 0xB45BB322u},
  };
  for (const Case& c : cases) {
    u32 length = 12345;
    EXPECT_EQ(kHash::sboxString(c.text, length), c.hash32) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
}

TEST(kHash, TableEndsAreAsStored) {
  EXPECT_EQ(kHash::g_sboxTable[0], 0xF53E1837u);
  EXPECT_EQ(kHash::g_sboxTable[97], 0xB69D5DBAu);
  EXPECT_EQ(kHash::g_sboxTable[128], 0xFADFE838u);
  EXPECT_EQ(kHash::g_sboxTable[255], 0x45EF170Au);
}

TEST(kHash, TokensKeepTheLow16Bits) {
  EXPECT_EQ(kToken("a").getHash(), 0x192Eu);
  EXPECT_EQ(kToken("abc").getHash(), 0x23F2u);
  EXPECT_EQ(kToken("Door").getHash(), 0x0E71u);
  EXPECT_EQ(kToken("door").getHash(), 0xD3C3u);
}
