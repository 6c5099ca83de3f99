// Attack data files read through the attack system: the foundations they give or the exact
// message of their first fault, inheritance, and the cache of foundations behind handles.
#include "game/AttackSystem/aAttackSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/AttackSystem/AttackTestSupport.h"

namespace {

using attacktest::file;
using attacktest::melee;
using attacktest::ranged;

const std::string SWIPE =
    "<Attack name=\"swipe\"><Range value=\"3\"/><Radius value=\"1.5\"/><Damage value=\"20\"/>"
    "<Targets><Vulnerable type=\"Foe\"/><Immune type=\"Friend\"/></Targets>"
    "<DamageTypes><Type type=\"Slash\"/></DamageTypes></Attack>";
const std::string BOLT =
    "<Attack name=\"bolt\" type=\"Object\"><Life value=\"2\"/><Speed value=\"30\"/><Accuracy value=\"0.9\"/>"
    "<AttackDistance value=\"99\"/><GameObjectType value=\"Bolt\"/><Damage value=\"5\"/></Attack>";
const std::string BLAST =
    "<Attack name=\"blast\" type=\"Area\"><AttackDistance value=\"8\"/><Spread value=\"90\"/>"
    "<GameObjectType value=\"Flash\"/><Damage value=\"7\"/><Life value=\"99\"/></Attack>";

class AttackSystem : public ::testing::Test {
 protected:
  void SetUp() override { aAttackSystem::set(system = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem()); }
  void TearDown() override { aAttackSystem::destroy(); }

  void files(const std::map<std::string, std::string>& texts) {
    for (const auto& [path, text] : texts) system->add(path, text);
  }
  u32 loadMelee(const char* path, std::string& error) {
    kString text("untouched");
    const u32 handle = system->loadMeleeAttackComponent(kTokenPath(kString(path)), text);
    error = text.str();
    return handle;
  }
  u32 loadRanged(const char* path, std::string& error) {
    kString text("untouched");
    const u32 handle = system->loadRangedAttackComponent(kTokenPath(kString(path)), text);
    error = text.str();
    return handle;
  }
  std::string meleeNames(u32 handle) {
    std::string names;
    const aMeleeAttackFoundation* foundation = system->getMeleeFoundation(handle);
    for (s32 i = 0; foundation != nullptr && i < foundation->getAttacks().getCount(); ++i)
      names += std::string(names.empty() ? "" : " ") + foundation->getAttacks()[i].key().str();
    return names;
  }

  attacktest::tMemoryAttackSystem* system = nullptr;
};

u32 bit(const char* name) { return kObjectMask::getMaskFromToken(kToken(name)).toMask(); }
u32 damageBit(const char* name) { return aDamageMask::getMaskFromToken(kToken(name)).toMask(); }

TEST_F(AttackSystem, MeleeFilesGiveTheirAttacksOrTheFirstFault) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // null: loads
    const char* names;
  } const cases[] = {
      {"one full attack", file(melee(SWIPE)), nullptr, "swipe"},
      {"no melee section", file(ranged(BOLT)), nullptr, ""},
      {"melee without attacks", file("<Melee/>"), nullptr, ""},
      {"a later attack of the same name replaces the earlier",
       file(melee(SWIPE + "<Attack name=\"swipe\"><Range value=\"1\"/><Radius value=\"1\"/><Damage value=\"1\"/></Attack>")),
       nullptr, "swipe"},
      {"missing radius in the second attack",
       file(melee(SWIPE + "<Attack name=\"jab\"><Range value=\"1\"/><Damage value=\"2\"/></Attack>")),
       "Melee attack number 2 omitted its radius. Please specify it with the value attribute in the Radius tag. File: "
       "ADF\\A.ADF.",
       nullptr},
      {"range without its value",
       file(melee("<Attack name=\"jab\"><Range/><Radius value=\"1\"/><Damage value=\"2\"/></Attack>")),
       "Melee attack number 1 omitted the attribute named value from the tag named Range, or the value in the attribute "
       "was not valid File: ADF\\A.ADF.",
       nullptr},
      {"copies a missing attack and gives no range",
       file(melee("<Attack name=\"jab\" copies=\"nothing\"><Radius value=\"1\"/><Damage value=\"2\"/></Attack>")),
       "Melee attack number 1 omitted its range. Please specify it with the value attribute in the Range tag. File: "
       "ADF\\A.ADF.",
       nullptr},
      {"second target item without its type, a later one well formed",
       file(melee("<Attack name=\"jab\"><Range value=\"1\"/><Radius value=\"1\"/><Damage value=\"2\"/><Targets>"
                  "<Vulnerable type=\"Foe\"/><Immune/><Vulnerable type=\"Other\"/></Targets></Attack>")),
       "Melee attack number 1 omitted the attribute named type from the tag named Immune, or the value in the attribute "
       "was not valid File: ADF\\A.ADF.",
       nullptr},
      {"damage type without its type",
       file(melee("<Attack name=\"jab\"><Range value=\"1\"/><Radius value=\"1\"/><Damage value=\"2\"/>"
                  "<DamageTypes><Type/></DamageTypes></Attack>")),
       "Melee attack number 1 omitted the attribute named type from the tag named Type, or the value in the attribute "
       "was not valid File: ADF\\A.ADF.",
       nullptr},
      {"malformed text", "<AttackData><Melee></AttackData>",
       "ERROR: Unable to load the file ADF\\A.ADF for reading of attack data", nullptr},
      {"no element at all", "<!-- nothing -->",
       "ERROR: Unable to get the root element from attack data file ADF\\A.ADF", nullptr},
      {"an inherited file that is missing", file("<Inherit><File value=\"ADF/NONE.ADF\"/></Inherit>"),
       "ERROR: Unable to find the file ADF\\NONE.ADF in the attack textPak for reading of attack data", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case starts from a system of its own
    SetUp();
    files({{"ADF\\A.ADF", c.text}});
    std::string error;
    const u32 handle = loadMelee("ADF/A.ADF", error);
    if (c.error == nullptr) {
      ASSERT_NE(handle, 0u) << error;
      EXPECT_EQ(meleeNames(handle), c.names);
    } else {
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(error, c.error);
      // A failure leaves nothing behind.
      EXPECT_EQ(system->getCachedCount(), 0);
    }
  }
}

