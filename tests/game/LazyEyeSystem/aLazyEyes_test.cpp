#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "game/LazyEyeSystem/aAlarmLazyEye.h"
#include "game/LazyEyeSystem/aBaseLazyEye.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "tests/game/LookAtTargetSystem/PathPropTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using pathproptest::expectNear;
using pathproptest::expectSameTransform;
using proptest::tPlays;

kVisualSystem& visualSystem() {
  static kVisualSystem* s_system = new (kMemorySystem::getDefaultHeap()) kVisualSystem();
  return *s_system;
}

// An eye kind whose eye prop comes from the element the test gives, unless it loads for real.
template <class Base>
class TestEyeArchetype : public Base {
 public:
  static inline kPropElement* s_element = nullptr;
  static inline bool s_realLoading = false;
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<TestEyeArchetype>(heap); }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (s_realLoading) return Base::initialise(record, manager, level, error);
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    this->m_pPropElement = s_element;
    return this->readEyeItems(record, level, error);
  }
};
typedef TestEyeArchetype<aStandardLazyEyeArchetype> StandardEyeArchetype;
typedef TestEyeArchetype<aAlarmLazyEyeArchetype> AlarmEyeArchetype;

// Both beams' items, fading neither in nor out, with lines replaced or dropped by key.
std::string eyeDDF(const char* typeName, const std::map<std::string, std::string>& changes = {}) {
  std::map<std::string, std::string> items = {
      {"propXMLFile", "string propXMLFile = \"EYE.XML\";"},
      {"collisionSphereRadius", "float collisionSphereRadius = 0.5;"},
      {"castsSearchBeam", "bool castsSearchBeam = true;"},
      {"lookAtTargetName", "string lookAtTargetName = \"spot\";"},
      {"eventToEnterAlarmMode", "string eventToEnterAlarmMode = \"alarm\";"},
      {"eventToEnterSleepMode", "string eventToEnterSleepMode = \"sleep\";"},
      {"targetFoundEvent", "string targetFoundEvent = \"found\";"},
  };
  for (const char* prefix : {"findBeam", "attackBeam"}) {
    const std::string p(prefix);
    items[p + "BaseTextureFilename"] = "string " + p + "BaseTextureFilename = \"beam.tga\";";
    items[p + "GlowTextureFilename"] = "string " + p + "GlowTextureFilename = \"\";";
    items[p + "Radius"] = "float " + p + "Radius = 12.0;";
    items[p + "ColourFallback"] = "vector " + p + "ColourFallback = (1, 0, 0);";
    for (const char* key : {"Width", "MaxLength", "FadeInTime", "FadeOutTime", "MaximumAlpha", "ExpansionSpeed",
                            "DamageAmount"})
      items[p + key] = "float " + p + key + (std::string(key) == "MaxLength" ? " = 10.0;" : " = 0.0;");
    items[p + "CollidesWithMask"] = "string[] " + p + "CollidesWithMask = {\"Wall\"};";
    items[p + "NotifyOwnerOnHitObjectMask"] = "string[] " + p + "NotifyOwnerOnHitObjectMask = {\"Hero\"};";
    items[p + "DamageType"] = "string[] " + p + "DamageType = {\"Laser\"};";
    items[p + "ImpactEffectPropName"] = "string " + p + "ImpactEffectPropName = \"\";";
  }
  for (const auto& [key, line] : changes) items[key] = line;
  std::string ddf = std::string("inherits Thing;\noverride string typeName = \"") + typeName +
                    "\";\noverride string[] objectMask = {\"Avatar\"};\noverride float activationRadius = 1000.0;\n";
  for (const auto& [key, line] : items)
    if (!line.empty()) ddf += line + "\n";
  return ddf;
}

bool beamOn(const aBeamComponent& beam) {
  return beam.getState() == aBeamComponent::eOn || beam.getState() == aBeamComponent::eFadingIn;
}

