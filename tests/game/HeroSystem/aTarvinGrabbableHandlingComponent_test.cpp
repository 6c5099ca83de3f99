#include "game/HeroSystem/aTarvinGrabbableHandlingComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbablePole.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbableRail.h"
#include "game/TarvinGrabbableObjectSystem/aiSwingingVine.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace {

using herotest::changes;
using herotest::expectNear;
typedef std::vector<std::string> tTrace;

std::string num(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A rail facing whose dot product with the push (1, 0, 0), normalised as the component
// does, is exactly ±0.707107.
kVectorF3 diagonalFacing(float sign) {
  const float dx = kVectorF3(1, 0, 0).normalized().x;
  const float wanted = sign * 0.707107f;
  float fx = wanted / dx;
  for (int i = 0; i < 8 && fx * dx != wanted; ++i) fx = std::nextafter(fx, fx * dx < wanted ? 2.0f : -2.0f);
  return kVectorF3(fx, 0.5f, 0.0f);
}

enum : int { kRail = 1, kPole = 2, kVine = 4, kListener = 8 };

// A grabbable that offers the interfaces it is told to and records every call made of it.
class Grabbable : public kGameObject,
                  public aiSwingingVine,
                  public aiClimbableRail,
                  public aiClimbablePole,
                  public kABCCollisionListener {
 public:
  explicit Grabbable(int kinds) : m_kinds(kinds) {}
  s32 getThunk(const char* name) const override {
    const std::string n(name);
    if (n == "aiClimbableRail" && (m_kinds & kRail)) return aInterfaceThunk<aiClimbableRail>(*this);
    if (n == "aiClimbablePole" && (m_kinds & kPole)) return aInterfaceThunk<aiClimbablePole>(*this);
    if (n == "aiSwingingVine" && (m_kinds & kVine)) return aInterfaceThunk<aiSwingingVine>(*this);
    if (n == "kABCCollisionListener" && (m_kinds & kListener)) return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  // Vine.
  void applySwingingForce(const kVectorF3& push) override {
    note("force " + num(push.x) + "," + num(push.y) + "," + num(push.z));
  }
  bool slideDownVine(float, const float& speed) override {
    note("slide " + num(speed));
    return slidesLeft-- > 0;
  }
  kTransform getLatestPlayerLocalTransform() override { return kTransform(kVectorF3(0, 0, -3), kQuatF4(), 1.0f); }
  void moveAroundVine(float, float amount) override { note("around " + num(amount)); }
  void finishAttachingPlayerToVine(kGameObject*) override { note("vine takes the hero"); }
  kVectorF3 getLocalVelocityFromPlayerNode() const override { return kVectorF3(); }
  kVectorF3 getLocalForwardPlayerFacing() const override { return vineFacing; }
  bool isPlayerSwingingForwardOnVine(bool) override { return swingingForward; }
  // Climbable rail.
  kVectorF3 getPlayerWorldFacingVector() const override { return railFacing; }
  const kTransform& getPlayerWorldTransform() const override { return placement; }
  bool movePlayerAlongFacing(float distance) override {
    note("along " + num(distance));
    return railTakesMore;
  }
  void changePlayerDirectionOfFacing(const kVectorF3& f) override { note("face " + num(f.x) + "," + num(f.y)); }
  void setPlayerSwingingState(bool swinging) override { note(swinging ? "swinging on" : "swinging off"); }
  // Pole.
  bool movePlayerAlongPole(float distance) override {
    note("pole " + num(distance));
    return poleMoves;
  }
  bool inHandStandPosition() override { return atTop; }
  void rotatePlayerAroundPole(float radians) override { note("round " + num(radians)); }
  void onGrabbedPole() override { note("pole grabbed"); }
  void onStopGrabbingPole() override { note("pole let go"); }

  tTrace take() {
    tTrace out;
    out.swap(trace);
    return out;
  }
  void note(const std::string& what) { trace.push_back(what); }

  tTrace trace;
  kVectorF3 vineFacing{0, -1, 0};
  kVectorF3 railFacing{0, -1, 0};
  kTransform placement{kVectorF3(1, 2, 3), kQuatF4(), 1.0f};
  bool swingingForward = true;
  bool railTakesMore = true;
  bool poleMoves = true;
  bool atTop = false;
  int slidesLeft = 0;

 private:
  int m_kinds;
};

class HeroDouble : public kGameObject, public aiTarvinGrabbableObjectHandler {
 public:
  s32 getThunk(const char* name) const override {
    if (std::string(name) == "aiTarvinGrabbableObjectHandler") return aInterfaceThunk<aiTarvinGrabbableObjectHandler>(*this);
    return kGameObject::getThunk(name);
  }
  void tryGrabbingTarvinGrabbableObject(kGameObject*) override {}
  bool canGrabTarvinGrabbableObject(kGameObject*) override { return true; }
  void setTarvinGrabbableIgnoreListener(kABCCollisionListener* l) override { ignored.push_back(l); }
  kABCCollisionListener* getTarvinGrabbableIgnoreListener() override { return ignored.empty() ? nullptr : ignored.back(); }
  std::vector<kABCCollisionListener*> ignored;
};

class GrabFixture : public herotest::WorldFixture {
 protected:
  void SetUp() override {
    herotest::WorldFixture::SetUp();
    owner.add("Hero", "inherits Thing;\nstring slidingDownPoleLoopingSoundEffect = \"SLIDE\";\n");
    start();
    heroRecord = place("Hero", "heroData", 1);
    component = std::make_unique<aTarvinGrabbableHandlingComponent>();
    kString error;
    ASSERT_TRUE(component->initialise(*heroRecord, manager, audio, hero, error)) << error.str();
  }
  void TearDown() override {
    component.reset();
    herotest::WorldFixture::TearDown();
  }
  void grab(Grabbable& object, bool lock = false) {
    kToken event;
    component->tryGrabbingTarvinGrabbableObject(&object, event);
    component->succeedGrabbingTarvinGrabbableObject(lock);
    object.take();
  }
  tTrace rail(float dt, const kVectorF3& push) {
    aControllerCommandStructure commands;
    component->processClimbableRailMovement(dt, commands, push);
    return changes(commands);
  }
  tTrace pole(float dt, float x, float y) {
    aControllerCommandStructure commands;
    component->processClimbablePoleMovement(dt, commands, x, y);
    return changes(commands);
  }
  tTrace vine(float dt, float x, float y) {
    aControllerCommandStructure commands;
    component->processSwingingVineMovement(dt, commands, x, y, kTransform());
    return changes(commands);
  }

  herotest::SoundRig sound;
  soundtest::ActiveAudio activeAudio;  // the world and active sound instance the audio plays on
  aAudioComponent& audio = activeAudio.audio;
  HeroDouble hero;
  kGameObjectRecord* heroRecord = nullptr;
  std::unique_ptr<aTarvinGrabbableHandlingComponent> component;
};

TEST_F(GrabFixture, InitialiseNeedsTheSlideSound) {
  owner.add("Plain", "inherits Thing;\n");
  aTarvinGrabbableHandlingComponent bare;
  kString error;
  EXPECT_FALSE(bare.initialise(*place("Plain", "plain", 2), manager, audio, hero, error));
  EXPECT_EQ(std::string(error.str()), "Could not get item: slidingDownPoleLoopingSoundEffect");
  EXPECT_TRUE(component->canGrabNewTarvinGrabbableTimerExpired());
}

TEST_F(GrabFixture, GrabEventNamesTheLastKindOffered) {
  struct tCase {
    int kinds;
    const char* event;
  };
  const tCase cases[] = {{kRail, "GRAB_RAIL"},          {kPole, "GRAB_POLE"},
                         {kVine, "GRAB_VINE"},          {kRail | kPole, "GRAB_POLE"},
                         {kRail | kVine, "GRAB_VINE"},  {kRail | kPole | kVine, "GRAB_VINE"},
                         {0, "untouched"}};
  for (const tCase& c : cases) {
    Grabbable object(c.kinds);
    kToken event("untouched");
    component->tryGrabbingTarvinGrabbableObject(&object, event);
    EXPECT_EQ(std::string(event.str()), c.event) << c.kinds;
    EXPECT_EQ(component->getPendingObject(), &object);
    component->tryGrabbingTarvinGrabbableObject(nullptr, event);
    EXPECT_EQ(component->getPendingObject(), &object);
    component->processResetMessage(false);
    kToken none;
    Grabbable other(0);
    component->tryGrabbingTarvinGrabbableObject(&other, none);
  }
}

TEST_F(GrabFixture, ReferencesFollowThePointers) {
  Grabbable a(kPole | kListener), b(kRail);
  EXPECT_EQ(referencesTo(hero), 1);
  kToken event;
  component->tryGrabbingTarvinGrabbableObject(&a, event);
  EXPECT_EQ(referencesTo(a), 1);
  component->succeedGrabbingTarvinGrabbableObject(false);
  EXPECT_EQ(component->getCurrentObject(), &a);
  EXPECT_EQ(component->getPendingObject(), nullptr);
  EXPECT_EQ(referencesTo(a), 1);
  ASSERT_EQ(hero.ignored.size(), 1u);
  EXPECT_EQ(hero.ignored[0], static_cast<kABCCollisionListener*>(&a));
  EXPECT_EQ(a.take(), (tTrace{"pole grabbed"}));
  // Reaching for the same object as it is let go keeps one reference for both pointers.
  component->tryGrabbingTarvinGrabbableObject(&a, event);
  component->stopGrabbingTarvinGrabbableObject();
  EXPECT_EQ(component->getPreviousObject(), &a);
  EXPECT_EQ(referencesTo(a), 1);
  component->tryGrabbingTarvinGrabbableObject(&b, event);
  EXPECT_EQ(referencesTo(a), 1);
  component->clearPreviousTarvinGrabbableObject();
  EXPECT_EQ(referencesTo(a), 0);
  component->succeedGrabbingTarvinGrabbableObject(false);
  EXPECT_EQ(hero.ignored.back(), nullptr);
  component->stopGrabbingTarvinGrabbableObject();
  component->processResetMessage(false);
  EXPECT_EQ(referencesTo(b), 0);
  // A grabbable removed while held is forgotten.
  grab(a);
  manager.getReferenceManager()->removeGameObject(a);
  EXPECT_FALSE(component->isAttachedToTarvinGrabbableObject());
  EXPECT_EQ(pole(0.1f, 0.0f, 1.0f), tTrace{});
  EXPECT_EQ(a.take(), tTrace{});
  component->tryGrabbingTarvinGrabbableObject(&b, event);
  component.reset();
  EXPECT_EQ(referencesTo(b), 0);
  EXPECT_EQ(referencesTo(hero), 0);
}

TEST_F(GrabFixture, OverrideTransformAndRailFacing) {
  struct tCase {
    int kinds;
    bool answer;
  };
  const tCase cases[] = {{kRail, true}, {kPole, true}, {kVine, false}};
  for (const tCase& c : cases) {
    Grabbable object(c.kinds);
    grab(object);
    kTransform t;
    EXPECT_EQ(component->getTarvinGrabbableOverrideTransform(t), c.answer) << c.kinds;
    if (c.answer) expectNear(t.getTranslate(), kVectorF3(1, 2, 3), "placement");
    component->stopGrabbingTarvinGrabbableObject();
    component->clearPreviousTarvinGrabbableObject();
  }
  kTransform t;
  EXPECT_FALSE(component->getTarvinGrabbableOverrideTransform(t));
  expectNear(component->getPlayerOnRailWorldFacingVector(), kVectorF3(0, 1, 0), "without a rail");
}

TEST_F(GrabFixture, VinePushesOnlyWithTheSwing) {
  struct tCase {
    bool swingingForward;
    float x, y;
    tTrace calls;
    const char* forcing;
  };
  const tCase cases[] = {
      {true, 0.0f, 1.0f, {"force 0,-80,0"}, "swingForcing=1"},
      {false, 0.0f, -1.0f, {"force -0,80,-0"}, "swingForcing=2"},
      {false, 0.0f, 1.0f, {"force 0,0,0"}, "swingForcing=0"},
      {true, 0.0f, -1.0f, {"force 0,0,0"}, "swingForcing=0"},
      {true, 0.09f, 0.0f, {"force 0,0,0"}, "swingForcing=0"},
      {true, -0.1f, 0.0f, {"force 0,0,0", "around -0.1"}, "swingForcing=0"},
  };
  Grabbable object(kVine);
  kToken event;
  component->tryGrabbingTarvinGrabbableObject(&object, event);
  component->succeedGrabbingTarvinGrabbableObject(false);
  EXPECT_EQ(object.take(), tTrace{"vine takes the hero"});
  object.slidesLeft = 1;
  EXPECT_EQ(vine(0.1f, 0.0f, 0.0f), (tTrace{"swingSlidingDown=true", "swingForcing=0"}));
  EXPECT_EQ(vine(0.1f, 0.0f, 0.0f), (tTrace{"swingSlidingDown=false", "swingForcing=0"}));
  EXPECT_EQ(vine(0.1f, 0.0f, 0.0f), (tTrace{"swingForcing=0"}));
  object.take();
  for (const tCase& c : cases) {
    object.swingingForward = c.swingingForward;
    EXPECT_EQ(vine(0.1f, c.x, c.y), tTrace{c.forcing});
    EXPECT_EQ(object.take(), c.calls) << c.x << "," << c.y;
  }
  EXPECT_TRUE(component->isPlayerAttachedToVine());
  EXPECT_TRUE(component->isPlayerFacingForwardOnVineForCamera());
}

TEST_F(GrabFixture, RailInputsAndTurns) {
  struct tCase {
    const char* name;
    s32 state;
    kVectorF3 facing;
    kVectorF3 push;
    tTrace variables;
    tTrace calls;
    bool turning;
  };
  const kVectorF3 south(0, -1, 0);
  const tCase cases[] = {
      {"length exactly 0.7 is no input", 3, south, kVectorF3(0, -0.7f, 0), {"railClimbingState=2"}, {}, false},
      {"forward moves", 2, south, kVectorF3(0, -1, 0), {"railClimbingState=3"}, {"along 2"}, false},
      {"backwards turns round", 2, south, kVectorF3(0, 2, 0), {"railClimbingState=4"}, {}, true},
      {"sideways turns left", 2, south, kVectorF3(1, 0, 0), {"railClimbingState=5"}, {"swinging on"}, true},
      {"sideways turns right", 2, south, kVectorF3(-1, 0, 0), {"railClimbingState=6"}, {"swinging on"}, true},
      {"on the diagonal chooses nothing", 2, diagonalFacing(1.0f), kVectorF3(1, 0, 0), {}, {}, false},
      {"on the back diagonal chooses nothing", 2, diagonalFacing(-1.0f), kVectorF3(1, 0, 0), {}, {}, false},
      {"state 9 forward only swings", 9, south, kVectorF3(0, -1, 0), {"swingingOnRail=true"}, {}, false},
      {"state 9 sideways turns", 9, south, kVectorF3(1, 0, 0), {"railClimbingState=7"}, {"swinging off"}, true},
      {"state 9 backwards turns", 9, south, kVectorF3(-0.5f, 1, 0), {"railClimbingState=8"}, {"swinging off"}, true},
      {"state 9 on the back diagonal chooses nothing", 9, diagonalFacing(-1.0f), kVectorF3(1, 0, 0), {}, {},
       false},
      {"state 5 takes no input", 5, south, kVectorF3(0, -1, 0), {}, {}, false},
  };
  for (const tCase& c : cases) {
    Grabbable object(kRail);
    object.railFacing = c.facing;
    grab(object);
    EXPECT_EQ(rail(0.1f, kVectorF3()), tTrace{"railClimbingState=9"}) << c.name;
    component->updateRailState(c.state);
    EXPECT_EQ(rail(0.1f, c.push), c.variables) << c.name;
    EXPECT_EQ(object.take(), c.calls) << c.name;
    EXPECT_EQ(component->isRailPositionChanging(), c.turning) << c.name;
    component->stopGrabbingTarvinGrabbableObject();
    component->clearPreviousTarvinGrabbableObject();
    rail(0.1f, kVectorF3());
  }
}

TEST_F(GrabFixture, RailInputFreezesUntilTheTurnEnds) {
  Grabbable object(kRail);
  grab(object);
  rail(0.1f, kVectorF3());
  EXPECT_EQ(rail(0.1f, kVectorF3(1, 0, 0)), tTrace{"railClimbingState=7"});
  expectNear(component->getRailTurnTarget(), kVectorF3(1, 0, 0), "turn target S");
  object.take();
  EXPECT_EQ(rail(0.1f, kVectorF3(0, -1, 0)), tTrace{});
  EXPECT_EQ(object.take(), tTrace{});
  component->finishRailPositionChange();
  EXPECT_EQ(object.take(), tTrace{"face 1,0"});
  component->updateRailState(2);
  object.railTakesMore = false;
  EXPECT_EQ(rail(0.1f, kVectorF3(0, -1, 0)), tTrace{});
  EXPECT_EQ(object.take(), tTrace{"along 2"});
}

TEST_F(GrabFixture, PoleSlideLockSpeedAndVolume) {
  Grabbable object(kPole);
  grab(object, true);
  EXPECT_TRUE(component->isPoleDownSlideLocked());
  // Locked: holding down moves nothing until the stick has come up once.
  EXPECT_EQ(pole(1.0f / 6.0f, 0.0f, -1.0f), (tTrace{"poleClimbingState=1", "poleClimbingState=2"}));
  EXPECT_EQ(object.take(), tTrace{});
  const kSoundHandle slide = component->getSlidingSoundHandle();
  ASSERT_NE(slide, -1);
  EXPECT_EQ(herotest::SoundRig::volumeOf(slide), kSoundSystem::SILENT_DB);
  EXPECT_EQ(pole(1.0f / 6.0f, 0.0f, -0.7f), tTrace{});
  EXPECT_FALSE(component->isPoleDownSlideLocked());
  struct tStep {
    float speed;
    float db;
  };
  const tStep steps[] = {{-0.5f, -6.0206f}, {-1.0f, 0.0f}, {-1.0f, 0.0f}};
  for (const tStep& s : steps) {
    pole(1.0f / 6.0f, 0.0f, -1.0f);
    EXPECT_NEAR(component->getPoleSlideSpeed(), s.speed, 1e-6f);
    EXPECT_NEAR(herotest::SoundRig::volumeOf(slide), s.db, 1e-3f);
  }
  EXPECT_EQ(component->getPoleClimbingState(), 4);
  EXPECT_EQ(component->getSlidingSoundHandle(), slide);
  pole(0.1f, 0.0f, 0.0f);
  EXPECT_EQ(herotest::SoundRig::volumeOf(slide), kSoundSystem::SILENT_DB);
  EXPECT_EQ(component->getPoleSlideSpeed(), 0.0f);
}

TEST_F(GrabFixture, PoleClimbTurnAndHandstand) {
  struct tCase {
    float x, y;
    bool moves, atTop;
    tTrace variables;
    tTrace calls;
  };
  const tCase cases[] = {
      {0.0f, 1.0f, true, false, {"performHandStand=false", "poleClimbingState=3"}, {"pole 2.2"}},
      // Still 2 from the tick before: nothing new to send.
      {0.0f, 1.0f, false, false, {}, {"pole 2.2"}},
      {0.0f, 1.0f, true, true, {"performHandStand=true"}, {"pole 2.2"}},
      {0.6f, 0.0f, true, false, {"poleClimbingState=5"}, {"round 0.3"}},
      {0.59f, 0.5f, true, false, {}, {}},
  };
  for (const tCase& c : cases) {
    Grabbable object(kPole);
    grab(object);
    EXPECT_EQ(pole(0.1f, 0.0f, 0.0f), (tTrace{"poleClimbingState=1", "poleClimbingState=2"}));
    object.poleMoves = c.moves;
    object.atTop = c.atTop;
    object.take();
    EXPECT_EQ(pole(0.1f, c.x, c.y), c.variables) << c.x << "," << c.y;
    EXPECT_EQ(object.take(), c.calls) << c.x << "," << c.y;
    component->stopGrabbingTarvinGrabbableObject();
    EXPECT_EQ(object.take(), tTrace{"pole let go"});
    component->clearPreviousTarvinGrabbableObject();
  }
}

TEST_F(GrabFixture, DontGrabTimerRunsOut) {
  component->setDontGrabTime(0.5f);
  aControllerCommandStructure commands;
  EXPECT_FALSE(component->canGrabNewTarvinGrabbableTimerExpired());
  component->tick(0.3f, commands);
  EXPECT_FALSE(component->canGrabNewTarvinGrabbableTimerExpired());
  component->tick(0.3f, commands);
  EXPECT_TRUE(component->canGrabNewTarvinGrabbableTimerExpired());
}

}  // namespace
