// Hits, damage and death of a character: how much of a hit counts under resistance, the
// not-vulnerable flag, invincibility and death, and the events each hit raises.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/UtilitySystem/aMathsUtil.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tests/game/AvatarSystem/RecordingLooks.h"
#include "tests/support/SoundDoubles.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;

s32 maskOf(const char* type) { return aDamageMask::getMaskFromToken(kToken(type)).toS32(); }

class AvatarHits : public AvatarFixture {
 protected:
  TestAvatar* ready(float invincibleTime = 1.5f) {
    TestAvatar* avatar = spawn();
    if (avatar == nullptr) return nullptr;
    auto* archetype = const_cast<aAvatarArchetype*>(avatar->getAvatarArchetype());
    archetype->damageResistances.setResistance(kToken("Fire"), 0.5f);
    archetype->invincibleOnDamageTime = invincibleTime;
    archetype->doesNotCauseInvincibilityMask += kToken("Tickle");
    activate();
    avatar->processResetMessage(false);
    return avatar;
  }
  static void hit(TestAvatar& avatar, float damage, s32 mask, const kVectorF3& direction = kVectorF3(0.0f, 1.0f, 0.0f)) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(static_cast<s32>(99)));
    arguments.add(kMessageVariant(mask));
    arguments.add(kMessageVariant(direction));
    arguments.add(kMessageVariant(damage));
    arguments.add(kMessageVariant(kToken()));
    avatar.processMessage(aAvatar::FUNCNAME_MESSAGE_HIT, arguments);
  }
  static s32 events(TestAvatar& avatar, const kToken& name) {
    return avatar.getStateEngine()->getWorkingData()->eventOccurranceCount(name);
  }
  // A body data of a test's own, kept until the characters are gone.
  aBodyComponentFoundation ownBody;
};

TEST_F(AvatarHits, EachHitCountsWhatItsResistancesInvincibilityAndDeathLetThrough) {
  struct Step {
    const char* what;
    float damage;
    const char* type;
    bool notVulnerable;  // sent as the default body-part hit itself
    float health;        // after the step
    s32 hitEvents, damageEvents;
    bool postDamageTimer;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a plain hit, then one while invincible",
       {{"hurts", 4.0f, "Punch", false, 6.0f, 0, 1, true}, {"resisted fully", 4.0f, "Punch", false, 6.0f, 0, 0, true}}},
      // 10 resisted to 5 on the way in: the hurt test resists again, the life takes 5.
      {"half resisted fire", {{"fire", 10.0f, "Fire", false, 5.0f, 0, 1, true}}},
      // The exempt type hurts without starting invincibility, so the next hit hurts too.
      {"exempt from invincibility",
       {{"tickled", 2.0f, "Tickle", false, 8.0f, 0, 1, false}, {"again", 2.0f, "Tickle", false, 6.0f, 0, 1, false},
        {"a punch still starts it", 2.0f, "Punch", false, 4.0f, 0, 1, true}}},
      {"not vulnerable", {{"blocked", 4.0f, "Punch", true, 10.0f, 0, 0, false}}},
      {"below the epsilon", {{"tiny", 1e-7f, "Punch", false, 10.0f, 0, 0, false}}},
      {"the killing hit, then a hit on the dead",
       {{"kills", 12.0f, "Punch", false, 0.0f, 1, 1, false}, {"dead", 5.0f, "Punch", false, 0.0f, 1, 0, false}}},
  };
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    avatar->processResetMessage(false);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      const s32 hitsBefore = events(*avatar, aAvatar::HIT_EVENT);
      const s32 damageBefore = events(*avatar, aAvatar::TAKING_DAMAGE_EVENT);
      if (step.notVulnerable) {
        avatar->bc_defaultHit(99, maskOf(step.type), kVectorF3(0.0f, 1.0f, 0.0f), step.damage, -1, true);
      } else {
        hit(*avatar, step.damage, maskOf(step.type));
      }
      EXPECT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), step.health);
      EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - hitsBefore, step.hitEvents);
      EXPECT_EQ(events(*avatar, aAvatar::TAKING_DAMAGE_EVENT) - damageBefore, step.damageEvents);
      float remaining = 0.0f;
      EXPECT_EQ(avatar->getLifeComponent().getInvincibilityTime(aAvatar::POST_DAMAGE_INVINCIBILITY_STRING, remaining),
                step.postDamageTimer);
    }
  }
  // Through the body: the body component answers "message_hit" with "bc_defaultHit".
  avatar->processResetMessage(false);
  avatar->trace.clear();
  hit(*avatar, 1.0f, maskOf("Punch"));
  ASSERT_EQ(avatar->trace.size(), 2u);
  EXPECT_EQ(avatar->trace[1].rfind("message bc_defaultHit(99,", 0), 0u) << avatar->trace[1];
}