class LazyEyeTest : public pathproptest::PathPropFixture {
 protected:
  void SetUp() override {
    renderer = new rendertest::RecordingRenderer;
    renderer->install();
    PathPropFixture::SetUp();
    kVisualSystem::set(&visualSystem());
    world.registerWorldableSystem(visualSystem());
    StandardEyeArchetype::s_element = &element;
    AlarmEyeArchetype::s_element = &element;
    aStandardLazyEyeArchetype::getFactory().reg(kToken("TestStandardEyeArchetype"), &StandardEyeArchetype::instantiate);
    aAlarmLazyEyeArchetype::getFactory().reg(kToken("TestAlarmEyeArchetype"), &AlarmEyeArchetype::instantiate);
    owner.add("Standard", eyeDDF("TestStandardEye").c_str());
    owner.add("Alarm", eyeDDF("TestAlarmEye").c_str());
    owner.add("Sleepy", "inherits Alarm;\noverride bool castsSearchBeam = false;\n");
    element.next = &eyeProp;
    begin({{"spot", objtest::at(0.0f, -5.0f, 0.0f)}});
    started = true;
  }
  void TearDown() override {
    PathPropFixture::TearDown();
    kVisualSystem::set(nullptr);
    kRenderer::destroy();
  }
  // An eye of the kind at the origin on the posed path prop (or none), activated.
  template <class T>
  T* eye(const char* kind, const char* name = "eye", bool onPath = true, const kTransform& at = objtest::at(0.0f)) {
    if (onPath) poseProp();
    element.next = &eyeProp;
    T* made = make<T>(kind, name, at, onPath ? static_cast<kInstance*>(&prop) : nullptr, true);
    if (made != nullptr) activate();
    return made;
  }
  kGameObject* spot() { return manager.getGameObject(kToken("spot")); }

  rendertest::RecordingRenderer* renderer = nullptr;
  proptest::GivenPropElement element;
  proptest::FakeProp eyeProp;
};

TEST_F(LazyEyeTest, TheStandardEyeAttacksFromItsFirstActivationOn) {
  aStandardLazyEye* e = eye<aStandardLazyEye>("Standard");
  ASSERT_NE(e, nullptr) << error;
  EXPECT_EQ(e->getState(), aBaseLazyEye::ATTACKING);
  EXPECT_TRUE(beamOn(e->getAttackBeam()));
  EXPECT_FALSE(beamOn(e->getFindBeam()));
  EXPECT_EQ(eyeProp.take(), tPlays{"Attacking + loop"});
  EXPECT_FLOAT_EQ(eyeProp.lastParams.m_blendTime, 0.1f);
  // Activating again changes nothing.
  e->onActivate();
  EXPECT_TRUE(eyeProp.take().empty());
  EXPECT_EQ(e->getPathProp(), &prop);
  EXPECT_EQ(e->getEyeProp(), &eyeProp);
  ASSERT_NE(e->getCollisionInstance(), nullptr);
  EXPECT_EQ(e->getLookAtTarget(), spot());
  EXPECT_GE(e->getThunk("aiBeamComponentOwner"), 0);
  EXPECT_GE(e->getThunk("kiGameObjectReferent"), 0);
  EXPECT_GE(e->getThunk("kABCCollisionListener"), 0);
  EXPECT_GE(e->getThunk("kiEventListener"), 0);
  EXPECT_EQ(e->getThunk("aiPlayer"), -1);
  EXPECT_TRUE(e->typeinfo().isKindOf(kGameObject::s_typeinfo));
}

TEST_F(LazyEyeTest, StatesSwitchBeamsAndLoopsAsTabled) {
  aStandardLazyEye* e = eye<aStandardLazyEye>("Standard");
  ASSERT_NE(e, nullptr) << error;
  eyeProp.take();
  struct tCase {
    aBaseLazyEye::eLazyEyeState state;
    bool find;
    bool attack;
    const char* play;  // null: none
  };
  const tCase cases[] = {{aBaseLazyEye::SEARCHING, true, false, "Searching + loop"},
                         {aBaseLazyEye::SEARCHING, true, false, nullptr},
                         {aBaseLazyEye::SLEEPING, false, false, "Sleeping + loop"},
                         {aBaseLazyEye::ATTACKING, false, true, "Attacking + loop"},
                         {aBaseLazyEye::UNSET, false, true, nullptr},
                         {aBaseLazyEye::SEARCHING, true, false, "Searching + loop"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    e->setState(c.state);
    EXPECT_EQ(e->getState(), c.state);
    EXPECT_EQ(beamOn(e->getFindBeam()), c.find);
    EXPECT_EQ(beamOn(e->getAttackBeam()), c.attack);
    EXPECT_EQ(eyeProp.take(), c.play ? tPlays{c.play} : tPlays{});
  }
}

TEST_F(LazyEyeTest, ItFacesItsTargetWithItsMinusYAxis) {
  aStandardLazyEye* e = eye<aStandardLazyEye>("Standard", "eye", false, objtest::at(0.0f));
  ASSERT_NE(e, nullptr) << error;
  struct tCase {
    kVectorF3 target;
    kQuatF4 expected;
  };
  const tCase cases[] = {
      {kVectorF3(0.0f, -5.0f, 0.0f), kQuatF4()},
      {kVectorF3(0.0f, 5.0f, 0.0f), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f)},
      {kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4()},
      {kVectorF3(5.0f, 0.0f, 0.0f), pathproptest::turnZ(kMath::K_HALF_PI)},
      {kVectorF3(0.0f, 0.0f, 3.0f), kQuatF4()},  // checked by direction below
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.target.x) + "," + std::to_string(c.target.y) + "," + std::to_string(c.target.z));
    spot()->setTransform(kTransform(c.target, kQuatF4(), 1.0f));
    e->tick(1.0f / 60.0f);
    const kVectorF3 look = e->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    if (c.target.squaredLength() > 0.0f) {
      expectNear(look, c.target * (1.0f / c.target.length()), 1e-4f);
    }
    if (c.target.z == 0.0f) {
      EXPECT_NEAR(std::fabs(e->getRotation().dot(c.expected)), 1.0f, 1e-5f);
    }
  }
}