TEST_F(AttackSystem, MeleeValuesMasksCopiesAndModifies) {
  files({{"ADF\\A.ADF",
          file(melee(SWIPE +
                     "<Attack name=\"heavy\" copies=\"swipe\"><Damage value=\"40\"/>"
                     "<Targets><Vulnerable type=\"Crate\"/></Targets></Attack>"
                     "<Attack name=\"ignored\" copies=\"heavy\" modifies=\"swipe\"><Radius value=\"2\"/></Attack>"))}});
  std::string error;
  const u32 handle = loadMelee("ADF/A.ADF", error);
  ASSERT_NE(handle, 0u) << error;
  EXPECT_EQ(meleeNames(handle), "heavy swipe");
  const aMeleeAttackFoundation& attacks = *system->getMeleeFoundation(handle);
  const aMeleeAttackData* heavy = attacks.find(kToken("heavy"));
  const aMeleeAttackData* swipe = attacks.find(kToken("swipe"));
  ASSERT_NE(heavy, nullptr);
  ASSERT_NE(swipe, nullptr);
  // The copy keeps the base's range, radius and masks, adds its own target and its damage.
  EXPECT_FLOAT_EQ(heavy->getRange(), 3.0f);
  EXPECT_FLOAT_EQ(heavy->getRadius(), 1.5f);
  EXPECT_FLOAT_EQ(heavy->getDamage(), 40.0f);
  EXPECT_EQ(heavy->getTargetMask().toMask(), bit("Foe") | bit("Crate"));
  EXPECT_EQ(heavy->getImmuneMask().toMask(), bit("Friend"));
  EXPECT_EQ(heavy->getDamageMask().toMask(), damageBit("Slash"));
  // "modifies" wins over "copies" and the element's name: swipe, changed in place.
  EXPECT_FLOAT_EQ(swipe->getRange(), 3.0f);
  EXPECT_FLOAT_EQ(swipe->getRadius(), 2.0f);
  EXPECT_FLOAT_EQ(swipe->getDamage(), 20.0f);
  EXPECT_EQ(swipe->getTargetMask().toMask(), bit("Foe"));
  EXPECT_EQ(system->getMeleeFoundation(handle)->getPath(), kTokenPath(kString("ADF/A.ADF")));
}