// The looks, knockback and slide back a hit starts, as the visuals and movement receive them.
class AvatarHitLooks : public AvatarHits {
 protected:
  TestAvatar* readyWithLooks() {
    TestAvatar* avatar = ready();
    if (avatar == nullptr) return nullptr;
    auto* archetype = const_cast<aAvatarArchetype*>(avatar->getAvatarArchetype());
    archetype->additionalSlideBackOnDeathMask += kToken("Crush");
    aDamageEffectsFoundation& tables = archetype->visualsFoundation.damageEffectTables;
    kString error;
    ktArray<kToken> knockbacks;
    knockbacks.add(kToken("0.5, reel, Punch"));
    knockbacks.add(kToken("0.6, flatten, Crush"));
    ktArray<kToken> none;
    if (!tables.knockbackAnimations.initialise(knockbacks, kToken("noKnock"), error) ||
        !tables.hitEffects.initialise(none, kToken("Sparks"), error))
      return nullptr;
    tables.noKnockbackAnimToken = kToken("noKnock");
    tables.noDamageHitEffect = kToken("Ping");
    aMovementComponent& movement = avatar->getMovementComponent();
    movement.getSlideBackData().replace(kToken("Punch"), aMovementComponent::tSlideBackData{0.5f, 4.0f, 2.0f});
    movement.getSlideBackData().replace(kToken("Crush"), aMovementComponent::tSlideBackData{0.7f, 6.0f, 1.0f});
    movement.getSlideBackData().replace(kToken("Poke"), aMovementComponent::tSlideBackData{0.0f, 9.0f, 9.0f});
    avatar->getVisualsComponent().getDamageEffects().setTarget(&looks);
    return avatar;
  }
  avatartest::RecordingLooks looks;
};

