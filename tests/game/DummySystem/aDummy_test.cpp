#include "game/DummySystem/aDummy.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/AnimationSystem/LendingActor.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/ObjectErrors.h"

namespace {

using objerrors::reason;

typedef std::vector<std::string> tPlays;

// An actor instance outside any world: notes play requests, tells its listeners when the
// test says a one-shot ended, and can be lent a model as its own.
class FakeActor : public qvtest::LendingActor {
 public:
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    plays.push_back(std::string(name.str()) + (params.m_loop ? " loop" : ""));
    lastParams = params;
    m_state.m_name = name;
  }
  void finish() {
    const kToken name = m_state.m_name;
    const tListeners listeners = getListeners();
    for (kiAnimationStateListener* l : listeners) l->onAnimationEnd(name);
  }
  tPlays take() {
    tPlays out;
    out.swap(plays);
    return out;
  }
  tPlays plays;
  kAnimationParams lastParams;
};

class FakeActorElement : public kElement {
 public:
  kInstance* createInstance(const kTransform& transform) override {
    if (refuse) return nullptr;
    made.push_back(transform);
    return &actors.emplace_back();
  }
  std::deque<FakeActor> actors;
  std::vector<kTransform> made;
  bool refuse = false;
};

// The dummy's archetype over the test's actor element.
class TestDummyArchetype : public aDummyArchetype {
  K_DECLARE_FACTORY(TestDummyArchetype, aDummyArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    m_pActorElement = s_element;
    return aDummyArchetype::initialise(record, manager, level, error);
  }
  static inline kElement* s_element = nullptr;
};

const char* const kWalkModel = "bone root -1 0 0 0\nclip walk 2\npos root 0 0 0 0\n";

class Dummies : public ::testing::Test {
 protected:
  void SetUp() override {
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aDummyArchetype();
    TestDummyArchetype::getFactory().reg(kToken("TestDummyArchetype"), &TestDummyArchetype::instantiate);
    TestDummyArchetype::s_element = &actors;
    owner.add("Thing", objtest::baseDDF());
    owner.add("Dummy", items("TestDummy", "gate", "{\"hop\", \"wave\", \"walk\"}", "{\"walk\"}", "idle").c_str());
    owner.add("Free", items("TestDummy", "", "{\"hop\"}", "{}", "").c_str());
    owner.add("Keeper", (items("TestDummy", "", "{\"hop\"}", "{}", "idle") +
                         "override bool clearEventListeningOnDeactivate = false;\n").c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
  }
  void TearDown() override {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
    TestDummyArchetype::s_element = nullptr;
  }
  static std::string items(const char* typeName, const char* gate, const char* events, const char* loops,
                           const char* animation, const std::string& without = "") {
    const std::pair<const char*, std::string> all[] = {
        {"actorFileName", "string actorFileName = \"Actors/Dummy.kat\";"},
        {"actorOffset", "vector actorOffset = (0, 0, 1);"},
        {"activationEvent", std::string("string activationEvent = \"") + gate + "\";"},
        {"animationEvents", std::string("string[] animationEvents = ") + events + ";"},
        {"loopAnimationEvents", std::string("string[] loopAnimationEvents = ") + loops + ";"},
        {"actorAnimation", std::string("string actorAnimation = \"") + animation + "\";"}};
    std::string text = std::string("inherits Thing;\noverride string typeName = \"") + typeName + "\";\n";
    for (const auto& item : all)
      if (without != item.first) text += item.second + "\n";
    return text;
  }
  aDummy* make(const char* archetype, std::string* error = nullptr,
               const kTransform& at = kTransform(kVectorF3(1.0f, 2.0f, 0.0f), kQuatF4())) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    if (record == nullptr) {
      if (error != nullptr) *error = errors.str();
      return nullptr;
    }
    const std::string name = "dummy" + std::to_string(++m_ids);
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, at, kToken(name.c_str()), m_ids);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = reason(errors.str());
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return static_cast<aDummy*>(manager.getGameObject(kToken(name.c_str())));
  }
  aDummy* active(const char* archetype) {
    std::string error;
    aDummy* d = make(archetype, &error);
    EXPECT_NE(d, nullptr) << error;
    if (d != nullptr) d->onActivate();
    return d;
  }
  void start(const char* event) { level.events.startEvent(1, kToken(event), kMessageVariantArray()); }
  void end(const char* event) { level.events.endEvent(1, kToken(event)); }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  FakeActorElement actors;
  int m_ids = 0;
};

