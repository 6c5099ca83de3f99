#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "game/MiscZoneSystem/aSimpleDamageZone.h"
#include "game/MiscZoneSystem/aTimelineControlledDamageZone.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/game/PropSystem/PropTestSupport.h"
#include "tests/game/TriggerZoneSystem/DamageZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/FakeProp.h"

namespace {

using damagetest::HitSpy;
using proptest::FakeProp;

const char* const kBoneModel = "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nclip hang 2\npos root 0 0 0 0\n";
const char* const kBonelessModel = "bone root -1 0 0 0\nbone other 0 0 0 0\nclip hang 2\npos root 0 0 0 0\n";

class BoneZoneFixture : public damagetest::DamageLevelFixture {
 protected:
  void SetUp() override {
    DamageLevelFixture::SetUp();
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    sound.give(world);
    registerFactory_aSimpleDamageZoneArchetype();
    registerFactory_aSimpleDamageZoneNeoArchetype();
    registerFactory_aTimelineControlledDamageZoneArchetype();
    registerFactory_aTimelineControlledDamageZoneNeoArchetype();
    const std::string damage = damagetest::damageItems();
    owner.add("Simple", ("inherits Zone;\noverride string typeName = \"aSimpleDamageZone\";\n" + damage +
                         "instance propInstance = null;\nchild element[] elements = {};\n")
                            .c_str());
    owner.add("SimpleNeo", ("inherits Zone;\noverride string typeName = \"aSimpleDamageZoneNeo\";\n" + damage +
                            "instance propInstance = null;\n" + neoMovementItems() +
                            "child element[] visualAndCollisionElements = {};\n")
                               .c_str());
    owner.add("Timeline", ("inherits Zone;\noverride string typeName = \"aTimelineControlledDamageZone\";\n" + damage +
                           "instance propInstance = null;\nchild element[] warningElements = {};\n"
                           "child element[] turnedOnElements = {};\nfloat warningFadeSpeedMultiplier = 2.0;\n"
                           "float turnedOnFadeSpeedMultiplier = 4.0;\n")
                              .c_str());
    owner.add("TimelineNeo", ("inherits Zone;\noverride string typeName = \"aTimelineControlledDamageZoneNeo\";\n" +
                              damage + "instance propInstance = null;\n" + neoHazardItems() +
                              "float warningFadeSpeedMultiplier = 2.0;\nfloat turnedOnFadeSpeedMultiplier = 4.0;\n"
                              "child element[] warningElements = {};\nchild element[] turnedOnElements = {};\n")
                                 .c_str());
  }
  void TearDown() override {
    manager.clear();
    playing.stop();
    aAudioSystem::destroy();
    DamageLevelFixture::TearDown();
  }
  static std::string neoMovementItems() {
    std::string items = "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.5;\n";
    for (const char* key : {"SOUND_movement1Start", "SOUND_movement1Loop", "SOUND_movement1Finish",
                            "SOUND_stationary1OnLoop", "SOUND_movement2Start", "SOUND_movement2Loop",
                            "SOUND_movement2Finish", "SOUND_stationary2OffLoop"})
      items += std::string("string ") + key + " = \"\";\n";
    return items;
  }
  static std::string neoHazardItems() {
    std::string items = "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.5;\n";
    for (const char* key : {"SOUND_safeLoop", "SOUND_warningStart", "SOUND_warningLoop", "SOUND_warningFinish",
                            "SOUND_hazardousStart", "SOUND_hazardousLoop", "SOUND_hazardousFinish"})
      items += std::string("string ") + key + " = \"\";\n";
    return items;
  }
  // The prop posed by a model with the given bones.
  FakeProp& posedProp(const char* model = kBoneModel) {
    if (!playing.model) playing.start(model, "z.kmf", "hang");
    prop.lend(playing.model.get());
    return prop;
  }
  template <class T>
  T* zone(const char* kind, const char* name, s32 id, kInstance* p, const kTransform& at = objtest::at(0.0f)) {
    return dynamic_cast<T*>(make(kind, name, id, at, p, true));
  }

  soundtest::SoundSupply sound;
  qvtest::PlayingModel playing;
  FakeProp prop;
};

kTransform placed(const kVectorF3& position, float turnAboutZ, float scale) {
  return kTransform(position, kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(std::cos(turnAboutZ), std::sin(turnAboutZ), 0)),
                    scale);
}