TEST_F(AvatarHitLooks, EachHitBlinksFlashesKnocksBackAndSlidesAsItsTypesAsk) {
  typedef std::vector<std::string> tLines;
  struct Step {
    const char* what;
    float damage;
    const char* type;
    kVectorF3 direction;
    tLines looks;           // what reached the visuals, in order
    s32 hitEvents;
    bool slides;            // a slide back starts
    float slideSpeed;       // the one chosen; below 0, the speed before the hit
    float decayMultiplier;
  };
  const kVectorF3 along(0.0f, 1.0f, 0.0f);
  const kVectorF3 down(0.0f, 0.0f, -1.0f);
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a punch, then one during the post-damage invincibility",
       {{"hurts", 4.0f, "Punch", along,
         {"alpha actor 77", "emissive 1 0 0", "create Sparks here", "var knockbackAnimationName=reel"}, 1, true, 4.0f,
         1.0f},
        // Resisted fully while the timer runs: no hit effect off the first part, no knockback, no slide.
        {"shrugged off", 4.0f, "Punch", along, {}, 0, false, 0.0f, 1.0f}}},
      {"fire has no knockback and no slide data",
       {{"burns", 2.0f, "Fire", along, {"alpha actor 77", "emissive 1 0 0", "create Sparks here"}, 0, false, 0.0f,
         1.0f}}},
      // Priority 0 slide data is found but never chosen: the speed keeps its value (-1 below).
      {"a zero-priority slide", {{"poke", 1.0f, "Poke", along, {"alpha actor 77", "emissive 1 0 0", "create Sparks here"}, 0, true, -1.0f, 1.0f}}},
      {"straight down", {{"stomp", 1.0f, "Punch", down,
         {"alpha actor 77", "emissive 1 0 0", "create Sparks here", "var knockbackAnimationName=reel"}, 1, true, 4.0f,
         1.0f}}},
      // The killing crush: no blinking, the knockback starts and the slide decays half as fast.
      {"the killing crush",
       {{"crushed", 20.0f, "Crush", along, {"emissive 1 0 0", "create Sparks here", "var knockbackAnimationName=flatten"},
         1, true, 6.0f, 0.5f}}},
  };
  TestAvatar* avatar = readyWithLooks();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  aMovementComponent& movement = avatar->getMovementComponent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    avatar->processResetMessage(false);
    looks.take();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      movement.slideBackRemaining = 0.0f;
      const s32 hitsBefore = events(*avatar, aAvatar::HIT_EVENT);
      const float speedBefore = movement.getSlideBackSpeed();
      tLines expected = step.looks;
      for (std::string& line : expected)
        if (line == "create Sparks here")
          line = avatartest::RecordingLooks::fmt("create Sparks at %g", avatar->getPosition().x);
      hit(*avatar, step.damage, maskOf(step.type), step.direction);
      EXPECT_EQ(looks.take(), expected);
      EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - hitsBefore, step.hitEvents);
      EXPECT_EQ(movement.slideBackRemaining, step.slides ? 1.0f : 0.0f);
      // A slide whose types have no chosen entry (speed 0 here) keeps the speed it had.
      if (step.slides) {
        EXPECT_EQ(movement.getSlideBackSpeed(), step.slideSpeed > 0.0f ? step.slideSpeed : speedBefore);
      }
      EXPECT_EQ(movement.slideBackDecayMultiplier, step.decayMultiplier);
      if (step.hitEvents > 0) {
        EXPECT_EQ(avatar->getKnockbackDirection(), -step.direction);
      }
    }
  }
  // The slide runs along the flattened hit direction; straight down it has none.
  const kQuatF4 none = aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), kVectorF3(0.0f, 0.0f, 0.0f));
  avatar->processResetMessage(false);
  hit(*avatar, 1.0f, maskOf("Punch"), kVectorF3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(movement.slideBackRotation.x, none.x);
  EXPECT_EQ(movement.slideBackRotation.w, none.w);
  avatar->processResetMessage(false);
  hit(*avatar, 1.0f, maskOf("Punch"), kVectorF3(3.0f, 0.0f, 4.0f));
  const kVectorF3 slide = movement.slideBackRotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  EXPECT_NEAR(slide.x, 1.0f, 1e-5f);
  EXPECT_NEAR(slide.z, 0.0f, 1e-5f);
  // The reset restores the slide's decay.
  EXPECT_EQ(movement.slideBackDecayMultiplier, 1.0f);
}

TEST_F(AvatarHitLooks, TheCharactersTickRunsItsLooksAndItsResetStopsThem) {
  TestAvatar* avatar = readyWithLooks();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  const aDamageEffects& state = avatar->getVisualsComponent().getDamageEffects();
  hit(*avatar, 2.0f, maskOf("Fire"));
  EXPECT_FLOAT_EQ(state.getBlinkTimeRemaining(), 1.5f);
  ASSERT_EQ(state.getColourFlashes().getCount(), 1);
  // The flash (the body's default 0.2 s) is over after a quarter second; blinking goes on,
  // back at its low alpha after two toggles.
  for (int frame = 0; frame < 15; ++frame) avatar->tick(1.0f / 60.0f);
  EXPECT_EQ(state.getColourFlashes().getCount(), 0);
  EXPECT_EQ(state.getCurrentAlpha(), aDamageEffects::BLINK_LOW_ALPHA);
  EXPECT_NEAR(state.getBlinkTimeRemaining(), 1.25f, 1e-4f);
  // A reset drops the flash and stops blinking.
  avatar->processResetMessage(false);
  hit(*avatar, 2.0f, maskOf("Fire"));
  ASSERT_EQ(state.getColourFlashes().getCount(), 1);
  avatar->processResetMessage(false);
  EXPECT_EQ(state.getColourFlashes().getCount(), 0);
  EXPECT_FALSE(state.getBlinkTimeRemaining() > 0.0f);
}