TEST_F(Dummies, KeysAndFailures) {
  const char* const keys[] = {"actorFileName", "actorOffset", "activationEvent", "animationEvents",
                              "loopAnimationEvents", "actorAnimation"};
  int n = 0;
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    const std::string name = "Lacking" + std::to_string(++n);
    owner.add(name.c_str(), items("TestDummy", "", "{}", "{}", "", key).c_str());
    std::string error;
    EXPECT_EQ(make(name.c_str(), &error), nullptr);
    EXPECT_EQ(error, std::string("Could not get item: ") + key);
  }
  // Without an animated world the actor file gives no element.
  owner.add("Plain", items("aDummy", "", "{}", "{}", "").c_str());
  std::string error;
  EXPECT_EQ(make("Plain", &error), nullptr);
  EXPECT_EQ(error, "Prop element creation failed while trying to create from file ACTORS\\DUMMY.KAT.");
  actors.refuse = true;
  EXPECT_EQ(make("Free", &error), nullptr);
  EXPECT_EQ(error, "Failed to load actor element");
}

TEST_F(Dummies, SetUpPlacesShowsAndLoops) {
  aDummy* d = make("Free");
  ASSERT_NE(d, nullptr);
  FakeActor& actor = actors.actors.back();
  // The offset moves the object; the actor is made where the object then stands.
  EXPECT_EQ(d->getPosition(), kVectorF3(1.0f, 2.0f, 1.0f));
  ASSERT_EQ(actors.made.size(), 1u);
  EXPECT_EQ(actors.made[0].getTranslate(), kVectorF3(1.0f, 2.0f, 1.0f));
  EXPECT_TRUE(actor.isDriveEnabled());
  EXPECT_EQ(actor.take(), tPlays{"Default loop"});
  EXPECT_FLOAT_EQ(actor.lastParams.m_blendTime, 0.1f);
  EXPECT_EQ(d->getActivation(), aDummy::ALWAYS_ACTIVE);
  EXPECT_EQ(d->getThunk("kiAnimationStateListener"), -1);
  EXPECT_GE(d->getThunk("kiEventListener"), 0);
}

// The activation event gates the animation and loop events while it runs.
TEST_F(Dummies, ActivationGating) {
  aDummy* d = active("Dummy");
  ASSERT_NE(d, nullptr);
  FakeActor& actor = actors.actors.back();
  EXPECT_EQ(actor.take(), tPlays{"idle loop"});
  struct Step {
    bool starts;
    const char* event;
    tPlays plays;
    s32 activation;
  } steps[] = {
      {true, "hop", {}, aDummy::WAITING},
      {true, "gate", {}, aDummy::EVENT_RUNNING},
      {true, "hop", {"hop"}, aDummy::EVENT_RUNNING},
      {false, "hop", {}, aDummy::EVENT_RUNNING},
      {false, "gate", {}, aDummy::WAITING},
      {true, "wave", {}, aDummy::WAITING},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.starts ? "start " : "end ") + s.event);
    if (s.starts) start(s.event);
    else end(s.event);
    EXPECT_EQ(actor.take(), s.plays);
    EXPECT_EQ(d->getActivation(), s.activation);
  }
}

// A one-shot plays once, then the loop (which a loop event may have changed) starts again.
TEST_F(Dummies, OneShotThenLoop) {
  aDummy* d = active("Dummy");
  ASSERT_NE(d, nullptr);
  FakeActor& actor = actors.actors.back();
  actor.take();
  start("gate");
  start("hop");
  EXPECT_EQ(actor.take(), tPlays{"hop"});
  actor.finish();
  EXPECT_EQ(actor.take(), tPlays{"idle loop"});
  // "walk" is in both lists: it plays once and becomes the loop.
  start("walk");
  EXPECT_EQ(actor.take(), tPlays{"walk"});
  EXPECT_EQ(d->getLoopAnimation(), kToken("walk"));
  start("wave");
  actor.finish();
  EXPECT_EQ(actor.take(), (tPlays{"wave", "walk loop"}));
  // The base loop's own end leaves the last pose.
  d->onAnimationEnd(kToken("idle"));
  EXPECT_EQ(actor.take(), tPlays{});
}

// A loop event alone changes nothing until the next one-shot ends.
TEST_F(Dummies, LoopEventsWaitForTheNextOneShot) {
  owner.add("Looper", items("TestDummy", "", "{\"hop\"}", "{\"run\"}", "idle").c_str());
  aDummy* d = active("Looper");
  ASSERT_NE(d, nullptr);
  FakeActor& actor = actors.actors.back();
  actor.take();
  start("run");
  EXPECT_EQ(actor.take(), tPlays{});
  start("hop");
  actor.finish();
  EXPECT_EQ(actor.take(), (tPlays{"hop", "run loop"}));
}

