#include "game/TriggerZoneSystem/aDamageZoneComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "tests/game/TriggerZoneSystem/DamageZoneTestSupport.h"

namespace {

using damagetest::hitText;
using damagetest::HitSpy;
using damagetest::maskOf;

// The least holder of the component: a placed object that ticks it.
class HurtZone : public kGameObject {
 public:
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    return kGameObject::initialise(record, archetype, error) &&
           damage.initialise(record, *this, *archetype.getGameLevel(), getTransform(), error);
  }
  void tick(float dt) override {
    kGameObject::tick(dt);
    damage.tick(dt);
  }
  aDamageZoneComponent damage;
};

class HurtZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(HurtZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    HurtZone* zone = new (kMemorySystem::whatHeap(this)) HurtZone();
    if (!zone->initialise(record, *this, error)) {
      zone->del();
      return nullptr;
    }
    return zone;
  }
};

class DamageZoneFixture : public damagetest::DamageLevelFixture {
 protected:
  void SetUp() override {
    DamageLevelFixture::SetUp();
    HurtZoneArchetype::getFactory().reg(kToken("HurtZoneArchetype"), &HurtZoneArchetype::instantiate);
    owner.add("Hurt", ("inherits Zone;\noverride string typeName = \"HurtZone\";\n" + damagetest::damageItems()).c_str());
    owner.add("Once", "inherits Hurt;\noverride bool continuouslyDamaging = false;\n");
    owner.add("Kill", "inherits Hurt;\noverride bool instantKill = true;\noverride float knockback = 1.0;\n");
  }
  HurtZone* zone(const char* archetype, const char* name, s32 id) {
    return static_cast<HurtZone*>(make(archetype, name, id));
  }
  // One frame: the collision pass's contacts, then the zone's tick.
  void frame(HurtZone& z, const std::vector<HitSpy*>& touching, float dt) {
    for (HitSpy* s : touching) zonetest::touch(z.damage.getTriggerZone(), *s);
    z.tick(dt);
  }
};

TEST_F(DamageZoneFixture, ItemsAreReadInOrderAndTheFirstMissingOneIsNamed) {
  const char* const keys[] = {"damageAmount",      "instantKill", "continuouslyDamaging",
                              "damagePeriodicity", "damageMask",  "knockback"};
  const char* const types[] = {"float", "bool", "bool", "float", "string[]", "float"};
  const char* const values[] = {"1.0", "false", "true", "1.0", "{\"Fire\"}", "0.0"};
  // Each record holds the items before the missing one, in order.
  for (int missing = 0; missing < 6; ++missing) {
    std::string items = "inherits Zone;\noverride string typeName = \"HurtZone\";\n";
    for (int k = 0; k < missing; ++k) items += std::string(types[k]) + " " + keys[k] + " = " + values[k] + ";\n";
    const std::string kind = "Short" + std::to_string(missing);
    owner.add(kind.c_str(), items.c_str());
    EXPECT_EQ(zone(kind.c_str(), kind.c_str(), 100 + missing), nullptr) << kind;
    EXPECT_EQ(lastError, std::string("Could not get item: ") + keys[missing]) << kind;
  }
  // An instant kill reads no "continuouslyDamaging" and never damages continuously.
  owner.add("BareKill", "inherits Zone;\noverride string typeName = \"HurtZone\";\nfloat damageAmount = 1.0;\n"
                        "bool instantKill = true;\nfloat damagePeriodicity = 0.5;\nstring[] damageMask = {};\n"
                        "float knockback = 0.0;\n");
  HurtZone* kill = zone("BareKill", "bareKill", 110);
  ASSERT_NE(kill, nullptr) << lastError;
  EXPECT_FALSE(kill->damage.isContinuouslyDamaging());
  EXPECT_FLOAT_EQ(kill->damage.getDamagePeriodicity(), 0.5f);
  // The box's own items fail it first.
  owner.add("Boxless", ("inherits Thing;\noverride string typeName = \"HurtZone\";\n" + damagetest::damageItems()).c_str());
  EXPECT_EQ(zone("Boxless", "boxless", 111), nullptr);
  EXPECT_EQ(lastError, "Could not get item: bounds");
}

TEST_F(DamageZoneFixture, KnockbackAddsOneReactionTypeByThreshold) {
  struct tCase {
    float knockback;
    const char* reaction;  // null: none
  };
  const tCase cases[] = {{0.0f, nullptr},       {0.25f, nullptr},      {0.3f, "LightHit"}, {0.5f, "LightHit"},
                         {0.51f, "LightHit"},   {0.75f, "LightHit"},   {0.8f, "HeavyHit"}, {1.0f, "HeavyHit"},
                         {2.0f, "HeavyHit"}};
  int id = 200;
  for (const tCase& c : cases) {
    const std::string kind = "Knock" + std::to_string(id);
    owner.add(kind.c_str(), ("inherits Hurt;\noverride float knockback = " + std::to_string(c.knockback) + ";\n").c_str());
    HurtZone* z = zone(kind.c_str(), kind.c_str(), id++);
    ASSERT_NE(z, nullptr) << lastError;
    const s32 expected = c.reaction != nullptr ? maskOf({"Fire", c.reaction}) : maskOf({"Fire"});
    EXPECT_EQ(static_cast<s32>(z->damage.getDamageMask().toMask()), expected) << c.knockback;
    EXPECT_EQ(aDamageZoneComponent::reactionFor(c.knockback), c.reaction != nullptr ? kToken(c.reaction) : kToken())
        << c.knockback;
  }
}