TEST_F(AvatarHitLooks, APartsFlashesFlashTogetherAndItsHitEffectSitsOnItsSurface) {
  aBodyComponentFoundation& flashing = ownBody;
  kString error;
  const std::string flashes =
      "<GeometryColourFlashOnHit>"
      "<Geometry><ID value=\"3\"/><Duration value=\"0.2\"/><Colour><Red value=\"1\"/></Colour></Geometry>"
      "<Geometry><ID value=\"5\"/><Duration value=\"0.4\"/><Colour><Blue value=\"1\"/></Colour></Geometry>"
      "</GeometryColourFlashOnHit>";
  ASSERT_TRUE(bodytest::build(flashing, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.75") + flashes)),
                              world, error))
      << error.str();
  TestAvatarArchetype::s_parts.body = &flashing;
  TestAvatar* avatar = readyWithLooks();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  kTransform part;
  ASSERT_TRUE(avatar->getBodyComponent()->getBodyPartTransform(0, part));
  looks.take();
  // A hurting hit on the part: one flash, the last entry's colour and time.
  avatar->bc_defaultHit(99, maskOf("Fire"), kVectorF3(1.0f, 0.0f, 0.0f), 2.0f, 0, false);
  const std::string at = avatartest::RecordingLooks::fmt("create Sparks at %g", part.getTranslate().x - 0.75f);
  EXPECT_EQ(looks.take(), (std::vector<std::string>{"alpha actor 77", "emissive 0 0 1", at}));
  const aDamageEffects& state = avatar->getVisualsComponent().getDamageEffects();
  ASSERT_EQ(state.getColourFlashes().getCount(), 1);
  EXPECT_FLOAT_EQ(state.getColourFlashes()[0].data(), 0.4f);
  // Not vulnerable on the first part: the no-damage effect still shows, nothing else.
  avatar->processResetMessage(false);
  looks.take();
  avatar->bc_defaultHit(99, maskOf("Fire"), kVectorF3(1.0f, 0.0f, 0.0f), 2.0f, 0, true);
  EXPECT_EQ(looks.take(), (std::vector<std::string>{avatartest::RecordingLooks::fmt("create Ping at %g", part.getTranslate().x - 0.75f)}));
  // A part index the body lacks: no flashes, radius 0, the character's own place.
  avatar->bc_defaultHit(99, maskOf("Fire"), kVectorF3(1.0f, 0.0f, 0.0f), 2.0f, 7, false);
  EXPECT_EQ(looks.take(), (std::vector<std::string>{"alpha actor 77", "emissive 1 0 0",
                                                    avatartest::RecordingLooks::fmt("create Sparks at %g", avatar->getPosition().x)}));
}

// Two characters facing: the first swings at the second through the object manager, the
// sphere query and the second's body.
// Every cue a hit asks the sound banks for, in order.
class CueLog : public soundtest::RecordingBankManager {
 public:
  kSoundCue* getSoundCue(const kToken& cue) const override {
    asked.push_back(cue.str());
    return soundtest::RecordingBankManager::getSoundCue(cue);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(asked);
    return out;
  }
  mutable std::vector<std::string> asked;
};

class AvatarCues : public AvatarHits {
 protected:
  // Cues by the hit's types, voices that always speak.
  static bool setCues(aAvatarArchetype& archetype) {
    aSoundCueResponseComponentFoundation& cues = archetype.soundCueResponseFoundation;
    kString error;
    ktArray<kToken> fire, none;
    fire.add(kToken("0.5, ow_fire, Fire"));
    if (!cues.damageReceivedSoundCues.initialise(fire, kToken("ow"), error) ||
        !cues.noDamageReceivedSoundCues.initialise(none, kToken("clank"), error) ||
        !cues.damageCausedSoundCues.initialise(none, kToken("thwack"), error) ||
        !cues.attackSoundCues.initialise(none, kToken("whoosh"), error))
      return false;
    cues.painSoundCue = kToken("pain");
    cues.painSoundChance = 1.0f;
    cues.painSoundPriority = 1.0f;
    cues.deathSoundCue = kToken("death");
    cues.deathSoundChance = 1.0f;
    cues.deathSoundPriority = 2.0f;
    return true;
  }
  void SetUp() override {
    AvatarHits::SetUp();
    kBankManager::destroy();
    log = new CueLog();
    kBankManager::set(log);
    sound.banks = log;
  }
  soundtest::SoundRig sound;
  CueLog* log = nullptr;
};