// The dummy turns by the drive's rotation, then moves by its translation along its new facing.
TEST_F(Dummies, RootMotion) {
  aDummy* d = active("Free");
  ASSERT_NE(d, nullptr);
  FakeActor& actor = actors.actors.back();
  // No model: the dummy stays put.
  d->tick(0.1f);
  EXPECT_EQ(d->getPosition(), kVectorF3(1.0f, 2.0f, 1.0f));
  qvtest::PlayingModel playing;
  playing.start(kWalkModel, "walker.kmf", "walk");
  std::unique_ptr<kBlendedModel> model(new (kMemorySystem::getDefaultHeap()) kBlendedModel(
      *playing.data, kAnimationState(), kAnimationState(), kBlendState(), 1.0f, false));
  ASSERT_TRUE(model->initialise(0.0f));
  actor.lend(model.get());
  EXPECT_TRUE(model->m_driveEnabled);
  const kQuatF4 quarter(0.0f, 0.0f, 0.70710678f, 0.70710678f);
  struct Step {
    kVectorF3 translate;
    kQuatF4 turn;
    kVectorF3 position;
  } steps[] = {
      {{0.0f, 0.0f, 0.0f}, kQuatF4(), {1.0f, 2.0f, 1.0f}},
      {{1.0f, 0.0f, 0.0f}, kQuatF4(), {2.0f, 2.0f, 1.0f}},
      {{1.0f, 0.0f, 0.0f}, quarter, {2.0f, 3.0f, 1.0f}},
      {{0.0f, -2.0f, 0.0f}, kQuatF4(), {4.0f, 3.0f, 1.0f}},
  };
  for (const Step& s : steps) {
    model->getDrive().m_delta = kTransform(s.translate, s.turn);
    d->tick(0.1f);
    const kVectorF3 at = d->getPosition();
    EXPECT_NEAR(at.x, s.position.x, 1e-5f);
    EXPECT_NEAR(at.y, s.position.y, 1e-5f);
    EXPECT_NEAR(at.z, s.position.z, 1e-5f);
  }
  EXPECT_NEAR(d->getRotation().z, quarter.z, 1e-6f);
  // A drive switched off moves nothing.
  model->m_driveEnabled = false;
  d->tick(0.1f);
  EXPECT_NEAR(d->getPosition().x, 4.0f, 1e-5f);
  actor.lend(nullptr);
  model.reset();
  playing.stop();
}

// An advance while the activation event runs keeps the dummy active; a back-track returns
// it to its placement and base loop.
TEST_F(Dummies, AdvanceAndBackTrack) {
  aDummy* d = active("Dummy");
  ASSERT_NE(d, nullptr);
  FakeActor& actor = actors.actors.back();
  start("gate");
  start("walk");
  d->onLevelProgressionAdvance();
  EXPECT_EQ(d->getActivation(), aDummy::ALWAYS_ACTIVE);
  d->setPosition(kVectorF3(9.0f, 9.0f, 9.0f));
  actor.take();
  d->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(d->getPosition(), kVectorF3(1.0f, 2.0f, 1.0f));
  EXPECT_EQ(d->getLoopAnimation(), kToken("idle"));
  EXPECT_EQ(actor.take(), tPlays{"idle loop"});
  EXPECT_EQ(d->getActivation(), aDummy::ALWAYS_ACTIVE);
  // A back-track while only the event runs waits for it again.
  aDummy* e = active("Dummy");
  ASSERT_NE(e, nullptr);
  end("gate");
  start("gate");
  EXPECT_EQ(e->getActivation(), aDummy::EVENT_RUNNING);
  e->onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(e->getActivation(), aDummy::WAITING);
}

// Activations after the first add no registration: each event is heard once.
TEST_F(Dummies, ReActivationHearsEachEventOnce) {
  for (const char* kindName : {"Keeper", "Free"}) {
    SCOPED_TRACE(kindName);
    aDummy* d = active(kindName);
    ASSERT_NE(d, nullptr);
    FakeActor& actor = actors.actors.back();
    for (int i = 0; i < 3; ++i) {
      d->onDeactivate();
      d->onActivate();
    }
    actor.take();
    start("hop");
    EXPECT_EQ(actor.take(), tPlays{"hop"});
    end("hop");
    manager.destroyGameObject(*d);
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
  }
}

}  // namespace
