#include "game/DamageSystem/aDamageResistances.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/DamageSystem/DamageTestSupport.h"

namespace {

using damagetest::listItem;
using damagetest::tRecord;

TEST(DamageResistances, ElementsReadAsNameCommaRatio) {
  struct {
    const char* element;
    const char* type;
    float ratio;
  } const cases[] = {
      {"Fire, 0.5", "Fire", 0.5f},          {"Ice,-0.5", "Ice", 0.0f},         {"Acid, 1.5", "Acid", 1.0f},
      {"Sonic, 0.25f", "Sonic", 0.25f},     {"Blunt, 1", "Blunt", 1.0f},       {"Two Words, 0.75", "Two Words", 0.75f},
      {"Gap , 0.125", "Gap ", 0.125f},      {"Tail, 0.5 and more", "Tail", 0.5f},
  };
  for (const auto& c : cases) {
    tRecord record(listItem("damageResistances", {c.element}));
    aDamageResistances table;
    kString error;
    ASSERT_TRUE(table.createFromDDFRecord(record.kind(), error)) << c.element << ": " << error.str();
    EXPECT_EQ(table.getCount(), 1) << c.element;
    EXPECT_FLOAT_EQ(table.getResistanceRatio(kToken(c.type)), c.ratio) << c.element;
  }
}

TEST(DamageResistances, BadElementsFailTheItem) {
  struct {
    const char* text;
    const char* message;
    s32 kept;
  } const cases[] = {
      {"float other = 1.0;\n", "Could not get item: damageResistances", 0},
      {"string damageResistances = \"Fire, 0.5\";\n", "Could not get item: damageResistances", 0},
      {"string[] damageResistances = {\"Fire 0.5\"};\n", "Damage type resistances failed to parse from DDF", 0},
      {"string[] damageResistances = {\"Fire,\"};\n", "Damage type resistances failed to parse from DDF", 0},
      {"string[] damageResistances = {\"Ice, 0.1\", \"Fire, much\"};\n", "Damage type resistances failed to parse from DDF", 1},
  };
  for (const auto& c : cases) {
    tRecord record(c.text);
    aDamageResistances table;
    table.setResistance(kToken("Stale"), 0.5f);
    kString error;
    EXPECT_FALSE(table.createFromDDFRecord(record.kind(), error)) << c.text;
    EXPECT_STREQ(error.str(), c.message) << c.text;
    EXPECT_EQ(table.getCount(), c.kept) << c.text;
  }
}

TEST(DamageResistances, AStrayCommaStoresNothing) {
  tRecord record(listItem("damageResistances", {", 0.5", "Fire, 0.5"}));
  aDamageResistances table;
  kString error;
  ASSERT_TRUE(table.createFromDDFRecord(record.kind(), error)) << error.str();
  EXPECT_EQ(table.getCount(), 1);
  EXPECT_EQ(table.getResistanceRatio(kToken("")), 0.0f);
}

TEST(DamageResistances, SettingClampsIntoZeroToOne) {
  const float inputs[] = {-1.0f, 0.0f, 0.3f, 1.0f, 7.0f, std::nanf("")};
  const float stored[] = {0.0f, 0.0f, 0.3f, 1.0f, 1.0f, 0.0f};
  for (int i = 0; i < 6; ++i) {
    aDamageResistances table;
    table.setResistance(kToken("Fire"), inputs[i]);
    EXPECT_EQ(table.getResistanceRatio(kToken("Fire")), stored[i]) << i;
  }
}

TEST(DamageResistances, AMaskTakesTheLargestRatioOfItsTypes) {
  aDamageResistances table;
  table.setResistance(kToken("ResistLow"), 0.2f);
  table.setResistance(kToken("ResistHigh"), 0.7f);
  const aDamageMask low = aDamageMask::getMaskFromToken(kToken("ResistLow"));
  const aDamageMask high = aDamageMask::getMaskFromToken(kToken("ResistHigh"));
  const aDamageMask other = aDamageMask::getMaskFromToken(kToken("ResistNone"));
  EXPECT_FLOAT_EQ(table.getResistanceRatio(low | high), 0.7f);
  EXPECT_FLOAT_EQ(table.getResistanceRatio(low | other), 0.2f);
  EXPECT_EQ(table.getResistanceRatio(other), 0.0f);
  EXPECT_EQ(table.getResistanceRatio(aDamageMask()), 0.0f);
}

TEST(DamageResistances, CopyingInsertsAndReplacesButKeepsTheRest) {
  aDamageResistances mine;
  mine.setResistance(kToken("Fire"), 0.1f);
  mine.setResistance(kToken("Ice"), 0.2f);
  aDamageResistances kind;
  kind.setResistance(kToken("Fire"), 0.9f);
  kind.setResistance(kToken("Acid"), 0.4f);
  mine.setAllResistance(kind);
  EXPECT_FLOAT_EQ(mine.getResistanceRatio(kToken("Fire")), 0.9f);
  EXPECT_FLOAT_EQ(mine.getResistanceRatio(kToken("Ice")), 0.2f);
  EXPECT_FLOAT_EQ(mine.getResistanceRatio(kToken("Acid")), 0.4f);
}

}  // namespace