TEST_F(AttackSystem, InheritanceReadsEachFileOnceAndNumbersAttacksAcrossFiles) {
  const std::string jab = "<Attack name=\"jab\"><Range value=\"1\"/><Radius value=\"1\"/><Damage value=\"1\"/></Attack>";
  const std::string kick = "<Attack name=\"kick\"><Range value=\"2\"/><Radius value=\"1\"/><Damage value=\"1\"/></Attack>";
  files({
      // A and B inherit each other.
      {"ADF\\A.ADF", file("<Inherit><File value=\"ADF/B.ADF\"/></Inherit>" + melee(jab))},
      {"ADF\\B.ADF", file("<Inherit><File value=\"ADF/A.ADF\"/></Inherit>" + melee(kick))},
      // From the first File on every sibling is a parent; what stands before it is not.
      {"ADF\\C.ADF", file("<Inherit><File2 value=\"ADF/BAD.ADF\"/><File value=\"ADF/D.ADF\"/>"
                          "<Other value=\"ADF/E.ADF\"/><File value=\"ADF/D.ADF\"/></Inherit>")},
      {"ADF\\D.ADF", file(melee(jab))},
      {"ADF\\E.ADF", file(melee(kick))},
      {"ADF\\BAD.ADF", "broken"},
      // Two inherited attacks: its own bad one is the third.
      {"ADF\\F.ADF", file("<Inherit><File value=\"ADF/C.ADF\"/></Inherit>" + melee("<Attack name=\"x\"/>"))},
  });
  std::string error;
  const u32 a = loadMelee("ADF/A.ADF", error);
  ASSERT_NE(a, 0u) << error;
  EXPECT_EQ(meleeNames(a), "jab kick");
  const u32 b = loadMelee("ADF/B.ADF", error);
  ASSERT_NE(b, 0u) << error;
  EXPECT_NE(a, b);
  const u32 c = loadMelee("ADF/C.ADF", error);
  ASSERT_NE(c, 0u) << error;
  EXPECT_EQ(meleeNames(c), "jab kick");
  EXPECT_EQ(loadMelee("ADF/F.ADF", error), 0u);
  EXPECT_EQ(error,
            "Melee attack number 3 omitted its range. Please specify it with the value attribute in the Range tag. File: "
            "ADF\\F.ADF.");
}

TEST_F(AttackSystem, RangedFilesGiveTheirAttacksOrTheFirstFault) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } const cases[] = {
      {"an object and an area attack", file(ranged(BOLT + BLAST)), nullptr},
      {"no type and no base", file(ranged("<Attack name=\"x\"><GameObjectType value=\"B\"/><Damage value=\"1\"/></Attack>")),
       "Ranged attack number 1 omitted the attribute named type from the tag named Attack, or the value in the attribute "
       "was not valid File: ADF\\A.ADF."},
      {"an unknown type", file(ranged("<Attack name=\"x\" type=\"Beam\"/>")),
       "Ranged attack number 1 omitted the attribute named type from the tag named Attack, or the value in the attribute "
       "was not valid File: ADF\\A.ADF."},
      {"an area attack without its spread",
       file(ranged("<Attack name=\"x\" type=\"Area\"><AttackDistance value=\"1\"/><GameObjectType value=\"B\"/>"
                   "<Damage value=\"1\"/></Attack>")),
       "Ranged attack number 1 omitted the spread of fire. Please specify it with the value attribute in the Spread tag. "
       "File: ADF\\A.ADF."},
      {"an object attack without its speed",
       file(ranged(BOLT + "<Attack name=\"x\" type=\"Object\"><Life value=\"1\"/><Accuracy value=\"1\"/></Attack>")),
       "Ranged attack number 2 omitted its speed. Please specify it with the value attribute in the Speed tag. File: "
       "ADF\\A.ADF."},
      {"a game object type without its value",
       file(ranged("<Attack name=\"x\" type=\"Area\"><AttackDistance value=\"1\"/><Spread value=\"1\"/><GameObjectType/>"
                   "</Attack>")),
       "Ranged attack number 1 omitted the attribute named value from the tag named GameObjectType, or the value in the "
       "attribute was not valid File: ADF\\A.ADF."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case starts from a system of its own
    SetUp();
    files({{"ADF\\A.ADF", c.text}});
    std::string error;
    const u32 handle = loadRanged("ADF/A.ADF", error);
    if (c.error == nullptr) {
      EXPECT_NE(handle, 0u) << error;
    } else {
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(error, c.error);
      EXPECT_EQ(system->getCachedCount(), 0);
    }
  }
}