TEST_F(AvatarCues, HitsSoundByTheirTypesAndWhetherTheyHurtOrKill) {
  typedef std::vector<std::string> tLines;
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  ASSERT_TRUE(setCues(*const_cast<aAvatarArchetype*>(avatar->getAvatarArchetype())));
  const struct {
    const char* what;
    bool reset;
    float damage;
    const char* type;
    tLines cues;
  } steps[] = {
      {"a hurting burn", true, 2.0f, "Fire", {"ow_fire", "pain"}},
      {"shrugged off while invincible", false, 2.0f, "Fire", {"clank"}},
      {"the killing punch", true, 20.0f, "Punch", {"ow", "death"}},
      {"a hit on the dead", false, 2.0f, "Punch", {"clank"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.reset) avatar->processResetMessage(false);
    log->take();
    hit(*avatar, step.damage, maskOf(step.type));
    EXPECT_EQ(log->take(), step.cues);
  }
  // Death without damage speaks its cue once.
  avatar->processResetMessage(false);
  log->take();
  avatar->sufferDeath(maskOf("Crush"));
  avatar->sufferDeath(maskOf("Crush"));
  EXPECT_EQ(log->take(), tLines{"death"});
  // A voice that never speaks: no pain cue.
  auto* archetype = const_cast<aAvatarArchetype*>(avatar->getAvatarArchetype());
  archetype->soundCueResponseFoundation.painSoundChance = -1.0f;
  avatar->processResetMessage(false);
  log->take();
  hit(*avatar, 2.0f, maskOf("Punch"));
  EXPECT_EQ(log->take(), tLines{"ow"});
}

TEST_F(AvatarCues, AMeleeSwingHitsTheOtherCharacterOnceUntilItsVictimsAreCleared) {
  // Only walls, moving solids and floors block a swing's sight line, not the swinger's own body.
  ASSERT_EQ(kObjectMask::getMaskFromToken(kToken("Wall")).toMask(), 1u);
  ASSERT_EQ(kObjectMask::getMaskFromToken(kToken("Floor")).toMask(), 4u);
  auto* attacks = static_cast<attacktest::tMemoryAttackSystem*>(aAttackSystem::get());
  attacks->add("SMACK.ADF", attacktest::file(attacktest::melee(
                                "<Attack name=\"smack\"><Range value=\"1\"/><Radius value=\"1\"/><Damage value=\"3\"/>"
                                "<Targets><Vulnerable type=\"Avatar\"/></Targets>"
                                "<DamageTypes><Type type=\"Punch\"/></DamageTypes></Attack>")));
  kString error;
  const u32 smack = attacks->loadMeleeAttackComponent(kTokenPath(kToken("SMACK.ADF")), error);
  ASSERT_NE(smack, 0u) << error.str();
  // Bodies the query can find: their collision is of the character type.
  aBodyComponentFoundation& bodies = ownBody;
  ASSERT_TRUE(bodytest::build(bodies, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.75"))),
                              world, error, kObjectMask::getMaskFromToken(kToken("Avatar"))))
      << error.str();
  TestAvatarArchetype::s_parts.body = &bodies;
  TestAvatarArchetype::s_parts.melee = smack;
  // The foe stands 1.5 ahead of the hero, who faces -Y.
  load({place("Character", "hero", nextId++), place("Character", "foe", nextId++, objtest::at(0.0f, -1.5f))});
  auto* hero = static_cast<TestAvatar*>(manager.getGameObject(kToken("hero")));
  auto* foe = static_cast<TestAvatar*>(manager.getGameObject(kToken("foe")));
  ASSERT_NE(hero, nullptr) << TestAvatarArchetype::lastError;
  ASSERT_NE(foe, nullptr) << TestAvatarArchetype::lastError;
  const_cast<aAvatarArchetype*>(hero->getAvatarArchetype())->notifiesStateEngineOnHitTarget = true;
  ASSERT_TRUE(setCues(*const_cast<aAvatarArchetype*>(hero->getAvatarArchetype())));
  activate();
  hero->processResetMessage(false);
  foe->processResetMessage(false);
  // The body parts enter the collision space once the world's rings activate them and the
  // world commits its changes, as it does every frame in the game.
  for (TestAvatar* one : {hero, foe})
    for (s32 i = 0; i < one->getBodyComponent()->getBodyPartCount(); ++i)
      one->getBodyComponent()->getBodyPart(i)->getCollisionInstance()->ring(-1, 0);
  world.flushSceneDatabase();

  hero->getMeleeAttackComponent()->startAttacking(kToken("smack"));
  const s32 targetsBefore = events(*hero, aAvatar::HIT_TARGET_EVENT);
  log->take();
  hero->tick(1.0f / 60.0f);
  // The foe's hurt, then the hero's hit and, on the attack's first tick, its swing.
  EXPECT_EQ(log->take(), (std::vector<std::string>{"ow", "pain", "thwack", "whoosh"}));
  // The hero's own body lies within the swing too: its immunity spares it.
  EXPECT_TRUE(hero->hits.empty());
  ASSERT_EQ(foe->hits.size(), 1u);
  EXPECT_EQ(foe->hits[0], hero->getID());
  EXPECT_FLOAT_EQ(foe->getLifeComponent().getHealth(), 7.0f);
  EXPECT_EQ(events(*hero, aAvatar::HIT_TARGET_EVENT) - targetsBefore, 1);
  // Once per body until the victims are cleared.
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(foe->hits.size(), 1u);
  EXPECT_EQ(events(*hero, aAvatar::HIT_TARGET_EVENT) - targetsBefore, 1);
  EXPECT_TRUE(log->take().empty());
  hero->getMeleeAttackComponent()->clearVictims();
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(foe->hits.size(), 2u);
  // The swing sounds once per attack.
  const std::vector<std::string> again = log->take();
  EXPECT_NE(std::find(again.begin(), again.end(), "thwack"), again.end());
  EXPECT_EQ(std::find(again.begin(), again.end(), "whoosh"), again.end());
  EXPECT_FLOAT_EQ(foe->getLifeComponent().getHealth(), 4.0f);
  // Stopped: no sweep, no hit.
  hero->getMeleeAttackComponent()->stopAttacking();
  hero->getMeleeAttackComponent()->clearVictims();
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(foe->hits.size(), 2u);
  // The next attack sounds its swing again.
  hero->getMeleeAttackComponent()->startAttacking(kToken("smack"));
  log->take();
  hero->tick(1.0f / 60.0f);
  const std::vector<std::string> next = log->take();
  EXPECT_NE(std::find(next.begin(), next.end(), "whoosh"), next.end());
}

TEST_F(AvatarHits, InstantKillsAndPitsIgnoreInvincibilityAndKillOnce) {
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  const struct {
    const char* what;
    kToken message;
    bool pit;
  } cases[] = {{"instant kill", aAvatar::FUNCNAME_MESSAGE_INSTANT_KILL, false},
               {"pit", aAvatar::FUNCNAME_MESSAGE_ENTERED_PIT, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    avatar->processResetMessage(false);
    avatar->getLifeComponent().startInvincibility(kToken("Shield"), 5.0f);
    kMessageVariantArray arguments;
    if (c.pit) arguments.add(kMessageVariant(static_cast<s32>(3)));
    arguments.add(kMessageVariant(maskOf("Crush")));
    if (c.pit) arguments.add(kMessageVariant(false));
    const s32 before = events(*avatar, aAvatar::HIT_EVENT);
    avatar->processMessage(c.message, arguments);
    EXPECT_TRUE(avatar->isDead());
    EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - before, 1);
    // A second death changes nothing.
    avatar->processMessage(c.message, arguments);
    EXPECT_EQ(events(*avatar, aAvatar::HIT_EVENT) - before, 1);
  }
  EXPECT_NE(aDamageMask::getMaskFromToken(aAvatar::FALLING_DAMAGE_TYPE).toMask(), 0u);
}

TEST_F(AvatarHits, OneRangedAttackPerTickHoweverOftenItIsAsked) {
  TestAvatar* avatar = ready();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  avatar->shoot();
  avatar->shoot();
  EXPECT_TRUE(avatar->isShootRequested());
  avatar->tick(1.0f / 60.0f);
  EXPECT_FALSE(avatar->isShootRequested());
  EXPECT_EQ(avatar->rangedAttacks, 1);
  avatar->tick(1.0f / 60.0f);
  EXPECT_EQ(avatar->rangedAttacks, 1);
}

}  // namespace
