#include "game/PitSystem/aPitZone.h"

#include <gtest/gtest.h>

#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace {

class PitFixture : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    avatartest::AvatarFixture::SetUp();
    registerFactory_aPitZoneArchetype();
    level.world = &world;
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    owner.add("Pit", "inherits Zone;\noverride string typeName = \"aPitZone\";\nbool liquidBased = false;\n");
    owner.add("Lava", "inherits Pit;\noverride bool liquidBased = true;\n");
    owner.add("BadPit", "inherits Zone;\noverride string typeName = \"aPitZone\";\n");
  }
};

TEST_F(PitFixture, TellsCharactersThatFallIn) {
  avatartest::TestAvatar* hero = spawn("hero");
  ASSERT_NE(hero, nullptr);
  load({place("Pit", "pit", 40), place("Lava", "lava", 41), place("BadPit", "badPit", 42), place("Thing", "crate", 43)});
  struct tCase {
    const char* zone;
    const char* message;
  };
  const tCase cases[] = {{"pit", "message message_enteredPit(40,1,false)"},
                         {"lava", "message message_enteredPit(41,1,true)"}};
  for (const tCase& c : cases) {
    auto* pit = static_cast<aPitZone*>(manager.getGameObject(kToken(c.zone)));
    ASSERT_NE(pit, nullptr) << c.zone;
    hero->trace.clear();
    pit->onEnterTriggerZone(*hero);
    ASSERT_EQ(hero->trace.size(), 1u);
    EXPECT_EQ(hero->trace[0], c.message);
    // Exits and stays are nothing to a pit.
    pit->onInsideTriggerZone(*hero);
    pit->onExitTriggerZone(*hero);
    EXPECT_EQ(hero->trace.size(), 1u);
  }
  // A pit without its item is not made; objects that are not characters do not fall.
  EXPECT_EQ(manager.getGameObject(kToken("badPit")), nullptr);
  kGameObject* crate = manager.getGameObject(kToken("crate"));
  ASSERT_NE(crate, nullptr);
  static_cast<aPitZone*>(manager.getGameObject(kToken("pit")))->onEnterTriggerZone(*crate);
}

}  // namespace
