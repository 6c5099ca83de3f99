#include "game/MiscZoneSystem/aMiscZones.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

// An object that writes every message it receives as "name(arguments)".
class Listener : public kGameObject {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < arguments.getCount(); ++i) text += (i > 0 ? "," : "") + statetest::argumentText(arguments[i]);
    heard.push_back(text + ")");
    return true;
  }
  std::vector<std::string> heard;
};

class ZoneFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    level.world = &world;
    world.registerWorldableSystem(proptest::animatedSystem());
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    registerFactory_aJumpZoneArchetype();
    registerFactory_aBossZoneArchetype();
    registerFactory_aFountainZoneArchetype();
    owner.add("Jump", "inherits Zone;\noverride string typeName = \"aJumpZone\";\nfloat jumpHeightInUnits = 12.5;\n");
    owner.add("Boss", "inherits Zone;\noverride string typeName = \"aBossZone\";\n");
    owner.add("Health", "inherits Zone;\noverride string typeName = \"aFountainZone\";\n"
                        "string fountainOnEnterMessage = \"fountain_onEnterHealth\";\n"
                        "string fountainOnExitMessage = \"fountain_onExitHealth\";\nvector propOffset = (0, 0, 0);\n"
                        "string propXMLFile = \"props/fountain.xml\";\nvector propCollisionExtents = (1, 1, 1);\n"
                        "string[] propCollisionMask = {\"Solid\"};\nfloat fountainMaxGiveAmount = 2.0;\n");
    owner.add("Fuel", "inherits Health;\noverride string fountainOnEnterMessage = \"fountain_onEnterFuel\";\n"
                      "override string fountainOnExitMessage = \"fountain_onExitFuel\";\n"
                      "override float fountainMaxGiveAmount = 0.75;\n");
    owner.add("BrokenFuel", "inherits Fuel;\noverride string propXMLFile = \"\";\n");
    zonetest::registerToucher(owner);
    owner.add("BrokenJump", "inherits Zone;\noverride string typeName = \"aJumpZone\";\n");
    load({place("Jump", "jump", 5), place("Boss", "boss", 6), place("Health", "health", 7), place("Fuel", "fuel", 8),
          place("BrokenFuel", "brokenFuel", 9), place("BrokenJump", "brokenJump", 10),
          place("Toucher", "visitor", 11)});
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    level.world = nullptr;
  }
  aZoneBase* zone(const char* name) { return static_cast<aZoneBase*>(manager.getGameObject(kToken(name))); }

  colltest::tCollisionWorld world;
};

TEST_F(ZoneFixture, EnterStayAndLeaveSendTheirMessages) {
  struct tCase {
    const char* zone;
    std::vector<std::string> heard;
  };
  const std::vector<tCase> cases = {
      {"jump", {"message_enteredJumpZone(5,12.5f)", "message_exitedJumpZone(5)"}},
      {"boss", {"message_inBossFight(true)", "message_inBossFight(true)", "message_inBossFight(false)"}},
      {"health", {"fountain_onEnterHealth(2f)", "fountain_onExitHealth()"}},
      {"fuel", {"fountain_onEnterFuel(0.75f)", "fountain_onExitFuel()"}},
  };
  for (const tCase& c : cases) {
    aZoneBase* z = zone(c.zone);
    ASSERT_NE(z, nullptr) << c.zone;
    Listener visitor;
    z->onEnterTriggerZone(visitor);
    z->onInsideTriggerZone(visitor);
    z->onExitTriggerZone(visitor);
    EXPECT_EQ(visitor.heard, c.heard) << c.zone;
  }
  EXPECT_EQ(zone("brokenFuel"), nullptr);
  EXPECT_EQ(zone("brokenJump"), nullptr);
}

// The zone's own tick turns the contacts of its box into its messages.
TEST_F(ZoneFixture, ContactsReachTheZoneThroughItsTriggerVolume) {
  aZoneBase* boss = zone("boss");
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->getInterface<aiTriggerZoneComponentOwner>("aiTriggerZoneComponentOwner"),
            static_cast<aiTriggerZoneComponentOwner*>(boss));
  auto* visitor = static_cast<zonetest::Toucher*>(manager.getGameObject(kToken("visitor")));
  ASSERT_NE(visitor, nullptr);
  zonetest::touch(boss->getTriggerZone(), *visitor);
  boss->tick(0.0f);
  ASSERT_EQ(boss->getTriggerZone().getPrevious().getCount(), 1);
  EXPECT_EQ(boss->getTriggerZone().getPrevious()[0], visitor);
  EXPECT_EQ(visitor->heard, std::vector<std::string>(2, "message_inBossFight"));
  boss->tick(0.0f);
  EXPECT_TRUE(boss->getTriggerZone().getPrevious().isEmpty());
  EXPECT_EQ(visitor->heard.size(), 3u);
  // A bad record names the zone's own missing item.
  EXPECT_EQ(zone("brokenJump"), nullptr);
}

}  // namespace