void expectNear(const kVectorF3& a, const kVectorF3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(BoneZoneFixture, TheSimpleZoneFollowsTheBoneOnItsPlacement) {
  FakeProp& body = posedProp();
  // Placed at (10, 0, 0), a quarter turn about z, scale 2; the bone at (1, 0, 0) with scale 0.5.
  aSimpleDamageZone* z = zone<aSimpleDamageZone>("Simple", "simple", 10, &body, placed(kVectorF3(10, 0, 0), 1.5707964f, 2.0f));
  ASSERT_NE(z, nullptr) << lastError;
  ASSERT_TRUE(body.poseBone("AnimNode", kTransform(kVectorF3(1, 0, 0), kQuatF4(), 0.5f)));
  z->tick(0.1f);
  expectNear(z->getTransform().getTranslate(), kVectorF3(10, 2, 0));
  EXPECT_FLOAT_EQ(z->getTransform().getScale(), 1.0f);
  expectNear(z->getTransform().getRotate().rotated(kVectorF3(1, 0, 0)), kVectorF3(0, 1, 0));
  EXPECT_EQ(z->getAnimNodeBone(), 1u);
  // The zone and its prop are the same interfaces a character and the camera look for.
  EXPECT_GE(z->getThunk("aiAlphaProp"), 0);
  EXPECT_GE(z->getThunk("kABCCollisionListener"), 0);
  EXPECT_LT(z->getThunk("kiAnimationStateListener"), 0);
}

TEST_F(BoneZoneFixture, WithoutAPropABoneOrAModelTheZoneStaysPlaced) {
  const kTransform at = placed(kVectorF3(3, 4, 5), 0.0f, 1.0f);
  // No prop at all: the value may be empty or name something that is not a prop.
  aSimpleDamageZone* bare = zone<aSimpleDamageZone>("Simple", "bare", 10, nullptr, at);
  ASSERT_NE(bare, nullptr) << lastError;
  bare->tick(0.1f);
  expectNear(bare->getTransform().getTranslate(), kVectorF3(3, 4, 5));
  EXPECT_EQ(bare->getPropInstance(), nullptr);
  // A prop without a model: the bone is not looked for yet, and is found once a model comes.
  aSimpleDamageZone* late = zone<aSimpleDamageZone>("Simple", "late", 11, &prop, at);
  ASSERT_NE(late, nullptr) << lastError;
  late->tick(0.1f);
  EXPECT_EQ(late->getAnimNodeBone(), aBoneDrivenZone::NO_BONE);
  expectNear(late->getTransform().getTranslate(), kVectorF3(3, 4, 5));
  posedProp();
  prop.poseBone("AnimNode", kTransform(kVectorF3(0, 0, 2), kQuatF4(), 1.0f));
  late->tick(0.1f);
  EXPECT_EQ(late->getAnimNodeBone(), 1u);
  expectNear(late->getTransform().getTranslate(), kVectorF3(3, 4, 7));
}

TEST_F(BoneZoneFixture, AModelWithoutTheBoneIsLookedAtAgainEachFrame) {
  FakeProp& body = posedProp(kBonelessModel);
  aSimpleDamageZone* z = zone<aSimpleDamageZone>("Simple", "simple", 10, &body, placed(kVectorF3(1, 2, 3), 0.0f, 1.0f));
  ASSERT_NE(z, nullptr) << lastError;
  for (int i = 0; i < 3; ++i) {
    z->tick(0.1f);
    EXPECT_EQ(z->getAnimNodeBone(), aBoneDrivenZone::NO_BONE);
    expectNear(z->getTransform().getTranslate(), kVectorF3(1, 2, 3));
  }
}

TEST_F(BoneZoneFixture, ThePropStaysUntilItsLastHolderGoes) {
  FakeProp& body = posedProp();
  aSimpleDamageZone* a = zone<aSimpleDamageZone>("Simple", "a", 10, &body);
  aTimelineControlledDamageZone* b = zone<aTimelineControlledDamageZone>("Timeline", "b", 11, &body);
  ASSERT_TRUE(a && b) << lastError;
  EXPECT_EQ(aPlacedPropBinding::getCount(body), 2);
  manager.destroyGameObject(*a);
  ktArray<kVectorF3> viewers;
  manager.update(0.0f, viewers, nullptr);
  EXPECT_EQ(aPlacedPropBinding::getCount(body), 1);
  b->tick(0.1f);  // still drives a live prop
  manager.destroyGameObject(*b);
  manager.update(0.0f, viewers, nullptr);
  EXPECT_EQ(aPlacedPropBinding::getCount(body), 0);
}

TEST_F(BoneZoneFixture, TheNeoSwitchesSoundOnlyOnTheFourMovementTags) {
  FakeProp& body = posedProp();
  aSimpleDamageZoneNeo* z = zone<aSimpleDamageZoneNeo>("SimpleNeo", "neo", 10, &body);
  ASSERT_NE(z, nullptr) << lastError;
  EXPECT_GE(z->getThunk("kiAnimationStateListener"), 0);
  struct tCase {
    const char* tag;
    const char* state;
  };
  const tCase cases[] = {{"Movement1", "Movement1"},   {"Stationary1", "Stationary1"}, {"Bang", "Stationary1"},
                         {"Movement2", "Movement2"},   {"movement2x", "Movement2"},    {"Stationary2", "Stationary2"}};
  for (const tCase& c : cases) {
    body.tagAll({{c.tag, 0.5f}});
    EXPECT_EQ(std::string(z->getStateAudio().getCurrentState().str()), c.state) << c.tag;
  }
  // A back-track resets the sound state.
  z->onLevelProgressionBackTrackInitialiseState();
  EXPECT_TRUE(z->getStateAudio().getCurrentState().isEmpty());
}

TEST_F(BoneZoneFixture, NeoArchetypesNameTheirFirstMissingItem) {
  owner.add("MuteNeo", "inherits SimpleNeo;\n");
  owner.add("HalfNeo", ("inherits Zone;\noverride string typeName = \"aSimpleDamageZoneNeo\";\n" +
                        damagetest::damageItems() + "instance propInstance = null;\n" +
                        "float SOUND_loopFadeInTime = 0.5;\nfloat SOUND_loopFadeOutTime = 0.5;\n"
                        "string SOUND_movement1Start = \"\";\n")
                           .c_str());
  EXPECT_EQ(make("HalfNeo", "half", 10), nullptr);
  EXPECT_EQ(lastError, "Could not get item: SOUND_movement1Loop");
  owner.add("HalfTimelineNeo", ("inherits Zone;\noverride string typeName = \"aTimelineControlledDamageZoneNeo\";\n" +
                                damagetest::damageItems() + neoHazardItems() +
                                "float warningFadeSpeedMultiplier = 2.0;\n")
                                   .c_str());
  EXPECT_EQ(make("HalfTimelineNeo", "halfTimeline", 11), nullptr);
  EXPECT_EQ(lastError, "Could not get item: turnedOnFadeSpeedMultiplier");
}

TEST_F(BoneZoneFixture, TimelineStatesFollowTheComposedScale) {
  FakeProp& body = posedProp();
  aTimelineControlledDamageZone* z = zone<aTimelineControlledDamageZone>("Timeline", "vent", 10, &body);
  ASSERT_NE(z, nullptr) << lastError;
  typedef aTimelineControlledDamageZoneBase T;
  struct tCase {
    float scale;
    T::eTimelineControlledState state;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const tCase cases[] = {{0.3f, T::STATE_SAFE},        {0.31f, T::STATE_WARNING},  {0.95f, T::STATE_WARNING},
                         {0.96f, T::STATE_HAZARDOUS},  {1.0f, T::STATE_HAZARDOUS}, {1.2f, T::STATE_HAZARDOUS},
                         {0.1f, T::STATE_SAFE},        {1.2f, T::STATE_SAFE},      {nan, T::STATE_SAFE},
                         {0.5f, T::STATE_WARNING},     {nan, T::STATE_WARNING}};
  kCollisionInstance* box = z->getDamageZone().getTriggerZone().getCollisionInstance();
  for (const tCase& c : cases) {
    body.setBoneScale("AnimNode", c.scale);
    z->tick(0.0f);
    world.tick(0.0f);
    EXPECT_EQ(z->getState(), c.state) << c.scale;
    EXPECT_EQ(box->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled), c.state == T::STATE_HAZARDOUS)
        << c.scale;
    // The box never scales.
    EXPECT_FLOAT_EQ(z->getTransform().getScale(), 1.0f);
  }
  // A placed scale of 0.5 with the bone at 1 is a warning.
  aTimelineControlledDamageZone* half =
      zone<aTimelineControlledDamageZone>("Timeline", "half", 11, &body, placed(kVectorF3(), 0.0f, 0.5f));
  ASSERT_NE(half, nullptr) << lastError;
  body.setBoneScale("AnimNode", 1.0f);
  half->tick(0.0f);
  EXPECT_EQ(half->getState(), T::STATE_WARNING);
}

TEST_F(BoneZoneFixture, AZoneThatStartsSafeDoesNotHurt) {
  FakeProp& body = posedProp();
  body.setBoneScale("AnimNode", 0.1f);
  aTimelineControlledDamageZoneNeo* z = zone<aTimelineControlledDamageZoneNeo>("TimelineNeo", "vent", 10, &body);
  HitSpy* hero = spy("hero", 20);
  ASSERT_TRUE(z && hero) << lastError;
  world.tick(0.0f);
  kCollisionInstance* box = z->getDamageZone().getTriggerZone().getCollisionInstance();
  EXPECT_FALSE(box->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled));
  // The Neo's sound starts only at the first change.
  z->tick(0.1f);
  EXPECT_TRUE(z->getStateAudio().getCurrentState().isEmpty());
  body.setBoneScale("AnimNode", 1.0f);
  z->tick(0.1f);
  EXPECT_EQ(std::string(z->getStateAudio().getCurrentState().str()), "Hazardous");
  world.tick(0.0f);
  EXPECT_TRUE(box->getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled));
  // Objects inside when damage comes on are hit on entering.
  zonetest::touch(z->getDamageZone().getTriggerZone(), *hero);
  z->tick(0.1f);
  EXPECT_EQ(hero->take().size(), 1u);
}

