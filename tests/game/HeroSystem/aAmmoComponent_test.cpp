// The ammunition model: types read from parallel lists (at most four), the messages of each
// refused list in order, and the cost, limit and change rules of the count.
#include <gtest/gtest.h>

#include <string>

#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/HeroSystem/aAmmoComponent.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

struct tAmmoLists {
  const char* names = "\"Bolt\", \"Blast\"";
  const char* projectiles = "\"BOLT\", \"SHOTGUN_BLAST\"";
  const char* costs = "1, 5";
  const char* coolDowns = "0.5, 1.25";
  const char* automatic = "true, false";
  const char* limit = "int defaultAmmoLimit = 4;\n";
};

std::string ammoDDF(const tAmmoLists& l) {
  return std::string("inherits Thing;\n") + "string[] ammoTypesNames = {" + l.names + "};\n" +
         "string[] ammoTypesProjectileNames = {" + l.projectiles + "};\n" + "int[] ammoTypesUsageCosts = {" + l.costs +
         "};\n" + "float[] ammoTypesCoolDownPeriods = {" + l.coolDowns + "};\n" +
         "bool[] ammoTypesAutomaticFire = {" + l.automatic + "};\n" + l.limit;
}

class AmmoFixture : public objtest::ObjectFixture {
 protected:
  // Loads the record and the foundation; the error text of the foundation.
  std::string loadFoundation(const char* kind, const std::string& ddf, aAmmoComponentFoundation& foundation,
                             bool* result = nullptr) {
    owner.add(kind, ddf.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(kind), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    if (record == nullptr) return "no record";
    kString error;
    const bool ok = foundation.initialise(*record, error);
    if (result != nullptr) *result = ok;
    EXPECT_EQ(ok, error.isEmpty()) << error.str();
    return error.isEmpty() ? "" : error.str();
  }
};

TEST_F(AmmoFixture, ReadsTypesInOrder) {
  aAmmoComponentFoundation foundation;
  ASSERT_EQ(loadFoundation("Gun", ammoDDF({}), foundation), "");
  ASSERT_EQ(foundation.getAmmoTypesCount(), 2);
  EXPECT_EQ(foundation.getAmmoTypeName(0), kToken("Bolt"));
  EXPECT_EQ(foundation.getAmmoTypeProjectileName(1), kToken("SHOTGUN_BLAST"));
  EXPECT_EQ(foundation.getAmmoType(1)->usageCost, 5);
  EXPECT_FLOAT_EQ(foundation.getAmmoType(0)->coolDownPeriod, 0.5f);
  EXPECT_TRUE(foundation.getAmmoType(0)->automaticFire);
  EXPECT_FALSE(foundation.getAmmoType(1)->automaticFire);
  EXPECT_EQ(foundation.getDefaultAmmoLimit(), 4);
  // Outside the types the getters answer the empty token.
  for (s32 type : {-1, 2, 99}) {
    EXPECT_TRUE(foundation.getAmmoTypeName(type).isEmpty()) << type;
    EXPECT_TRUE(foundation.getAmmoTypeProjectileName(type).isEmpty()) << type;
    EXPECT_EQ(foundation.getAmmoType(type), nullptr) << type;
  }
}

// Each refused list gives the message of the first mismatch, names against projectiles first.
TEST_F(AmmoFixture, RefusedListsInOrder) {
  auto with = [](auto change) {
    tAmmoLists l;
    change(l);
    return l;
  };
  const struct {
    const char* kind;
    tAmmoLists lists;
    std::string error;
  } cases[] = {
      {"Four", with([](tAmmoLists& l) {
         l.names = "\"A\", \"B\", \"C\", \"D\"";
         l.projectiles = "\"P\", \"P\", \"P\", \"P\"";
         l.costs = "1, 1, 1, 1";
         l.coolDowns = "0, 0, 0, 0";
         l.automatic = "true, true, true, true";
       }), ""},
      {"Five", with([](tAmmoLists& l) {
         l.names = "\"A\", \"B\", \"C\", \"D\", \"E\"";
         l.projectiles = "\"P\"";
         l.costs = "1";
       }), "AmmoTypes: Too many ammo types defined in Five."},
      {"ShortProjectiles", with([](tAmmoLists& l) {
         l.projectiles = "\"P\"";
         l.costs = "1";
       }), "AmmoTypes: Projectile names incorrect length."},
      {"ShortCosts", with([](tAmmoLists& l) {
         l.costs = "1";
         l.coolDowns = "1";
       }), "AmmoTypes: Usage costs incorrect length."},
      {"ShortCoolDowns", with([](tAmmoLists& l) { l.coolDowns = "1"; }), "AmmoTypes: Cool down periods incorrect length."},
      {"LongAutomatic", with([](tAmmoLists& l) { l.automatic = "true, true, true"; }),
       "AmmoTypes: Automatic fire options incorrect length."},
      {"NoLimit", with([](tAmmoLists& l) { l.limit = ""; }), "Could not get item: defaultAmmoLimit"},
      {"FloatLimit", with([](tAmmoLists& l) { l.limit = "float defaultAmmoLimit = 4.0;\n"; }),
       "Could not get item: defaultAmmoLimit"},
  };
  for (const auto& c : cases) {
    aAmmoComponentFoundation foundation;
    bool ok = false;
    EXPECT_EQ(loadFoundation(c.kind, ammoDDF(c.lists), foundation, &ok), c.error) << c.kind;
    EXPECT_EQ(ok, c.error.empty()) << c.kind;
    if (!c.error.empty()) {
      EXPECT_EQ(foundation.getDefaultAmmoLimit(), 0) << c.kind;
    }
  }
  // A missing or mistyped list names its item.
  aAmmoComponentFoundation missing;
  EXPECT_EQ(loadFoundation("NoNames", "inherits Thing;\nint defaultAmmoLimit = 1;\n", missing),
            "Could not get item: ammoTypesNames");
  aAmmoComponentFoundation mistyped;
  EXPECT_EQ(loadFoundation("IntCosts",
                           "inherits Thing;\nstring[] ammoTypesNames = {};\nstring[] ammoTypesProjectileNames = {};\n"
                           "float[] ammoTypesUsageCosts = {};\n",
                           mistyped),
            "Could not get item: ammoTypesUsageCosts");
}

TEST_F(AmmoFixture, EmptyListsAllowNothing) {
  tAmmoLists l;
  l.names = l.projectiles = l.costs = l.coolDowns = l.automatic = "";
  aAmmoComponentFoundation foundation;
  ASSERT_EQ(loadFoundation("Empty", ammoDDF(l), foundation), "");
  EXPECT_EQ(foundation.getAmmoTypesCount(), 0);
  aAmmoComponent ammo;
  kString error;
  ASSERT_TRUE(ammo.initialise(foundation, error));
  ammo.processResetMessage(false);
  EXPECT_EQ(ammo.getAmmoCount(), 4);
  EXPECT_FALSE(ammo.hasEnoughAmmoToFireWeapon(0));
  EXPECT_FALSE(ammo.canChangeToAmmoType(0));
  EXPECT_FALSE(ammo.isAmmoAutomaticFire(0));
  kToken name("kept");
  ammo.getAmmoName(0, name);
  EXPECT_TRUE(name.isEmpty());
}

TEST_F(AmmoFixture, CostLimitAndChangeRules) {
  tAmmoLists l;
  l.names = "\"Free\", \"Bolt\", \"Blast\"";
  l.projectiles = "\"FREE\", \"BOLT\", \"SHOTGUN_BLAST\"";
  l.costs = "0, 1, 5";
  l.coolDowns = "0.1, 0.5, 1.25";
  l.automatic = "false, true, false";
  aAmmoComponentFoundation foundation;
  ASSERT_EQ(loadFoundation("Rules", ammoDDF(l), foundation), "");
  aAmmoComponent ammo;
  kString error;
  ASSERT_TRUE(ammo.initialise(foundation, error));
  EXPECT_EQ(ammo.getAmmoLimit(), 4);
  ammo.processResetMessage(false);
  ASSERT_EQ(ammo.getAmmoCount(), 4);

  // Which types can fire at which count.
  const struct {
    s32 count;
    bool fires[3];
    bool changes;
  } table[] = {{4, {true, true, false}, true}, {1, {true, true, false}, true}, {0, {true, false, false}, false},
               {-1, {false, false, false}, false}};
  for (const auto& row : table) {
    ammo.processResetMessage(false);
    ammo.addAmmo(row.count - 4);
    ASSERT_EQ(ammo.getAmmoCount(), row.count);
    for (s32 type = 0; type < 3; ++type) {
      EXPECT_EQ(ammo.hasEnoughAmmoToFireWeapon(type), row.fires[type]) << row.count << " type " << type;
      EXPECT_EQ(ammo.canChangeToAmmoType(type), row.changes) << row.count << " type " << type;
    }
    for (s32 type : {-1, 3}) {
      EXPECT_FALSE(ammo.hasEnoughAmmoToFireWeapon(type));
      EXPECT_FALSE(ammo.canChangeToAmmoType(type));
    }
  }

  // A shot names its projectile and cool-down but costs nothing.
  ammo.processResetMessage(false);
  for (int shot = 0; shot < 10; ++shot) {
    kToken projectile;
    float coolDown = -1.0f;
    ammo.useAmmo(1, projectile, coolDown);
    EXPECT_EQ(projectile, kToken("BOLT"));
    EXPECT_FLOAT_EQ(coolDown, 0.5f);
  }
  EXPECT_EQ(ammo.getAmmoCount(), ammo.getAmmoLimit());
  // A refused shot leaves the outputs alone.
  kToken projectile("kept");
  float coolDown = 7.0f;
  ammo.useAmmo(2, projectile, coolDown);
  ammo.useAmmo(9, projectile, coolDown);
  EXPECT_EQ(projectile, kToken("kept"));
  EXPECT_FLOAT_EQ(coolDown, 7.0f);

  // The limit caps additions; negative amounts lower the count.
  ammo.addAmmo(100);
  EXPECT_EQ(ammo.getAmmoCount(), 4);
  ammo.addAmmo(-3);
  EXPECT_EQ(ammo.getAmmoCount(), 1);
  ammo.addAmmo(2);
  EXPECT_EQ(ammo.getAmmoCount(), 3);
  ammo.addAmmo(0x7FFFFFFF);
  EXPECT_EQ(ammo.getAmmoCount(), 4);

  EXPECT_TRUE(ammo.isAmmoAutomaticFire(1));
  EXPECT_FALSE(ammo.isAmmoAutomaticFire(0));
  EXPECT_FALSE(ammo.isAmmoAutomaticFire(3));
  EXPECT_FALSE(ammo.isAmmoAutomaticFire(-1));
  kToken name;
  ammo.getAmmoName(2, name);
  EXPECT_EQ(name, kToken("Blast"));
  ammo.getAmmoName(3, name);
  EXPECT_TRUE(name.isEmpty());
}

// A component that never met a foundation refuses everything without reading through null.
TEST(aAmmoComponent, WithoutFoundation) {
  aAmmoComponent ammo;
  ammo.processResetMessage(false);
  EXPECT_EQ(ammo.getAmmoCount(), 0);
  EXPECT_EQ(ammo.getAmmoTypesCount(), 0);
  EXPECT_FALSE(ammo.hasEnoughAmmoToFireWeapon(0));
  EXPECT_FALSE(ammo.isAmmoAutomaticFire(0));
  kToken name("x");
  ammo.getAmmoName(0, name);
  EXPECT_TRUE(name.isEmpty());
}

}  // namespace