TEST_F(AttackSystem, RangedKindsReadOnlyTheirOwnValuesAndKeepTheSpreadAsACosine) {
  files({{"ADF\\A.ADF",
          file(ranged(BOLT + BLAST +
                      // A base's type wins over the element's; the stored cosine is kept.
                      "<Attack name=\"wide\" copies=\"blast\" type=\"Object\"><Damage value=\"9\"/></Attack>"))}});
  std::string error;
  const u32 handle = loadRanged("ADF/A.ADF", error);
  ASSERT_NE(handle, 0u) << error;
  const aRangedAttackFoundation& attacks = *system->getRangedFoundation(handle);
  const aRangedAttackData* bolt = attacks.find(kToken("bolt"));
  const aRangedAttackData* blast = attacks.find(kToken("blast"));
  const aRangedAttackData* wide = attacks.find(kToken("wide"));
  ASSERT_TRUE(bolt != nullptr && blast != nullptr && wide != nullptr);
  EXPECT_EQ(bolt->getAttackType(), aRangedAttackData::OBJECT_ATTACK_TYPE);
  EXPECT_FLOAT_EQ(bolt->getLife(), 2.0f);
  EXPECT_FLOAT_EQ(bolt->getSpeed(), 30.0f);
  EXPECT_FLOAT_EQ(bolt->getAccuracy(), 0.9f);
  EXPECT_FLOAT_EQ(bolt->getAttackDistance(), 0.0f);  // not read for objects
  EXPECT_EQ(bolt->getGameObjectType(), kToken("Bolt"));
  EXPECT_EQ(blast->getAttackType(), aRangedAttackData::AREA_ATTACK_TYPE);
  EXPECT_FLOAT_EQ(blast->getAttackDistance(), 8.0f);
  EXPECT_NEAR(blast->getSpread(), std::sqrt(0.5f), 1e-5f);
  EXPECT_FLOAT_EQ(blast->getLife(), 0.0f);  // not read for areas
  EXPECT_EQ(wide->getAttackType(), aRangedAttackData::AREA_ATTACK_TYPE);
  EXPECT_FLOAT_EQ(wide->getSpread(), blast->getSpread());
  EXPECT_FLOAT_EQ(wide->getDamage(), 9.0f);
  EXPECT_FLOAT_EQ(wide->getAttackDistance(), 8.0f);
}

TEST_F(AttackSystem, HandlesCountUsesAndIgnoreUnknownOrReleasedOnes) {
  files({{"ADF\\A.ADF", file(melee(SWIPE) + ranged(BOLT))}});
  std::string error;
  const u32 first = loadMelee("ADF/A.ADF", error);
  const u32 second = loadMelee("ADF/A.ADF", error);
  const u32 shots = loadRanged("ADF/A.ADF", error);
  ASSERT_NE(first, 0u) << error;
  EXPECT_EQ(first, second);
  EXPECT_NE(shots, first);
  EXPECT_EQ(system->getUseCount(first), 2);
  // Wrong kind, 0 and unknown ids are ignored.
  system->unloadRangedAttackComponent(first);
  system->unloadMeleeAttackComponent(shots);
  system->unloadMeleeAttackComponent(0);
  system->unloadMeleeAttackComponent(first + shots + 100);
  EXPECT_EQ(system->getUseCount(first), 2);
  EXPECT_EQ(system->getUseCount(shots), 1);
  system->unloadMeleeAttackComponent(first);
  EXPECT_NE(system->getMeleeFoundation(first), nullptr);
  system->unloadMeleeAttackComponent(first);
  EXPECT_EQ(system->getMeleeFoundation(first), nullptr);
  // A released handle stays dead, also after the path is loaded again.
  const u32 again = loadMelee("ADF/A.ADF", error);
  EXPECT_NE(again, first);
  system->unloadMeleeAttackComponent(first);
  EXPECT_EQ(system->getUseCount(again), 1);
  objtest::TestLevel level;
  kString text;
  EXPECT_EQ(system->createMeleeAttackComponent(first, level, text), nullptr);
  EXPECT_EQ(text, kString("No melee attack data is loaded under that handle"));
  system->unloadMeleeAttackComponent(again);
  system->unloadRangedAttackComponent(shots);
  EXPECT_EQ(system->getCachedCount(), 0);
}

TEST_F(AttackSystem, TheLoadedPackIsCheckedBeforeTheCacheAndFailuresAreRetried) {
  files({{"ADF\\A.ADF", "<AttackData><Melee></AttackData>"}});
  std::string error;
  EXPECT_EQ(loadMelee("ADF/A.ADF", error), 0u);
  // Mended on disc: the next load tries again.
  system->add("ADF\\A.ADF", file(melee(SWIPE)));
  const u32 handle = loadMelee("ADF/A.ADF", error);
  ASSERT_NE(handle, 0u) << error;
  system->pak.loaded = false;
  EXPECT_EQ(loadMelee("ADF/A.ADF", error), 0u);
  EXPECT_EQ(error, "TextPak hasn't finished loading, can't open ADF file ADF\\A.ADF");
  EXPECT_EQ(loadRanged("ADF/A.ADF", error), 0u);
  EXPECT_EQ(system->getUseCount(handle), 1);
  system->unloadMeleeAttackComponent(handle);
}

}  // namespace
