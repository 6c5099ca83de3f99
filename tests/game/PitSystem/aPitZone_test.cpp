#include "game/PitSystem/aPitZone.h"

#include <gtest/gtest.h>

#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tests/game/TriggerZoneSystem/DamageZoneTestSupport.h"

namespace {

class PitFixture : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    avatartest::AvatarFixture::SetUp();
    registerFactory_aPitZoneArchetype();
    damagetest::registerHitSpy(owner);
    level.world = &world;
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    owner.add("Pit", "inherits Zone;\noverride string typeName = \"aPitZone\";\n"
                     "string pitReturnPointName = \"ledge\";\nbool liquidBasedPit = false;\n");
    owner.add("Lava", "inherits Pit;\noverride bool liquidBasedPit = true;\n");
    owner.add("Nameless", "inherits Zone;\noverride string typeName = \"aPitZone\";\nbool liquidBasedPit = false;\n");
    owner.add("Dry", "inherits Zone;\noverride string typeName = \"aPitZone\";\nstring pitReturnPointName = \"ledge\";\n");
    // The earlier name of the liquid item is not read.
    owner.add("Old", "inherits Zone;\noverride string typeName = \"aPitZone\";\nstring pitReturnPointName = \"ledge\";\n"
                     "bool liquidBased = true;\n");
  }
  aPitZone* pit(const char* name) { return static_cast<aPitZone*>(manager.getGameObject(kToken(name))); }
};

TEST_F(PitFixture, TellsEveryObjectItHearsOncePerFall) {
  avatartest::TestAvatar* hero = spawn("hero");
  ASSERT_NE(hero, nullptr);
  load({place("Pit", "pit", 40), place("Lava", "lava", 41), place("HitSpy", "crate", 43),
        place("HitSpy", "barrel", 44)});
  struct tCase {
    const char* zone;
    const char* message;
  };
  const tCase cases[] = {{"pit", "message message_enteredPit(40,-1,false)"},
                         {"lava", "message message_enteredPit(41,-1,true)"}};
  for (const tCase& c : cases) {
    aPitZone* zone = pit(c.zone);
    ASSERT_NE(zone, nullptr) << c.zone;
    EXPECT_STREQ(zone->getPitReturnPointName().str(), "ledge");
    EXPECT_EQ(zone->getPitReturnPointID(), -1);
    hero->trace.clear();
    zone->onEnterTriggerZone(*hero);
    ASSERT_EQ(hero->trace.size(), 1u);
    EXPECT_EQ(hero->trace[0], c.message);
    zone->onInsideTriggerZone(*hero);
    zone->onExitTriggerZone(*hero);
    EXPECT_EQ(hero->trace.size(), 1u);
  }
  // Objects that are not characters are told too: two in one frame, in the order of their
  // first contacts, once per stay, again after leaving.
  auto* crate = static_cast<damagetest::HitSpy*>(manager.getGameObject(kToken("crate")));
  auto* barrel = static_cast<damagetest::HitSpy*>(manager.getGameObject(kToken("barrel")));
  ASSERT_TRUE(crate && barrel);
  aZoneBase& zone = *pit("pit");
  std::vector<std::string> order;
  for (int frame = 0; frame < 3; ++frame) {
    zonetest::touch(zone.getTriggerZone(), *barrel);
    zonetest::touch(zone.getTriggerZone(), *crate);
    zone.tick(1.0f / 60.0f);
  }
  EXPECT_EQ(barrel->take(), std::vector<std::string>{"message_enteredPit(40,-1,false)"});
  EXPECT_EQ(crate->take(), std::vector<std::string>{"message_enteredPit(40,-1,false)"});
  EXPECT_EQ(zone.getTriggerZone().getPrevious()[0], static_cast<kGameObject*>(barrel));
  zone.tick(1.0f / 60.0f);  // both leave
  zonetest::touch(zone.getTriggerZone(), *crate);
  zone.tick(1.0f / 60.0f);
  EXPECT_EQ(crate->take().size(), 1u);
  EXPECT_TRUE(barrel->take().empty());
}

TEST_F(PitFixture, BothItemsAreRequired) {
  load({place("Nameless", "nameless", 50), place("Dry", "dry", 51), place("Old", "old", 52)});
  EXPECT_EQ(pit("nameless"), nullptr);
  EXPECT_EQ(pit("dry"), nullptr);
  EXPECT_EQ(pit("old"), nullptr);
}

}  // namespace