TEST_F(LazyEyeTest, ItFollowsItsPathPropAndThenTurnsToTheTarget) {
  const kTransform placed(kVectorF3(10.0f, 0.0f, 0.0f), kQuatF4(), 2.0f);
  aStandardLazyEye* e = eye<aStandardLazyEye>("Standard", "eye", true, placed);
  ASSERT_NE(e, nullptr) << error;
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 1);
  spot()->setTransform(objtest::at(20.0f, 10.0f, 0.0f));
  poseAt(1.0f);  // the bone at (5, 0, 0): twice that from the placement
  e->tick(1.0f / 60.0f);
  expectNear(e->getPosition(), kVectorF3(20.0f, 0.0f, 0.0f));
  EXPECT_NEAR(e->getTransform().getScale(), 2.0f, 1e-5f);
  // Turned to the target from where the path put it, replacing the bone's turn.
  expectNear(e->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f)), kVectorF3(0.0f, 1.0f, 0.0f), 1e-4f);
  // A resting prop leaves it where it is.
  prop.setPropertyMask(0u);
  poseAt(2.0f);
  e->tick(1.0f / 60.0f);
  expectNear(e->getPosition(), kVectorF3(20.0f, 0.0f, 0.0f));
  // The beams ride along once the manager finalises the move.
  update({kVectorF3()});
  expectNear(e->getAttackBeam().getTransform().getTranslate(), kVectorF3(20.0f, 0.0f, 0.0f));
}

TEST_F(LazyEyeTest, ASleepingEyeNeitherTurnsNorReportsHits) {
  aAlarmLazyEye* e = eye<aAlarmLazyEye>("Sleepy", "eye", false);
  ASSERT_NE(e, nullptr) << error;
  ASSERT_EQ(e->getState(), aBaseLazyEye::SLEEPING);
  spot()->setTransform(objtest::at(5.0f, 0.0f, 0.0f));
  e->tick(1.0f / 60.0f);
  EXPECT_NEAR(std::fabs(e->getRotation().dot(kQuatF4())), 1.0f, 1e-6f);
  e->targetHit(*e->getCollisionInstance());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("found")), 0);
  e->setState(aBaseLazyEye::SEARCHING);
  e->targetHit(*e->getCollisionInstance());
  e->targetHit(*e->getCollisionInstance());
  EXPECT_EQ(events("found"), (std::vector<std::string>{std::to_string(e->getID()) + ":", std::to_string(e->getID()) + ":"}));
}

TEST_F(LazyEyeTest, ALostOrNeverFoundTargetLeavesTheEyeFacingAsItWas) {
  aStandardLazyEye* e = eye<aStandardLazyEye>("Standard", "eye", false);
  ASSERT_NE(e, nullptr) << error;
  spot()->setTransform(objtest::at(5.0f, 0.0f, 0.0f));
  e->tick(1.0f / 60.0f);
  const kQuatF4 faced = e->getRotation();
  manager.destroyGameObject(*spot());
  update({});
  EXPECT_EQ(e->getLookAtTarget(), nullptr);
  e->tick(1.0f / 60.0f);
  EXPECT_NEAR(std::fabs(e->getRotation().dot(faced)), 1.0f, 1e-6f);
  owner.add("Blind", "inherits Standard;\noverride string lookAtTargetName = \"nobody\";\n");
  aStandardLazyEye* blind = eye<aStandardLazyEye>("Blind", "blind", false);
  ASSERT_NE(blind, nullptr) << error;
  EXPECT_EQ(blind->getLookAtTarget(), nullptr);
  blind->tick(1.0f / 60.0f);
  EXPECT_NEAR(std::fabs(blind->getRotation().dot(kQuatF4())), 1.0f, 1e-6f);
}