TEST_F(BoneZoneFixture, FadesReachAndNeverPassTheirTargets) {
  FakeProp& body = posedProp();
  aTimelineControlledDamageZone* z = zone<aTimelineControlledDamageZone>("Timeline", "vent", 10, &body);
  ASSERT_NE(z, nullptr) << lastError;
  // Straight from safe to live: the turned-on parts fade in at 4 per second, warning stays out.
  body.setBoneScale("AnimNode", 1.0f);
  const float expectedOn[] = {0.4f, 0.8f, 1.0f, 1.0f};
  for (float on : expectedOn) {
    z->tick(0.1f);
    EXPECT_FLOAT_EQ(z->getTurnedOnAlpha(), on);
    EXPECT_FLOAT_EQ(z->getWarningAlpha(), 0.0f);
  }
  // Warning: turned-on fades out, warning in at 2 per second (half a second to full).
  body.setBoneScale("AnimNode", 0.5f);
  const float expectedWarning[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
  for (float w : expectedWarning) {
    z->tick(0.1f);
    EXPECT_NEAR(z->getWarningAlpha(), w, 1e-6f);
  }
  EXPECT_FLOAT_EQ(z->getTurnedOnAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(aTimelineControlledDamageZoneBase::approach(0.9f, 1.0f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(aTimelineControlledDamageZoneBase::approach(0.1f, 0.0f, 0.5f), 0.0f);
}

TEST_F(BoneZoneFixture, CreationFailuresLeaveNothingBehind) {
  // The timeline zone needs a prop.
  EXPECT_EQ(zone<aTimelineControlledDamageZone>("Timeline", "vent", 10, nullptr), nullptr);
  EXPECT_EQ(lastError,
            "Time line controlled damage zone (vent) has no prop instance, meaning it was given no animation source in "
            "the level tool.");
  owner.add("Propless", "inherits Zone;\noverride string typeName = \"aSimpleDamageZone\";\n");
  // Each step in turn fails: the box, the damage items, the prop item, the element list.
  struct tCase {
    const char* items;
    const char* error;
  };
  const std::string damage = damagetest::damageItems();
  const tCase cases[] = {
      {"", "Could not get item: damageAmount"},
      {"float damageAmount = 5.0;\n", "Could not get item: instantKill"},
      {"DAMAGE", "Could not get item: propInstance"},
      {"DAMAGE instance propInstance = null;\n", "Could not get item: elements"},
  };
  int id = 20;
  FakeProp& body = posedProp();
  for (const tCase& c : cases) {
    std::string items = c.items;
    if (items.rfind("DAMAGE", 0) == 0) items = damage + items.substr(6);
    const std::string kind = "Broken" + std::to_string(id);
    owner.add(kind.c_str(), ("inherits Zone;\noverride string typeName = \"aSimpleDamageZone\";\n" + items).c_str());
    EXPECT_EQ(make(kind.c_str(), kind.c_str(), id++, objtest::at(0.0f), &body, false), nullptr);
    EXPECT_EQ(lastError, c.error);
  }
  // Without the audio system the zone is not made; the prop it had bound is let go.
  aAudioSystem::destroy();
  EXPECT_EQ(zone<aSimpleDamageZone>("Simple", "silent", 40, &body), nullptr);
  EXPECT_EQ(lastError, "Audio component creation failed");
  EXPECT_EQ(aPlacedPropBinding::getCount(body), 0);
  EXPECT_EQ(zone<aTimelineControlledDamageZone>("Timeline", "silentVent", 41, &body), nullptr);
  EXPECT_EQ(lastError, "Audio component creation failed");
  EXPECT_EQ(aPlacedPropBinding::getCount(body), 0);
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
}

// Visual parts (prop elements of radius 2 and 3) and a shape, as the level tool places them.
class VisualPartsFixture : public BoneZoneFixture {
 protected:
  void SetUp() override {
    BoneZoneFixture::SetUp();
    world.registerWorldableSystem(proptest::animatedSystem());
    kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
    glow = animated->loadPropElement(kTokenPath(kToken("glow.xml")), 2.0f, 0, kToken("Default"));
    flame = animated->loadPropElement(kTokenPath(kToken("flame.xml")), 3.0f, 0, kToken("Default"));
    const std::string alpha = proptest::kAlphaItems;
    owner.add("LitVent", ("inherits Timeline;\n" + alpha).c_str());
  }
  static ktArray<kChildElement> list(kElement* element) {
    ktArray<kChildElement> out;
    if (element != nullptr) out.add(kChildElement(element, objtest::at(0.0f)));
    return out;
  }
  kElement* glow = nullptr;
  kElement* flame = nullptr;
};

TEST_F(VisualPartsFixture, ThePlainZoneWidensPerListAndFadesItsParts) {
  FakeProp& body = posedProp();
  // The placement's lists for the plain zone.
  kGameObjectRecord* record = place("LitVent", "vent", 10);
  setInstanceValue(record, "propInstance", kDDFVariant(static_cast<kInstance*>(&body)));
  setInstanceValue(record, "warningElements", kDDFVariant(list(glow)));
  setInstanceValue(record, "turnedOnElements", kDDFVariant(list(flame)));
  kString errors;
  if (!started) {
    start();
    started = true;
  }
  ASSERT_EQ(manager.initialise2(record, records, errors), eResultSucceeded) << errors.str();
  manager.initialise3(errors);
  auto* vent = dynamic_cast<aTimelineControlledDamageZone*>(manager.getGameObject(kToken("vent")));
  ASSERT_NE(vent, nullptr);
  // 10 placed, 2 after the warning list, then the largest so far (3) after the turned-on list.
  EXPECT_FLOAT_EQ(vent->getActivationRadius(), 15.0f);
  EXPECT_TRUE(vent->hasChildElements());
  // Both lists start invisible; the flame fades in once live.
  const auto alphaOf = [](aChildElementComponent& c) { return c.getChildInstances()[0].properties->m_alpha; };
  EXPECT_EQ(alphaOf(vent->getWarningElements()), 0);
  EXPECT_EQ(alphaOf(vent->getTurnedOnElements()), 0);
  body.setBoneScale("AnimNode", 1.0f);
  for (int i = 0; i < 3; ++i) vent->tick(0.1f);
  EXPECT_EQ(alphaOf(vent->getTurnedOnElements()), aAlphaPropComponent::alphaToByte(1.0f));
  EXPECT_EQ(alphaOf(vent->getWarningElements()), 0);
}

}  // namespace