TEST_F(DamageZoneFixture, OneHitPerEntryAndAnInstantKillInsteadOfHits) {
  HurtZone* once = zone("Once", "once", 10);
  HurtZone* kill = zone("Kill", "kill", 11);
  HitSpy* hero = spy("hero", 20);
  ASSERT_TRUE(once && kill && hero) << lastError;
  const std::string hit = hitText(10, maskOf({"Fire", "LightHit"}), 5.0f);
  for (int i = 0; i < 5; ++i) frame(*once, {hero}, 1.0f);
  EXPECT_EQ(hero->take(), std::vector<std::string>{hit});
  frame(*once, {}, 1.0f);  // leaves
  frame(*once, {hero}, 1.0f);
  EXPECT_EQ(hero->take(), std::vector<std::string>{hit});
  for (int i = 0; i < 4; ++i) frame(*kill, {hero}, 1.0f);
  EXPECT_EQ(hero->take(), std::vector<std::string>{"message_instantKill(" + std::to_string(maskOf({"Fire", "HeavyHit"})) + ")"});
}

TEST_F(DamageZoneFixture, PeriodicHitsFollowTheZonesOwnTimer) {
  HurtZone* hurt = zone("Hurt", "hurt", 10);
  HitSpy* hero = spy("hero", 20);
  ASSERT_TRUE(hurt && hero) << lastError;
  const std::string hit = hitText(10, maskOf({"Fire", "LightHit"}), 5.0f);
  // The timer runs while the zone is empty: 0.75 s before the hero comes in, then 3.5 s
  // inside in quarter seconds. Its phase gives the periodic hits at 1, 2, 3 and 4 s.
  for (int i = 0; i < 3; ++i) frame(*hurt, {}, 0.25f);
  std::vector<int> hitFrames;
  for (int i = 0; i < 14; ++i) {
    frame(*hurt, {hero}, 0.25f);
    for (size_t n = hero->take().size(); n > 0; --n) hitFrames.push_back(i);
  }
  // Entering and the first period complete in the same frame.
  EXPECT_EQ(hitFrames, (std::vector<int>{0, 0, 4, 8, 12}));
  // Time past the period is dropped: 1.5 s completes one period and the next needs a whole one.
  frame(*hurt, {hero}, 1.5f);
  EXPECT_EQ(hero->take().size(), 1u);
  EXPECT_FLOAT_EQ(hurt->damage.getDamageTimer(), 0.0f);
  frame(*hurt, {hero}, 0.75f);
  EXPECT_EQ(hero->take().size(), 0u);
  // A back-track: everything inside leaves, and the first tick re-enters and completes a period.
  hurt->damage.onLevelProgressionBackTrackInitialiseState();
  hurt->damage.onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_FLOAT_EQ(hurt->damage.getDamageTimer(), 1.0f);
  frame(*hurt, {hero}, 0.01f);
  EXPECT_EQ(hero->take(), (std::vector<std::string>{hit, hit}));
}

TEST_F(DamageZoneFixture, DamageOffStopsHitsOnceTheBoxIsOff) {
  HurtZone* hurt = zone("Hurt", "hurt", 10);
  HitSpy* hero = spy("hero", 20);
  ASSERT_TRUE(hurt && hero) << lastError;
  frame(*hurt, {hero}, 0.5f);
  EXPECT_EQ(hero->take().size(), 1u);
  hurt->damage.setDamageEnabled(false);
  kCollisionInstance* box = hurt->damage.getTriggerZone().getCollisionInstance();
  world.tick(0.0f);  // the change comes into force with the world's transactions
  EXPECT_FALSE(box->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled));
  // With the box off the collision pass reports no contact: the hero leaves, no period hits.
  frame(*hurt, {}, 0.6f);
  frame(*hurt, {}, 1.0f);
  EXPECT_TRUE(hero->take().empty());
  EXPECT_EQ(hurt->damage.getTriggerZone().getPrevious().getCount(), 0);
  hurt->damage.setDamageEnabled(true);
  world.tick(0.0f);
  EXPECT_TRUE(box->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled));
  frame(*hurt, {hero}, 0.1f);
  EXPECT_EQ(hero->take().size(), 1u);
  EXPECT_EQ(hurt->damage.getThunk("aiTriggerZoneComponentOwner"), 0);
  EXPECT_EQ(hurt->damage.getThunk("kGameObject"), -1);
}

}  // namespace