TEST_F(LazyEyeTest, EachFailureNamesItsCause) {
  struct tCase {
    const char* key;
    const char* line;
    const char* error;
  };
  const tCase cases[] = {
      {"collisionSphereRadius", "", "Could not get item: collisionSphereRadius"},
      {"castsSearchBeam", "", "Could not get item: castsSearchBeam"},
      {"eventToEnterAlarmMode", "", "Could not get item: eventToEnterAlarmMode"},
      {"eventToEnterSleepMode", "", "Could not get item: eventToEnterSleepMode"},
      {"targetFoundEvent", "", "Could not get item: targetFoundEvent"},
      {"targetFoundEvent", "int targetFoundEvent = 3;", "Could not get item: targetFoundEvent"},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string kind = "Broken" + std::to_string(++n);
    owner.add(kind.c_str(), eyeDDF("TestAlarmEye", {{c.key, c.line}}).c_str());
    EXPECT_EQ(eye<aAlarmLazyEye>(kind.c_str(), kind.c_str(), false), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // A missing path prop item, and the eye prop or the collision sphere not made.
  EXPECT_EQ(make<aAlarmLazyEye>("Alarm", "noProp", objtest::at(0.0f), nullptr, false), nullptr);
  EXPECT_NE(error.find("Could not get item: propInstance"), std::string::npos) << error;
  element.next = nullptr;
  EXPECT_EQ(make<aAlarmLazyEye>("Alarm", "noEye", objtest::at(0.0f), nullptr, true), nullptr);
  EXPECT_NE(error.find("Failed to create the prop instance."), std::string::npos) << error;
  AlarmEyeArchetype::s_element = nullptr;
  owner.add("Eyeless", "inherits Alarm;\n");
  EXPECT_EQ(eye<aAlarmLazyEye>("Eyeless", "eyeless", false), nullptr);
  AlarmEyeArchetype::s_element = &element;
  // The real loader: an empty file name makes no element.
  AlarmEyeArchetype::s_realLoading = true;
  owner.add("NoFile", eyeDDF("TestAlarmEye", {{"propXMLFile", "string propXMLFile = \"\";"}}).c_str());
  EXPECT_EQ(eye<aAlarmLazyEye>("NoFile", "nofile", false), nullptr);
  EXPECT_NE(error.find("Failed to create the prop element."), std::string::npos) << error;
  owner.add("NoFileKey", eyeDDF("TestAlarmEye", {{"propXMLFile", ""}}).c_str());
  EXPECT_EQ(eye<aAlarmLazyEye>("NoFileKey", "nofilekey", false), nullptr);
  EXPECT_NE(error.find("Could not get item: propXMLFile"), std::string::npos) << error;
  AlarmEyeArchetype::s_realLoading = false;
}

TEST_F(LazyEyeTest, AMissingBeamSettingKeepsTheKindButNotTheEye) {
  owner.add("HalfBeam", eyeDDF("TestAlarmEye", {{"attackBeamWidth", ""}}).c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(eye<aAlarmLazyEye>("HalfBeam", "half", false), nullptr);
  // The missing setting is reported, not left unsaid.
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("attackBeam beam: Could not get item: attackBeamWidth"), std::string::npos) << reported;
  // The kind was made: what failed is the attack beam of the eye, which has no drawing.
  EXPECT_NE(manager.loadArchetype(kToken("HalfBeam")), nullptr);
  EXPECT_NE(error.find("Failed to create geometry instance."), std::string::npos) << error;
}

TEST_F(LazyEyeTest, ADestroyedEyeGivesBackItsPropsAndTarget) {
  aStandardLazyEye* e = eye<aStandardLazyEye>("Standard");
  ASSERT_NE(e, nullptr) << error;
  ASSERT_EQ(aPlacedPropBinding::getCount(prop), 1);
  manager.destroyGameObject(*e);
  update({});
  EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  // The target's destruction no longer reaches the eye.
  manager.destroyGameObject(*spot());
  update({});
}

// ---- alarm eye -------------------------------------------------------------------------------

TEST_F(LazyEyeTest, TheAlarmEyeStateAtActivationFollowsTheRunningEvents) {
  struct tCase {
    const char* kind;
    std::map<std::string, std::string> names;
    std::vector<const char*> running;
    aBaseLazyEye::eLazyEyeState state;
    bool sleepMode;
  };
  const tCase cases[] = {
      {"Alarm", {}, {}, aBaseLazyEye::SEARCHING, false},
      {"Sleepy", {}, {}, aBaseLazyEye::SLEEPING, false},
      {"Alarm", {}, {"alarm"}, aBaseLazyEye::ATTACKING, false},
      {"Alarm", {}, {"alarm", "sleep"}, aBaseLazyEye::SLEEPING, true},
      {"Alarm", {{"eventToEnterAlarmMode", "string eventToEnterAlarmMode = \"\";"},
                 {"eventToEnterSleepMode", "string eventToEnterSleepMode = \"\";"}},
       {"alarm", "sleep"}, aBaseLazyEye::SEARCHING, false},
      {"Sleepy", {{"eventToEnterAlarmMode", "string eventToEnterAlarmMode = \"\";"},
                  {"eventToEnterSleepMode", "string eventToEnterSleepMode = \"\";"}},
       {}, aBaseLazyEye::SLEEPING, false},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(n);
    const std::string kind = "Case" + std::to_string(++n);
    std::map<std::string, std::string> names = c.names;
    if (std::string(c.kind) == "Sleepy") names["castsSearchBeam"] = "bool castsSearchBeam = false;";
    owner.add(kind.c_str(), eyeDDF("TestAlarmEye", names).c_str());
    for (const char* r : c.running) level.events.startEvent(1, kToken(r), kMessageVariantArray());
    aAlarmLazyEye* e = eye<aAlarmLazyEye>(kind.c_str(), kind.c_str(), false);
    ASSERT_NE(e, nullptr) << error;
    EXPECT_EQ(e->getState(), c.state);
    EXPECT_EQ(e->isInSleepMode(), c.sleepMode);
    for (const char* r : c.running) level.events.endEvent(1, kToken(r));
    manager.destroyGameObject(*e);
    update({});
  }
}

TEST_F(LazyEyeTest, TheAlarmEyeAttacksWhileTheAlarmRunsUntilItSleepsForGood) {
  aAlarmLazyEye* e = eye<aAlarmLazyEye>("Alarm", "eye", false);
  ASSERT_NE(e, nullptr) << error;
  struct tStep {
    char op;  // '+' start, '-' end
    const char* event;
    aBaseLazyEye::eLazyEyeState state;
  };
  const tStep steps[] = {
      {'+', "alarm", aBaseLazyEye::ATTACKING},  {'+', "alarm", aBaseLazyEye::ATTACKING},
      {'-', "alarm", aBaseLazyEye::ATTACKING},  {'-', "alarm", aBaseLazyEye::SEARCHING},
      {'+', "alarm", aBaseLazyEye::ATTACKING},  {'+', "sleep", aBaseLazyEye::SLEEPING},
      {'-', "alarm", aBaseLazyEye::SLEEPING},   {'+', "alarm", aBaseLazyEye::SLEEPING},
      {'-', "sleep", aBaseLazyEye::SLEEPING},   {'-', "alarm", aBaseLazyEye::SLEEPING},
  };
  for (const tStep& s : steps) {
    SCOPED_TRACE(std::string(1, s.op) + s.event);
    if (s.op == '+') level.events.startEvent(1, kToken(s.event), kMessageVariantArray());
    else level.events.endEvent(1, kToken(s.event));
    EXPECT_EQ(e->getState(), s.state);
  }
  EXPECT_TRUE(e->isInSleepMode());
  // A later activation without the sleep event running takes the alarm's state again, and
  // the alarm handlers keep ignoring it.
  e->onActivate();
  EXPECT_EQ(e->getState(), aBaseLazyEye::SEARCHING);
  level.events.startEvent(1, kToken("alarm"), kMessageVariantArray());
  EXPECT_EQ(e->getState(), aBaseLazyEye::SEARCHING);
}

TEST_F(LazyEyeTest, EachHitWhileAwakeStartsTheTargetFoundEvent) {
  aAlarmLazyEye* e = eye<aAlarmLazyEye>("Alarm", "eye", false);
  ASSERT_NE(e, nullptr) << error;
  for (int i = 0; i < 3; ++i) e->targetHit(*e->getCollisionInstance());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("found")), 3);
  owner.add("Quiet", eyeDDF("TestAlarmEye", {{"targetFoundEvent", "string targetFoundEvent = \"\";"}}).c_str());
  aAlarmLazyEye* quiet = eye<aAlarmLazyEye>("Quiet", "quiet", false);
  ASSERT_NE(quiet, nullptr) << error;
  quiet->targetHit(*quiet->getCollisionInstance());
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("")), 0);
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("found")), 3);
}

}  // namespace
