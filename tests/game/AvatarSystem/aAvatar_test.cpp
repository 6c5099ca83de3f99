// The character object: its set-up failures and what a failed set-up gives back, the order
// of its per-frame steps, partial against full resets, death surviving re-activation, the
// scripts' damage and kill functions, and its interfaces.
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;
typedef std::vector<std::string> tTrace;

// Live parts handed out by the services.
struct tLive {
  s32 bodies, attacks, audio;
  bool operator==(const tLive&) const = default;
};
tLive live() {
  return {aBodySystem::get()->getLiveComponentCount(), aAttackSystem::get()->getLiveComponentCount(),
          aAudioSystem::get() != nullptr ? aAudioSystem::get()->getLiveComponentCount() : 0};
}

// The character DDF without one of its lines (an item the character itself reads).
std::string without(const char* item) {
  std::string text = avatartest::avatarDDF();
  const size_t at = text.find(item);
  const size_t start = text.rfind('\n', at) + 1;
  text.erase(start, text.find('\n', at) + 1 - start);
  return text;
}

TEST_F(AvatarFixture, PlainAvatarNeverFinishesItsSetUp) {
  EXPECT_EQ(spawn("plain", "PlainCharacter"), nullptr);
  EXPECT_EQ(TestAvatarArchetype::lastError,
            "A class deriving from aAvatar has not created its own controller. Please override createController() in "
            "this new class");
  EXPECT_EQ(live(), (tLive{0, 0, 0}));
}

struct tFailure {
  const char* name;
  void (*arrange)(ddftest::tMemoryDDFOwner& owner);
  const char* message;
};

const tFailure FAILURES[] = {
    {"no body data", [](ddftest::tMemoryDDFOwner&) { TestAvatarArchetype::s_parts.body = nullptr; },
     "Body component creation failed"},
    // The life and attack components' own messages are not passed on.
    {"no health", [](ddftest::tMemoryDDFOwner& o) { o.add("Character", without("maxHealth")); }, ""},
    {"no melee attacks", [](ddftest::tMemoryDDFOwner&) { TestAvatarArchetype::s_parts.melee = 0; }, ""},
    {"no ranged attacks", [](ddftest::tMemoryDDFOwner&) { TestAvatarArchetype::s_parts.ranged = 0; }, ""},
    {"no state machine", [](ddftest::tMemoryDDFOwner&) { TestAvatarArchetype::s_parts.machine = nullptr; },
     "State engine creation failed"},
    {"no audio service", [](ddftest::tMemoryDDFOwner&) { aAudioSystem::destroy(); }, "Audio component creation failed"},
    {"no death events", [](ddftest::tMemoryDDFOwner& o) { o.add("Character", without("deathEvents")); },
     "Could not get item: deathEvents"},
    {"no destruction events", [](ddftest::tMemoryDDFOwner& o) { o.add("Character", without("destructionEvents")); },
     "Could not get item: destructionEvents"},
    {"no ground seeking", [](ddftest::tMemoryDDFOwner& o) { o.add("Character", without("seekGroundOnFirstActivation")); },
     "Could not get item: seekGroundOnFirstActivation"},
};

class FailureFixture : public AvatarFixture, public ::testing::WithParamInterface<tFailure> {};

TEST_P(FailureFixture, FailedStepHasItsMessageAndGivesEverythingBack) {
  GetParam().arrange(owner);
  EXPECT_EQ(spawn(), nullptr);
  EXPECT_EQ(TestAvatarArchetype::lastError, GetParam().message);
  EXPECT_EQ(live(), (tLive{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Avatar, FailureFixture, ::testing::ValuesIn(FAILURES),
                         [](const ::testing::TestParamInfo<tFailure>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

// A character whose set-up stops after building its parts, noting what exists by then.
class NotingAvatar : public TestAvatar {
 public:
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override {
    const bool ok = aAvatar::doInitialise(record, archetype, error);
    made = {bodyComponent != nullptr, meleeAttackComponent != nullptr, rangedAttackComponent != nullptr,
            stateEngine != nullptr, audioComponent != nullptr};
    return ok;
  }
  std::vector<bool> made;
};

TEST_F(AvatarFixture, PartsAreBuiltInOrderAndAFailedSetUpGivesBackOnlyWhatItMade) {
  // body, melee, ranged, state machine, audio
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::vector<bool> made;
    tLive atFailure;
  } cases[] = {
      {"state machine missing", [] { TestAvatarArchetype::s_parts.machine = nullptr; },
       {true, true, true, false, false}, {1, 2, 0}},
      {"ranged attacks missing", [] { TestAvatarArchetype::s_parts.ranged = 0; }, {true, true, false, false, false}, {1, 1, 0}},
      {"audio missing", [] { aAudioSystem::destroy(); }, {true, true, true, true, false}, {1, 2, 0}},
      {"everything made", [] {}, {true, true, true, true, true}, {1, 2, 1}},
  };
  kGameObjectRecord* record = place("Character", "noted", 50);
  start();
  kString error;
  kGameObjectArchetype* kind = manager.loadArchetype(kToken("Character"));
  ASSERT_NE(kind, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const avatartest::tKindParts saved = TestAvatarArchetype::s_parts;
    c.arrange();
    static_cast<TestAvatarArchetype*>(kind)->refill();
    NotingAvatar* avatar = new (kMemorySystem::getDefaultHeap()) NotingAvatar();
    error = "";
    avatar->initialise(*record, *static_cast<aAvatarArchetype*>(kind), error);
    EXPECT_EQ(avatar->made, c.made);
    EXPECT_EQ(live(), c.atFailure);
    avatar->del();
    EXPECT_EQ(live(), (tLive{0, 0, 0}));
    TestAvatarArchetype::s_parts = saved;
    static_cast<TestAvatarArchetype*>(kind)->refill();
    if (aAudioSystem::get() == nullptr) aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
  }
}

TEST_F(AvatarFixture, FrameStepsRunInTheirFixedOrder) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  avatar->onActivate();
  avatar->controller()->onTick = [](aControllerCommandStructure& c) { c.addEvent(kToken("POKE")); };
  // The machine enters its start state on its first tick.
  avatar->tick(1.0f);
  avatar->script_dealDamage(nullptr, 1.0f, 0, kVectorF3(0.0f, 0.0f, 0.0f), kToken());
  avatar->trace.clear();
  avatar->tick(1.0f);
  avatar->tick(1.0f);
  EXPECT_EQ(avatar->trace, (tTrace{
                               // The controller's event reaches the state machine in the same tick,
                               // after the health changed by the hit was fed in.
                               "controller body=1 attacks=1 visuals=1 audio=1",
                               "feed body=1 attacks=1 visuals=1 audio=1",
                               "message state_poked(0)",
                               "movement body=1 attacks=1 visuals=1 audio=1",
                               // The parts tick after the movement step.
                               "controller body=2 attacks=2 visuals=2 audio=2",
                               "feed body=2 attacks=2 visuals=2 audio=2",
                               "message state_poked(0)",
                               "movement body=2 attacks=2 visuals=2 audio=2",
                           }));
  EXPECT_FLOAT_EQ(avatar->variableF("healthRatio"), 0.9f);
  // The life step ran after the feed: the change is consumed.
  EXPECT_FALSE(avatar->getLifeComponent().hasHealthChanged());
}

// A change of health reaches the machine at the first feed after it, wherever the tick was
// when it landed, and only once.
TEST_F(AvatarFixture, HealthChangeReachesTheMachineOnceWhereverItLands) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  avatar->onActivate();
  const kVectorF3 none(0.0f, 0.0f, 0.0f);
  typedef std::function<void(TestAvatar&)> tChange;
  const tChange hit = [none](TestAvatar& a) { a.script_dealDamage(nullptr, 1.0f, 0, none, kToken()); };
  const tChange kill = [](TestAvatar& a) { a.script_instantKill(nullptr, 0); };
  const tChange hurtBeforeFountain = [none](TestAvatar& a) {
    a.script_dealDamage(nullptr, 5.0f, 0, none, kToken());
    a.getLifeComponent().setInsideHealthFountainZone(true, 6.0f);
  };
  const struct {
    const char* name;
    const char* step;  // where the change lands; "" before the tick
    tChange change;
    float sameTick;  // the machine's health ratio when the tick of the change ends
    float nextTick;
  } cases[] = {
      {"hit before the tick", "", hit, 0.9f, 0.9f},
      {"hit by the machine's own action", "message state_poked", hit, 1.0f, 0.9f},
      {"hit in the movement step", "movement", hit, 1.0f, 0.9f},
      {"kill in the movement step", "movement", kill, 1.0f, 0.0f},
      // The fountain heals to its cap in the life step, after the feed.
      {"healing in the life step", "", hurtBeforeFountain, 0.5f, 0.6f},
  };
  avatar->controller()->onTick = [](aControllerCommandStructure& c) { c.addEvent(kToken("POKE")); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    avatar->processResetMessage(false);
    avatar->tick(1.0f);
    ASSERT_FLOAT_EQ(avatar->variableF("healthRatio"), 1.0f);
    bool pending = true;
    const std::string step = c.step;
    avatar->onStep = [&](const std::string& at) {
      if (pending && at == step) {
        pending = false;
        c.change(*avatar);
      }
    };
    if (step.empty()) {
      pending = false;
      c.change(*avatar);
    }
    avatar->tick(1.0f);
    EXPECT_FALSE(pending);
    EXPECT_FLOAT_EQ(avatar->variableF("healthRatio"), c.sameTick);
    avatar->tick(1.0f);
    EXPECT_FLOAT_EQ(avatar->variableF("healthRatio"), c.nextTick);
    // Once fed, the change is not fed again.
    avatar->getStateEngine()->setVariable(kToken("healthRatio"), -5.0f);
    avatar->tick(1.0f);
    EXPECT_FLOAT_EQ(avatar->variableF("healthRatio"), -5.0f);
    avatar->onStep = nullptr;
  }
}

TEST_F(AvatarFixture, WorldCollisionReachesTheMachineOnTheNextTickOnce) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  activate();
  avatar->tick(0.1f);
  ASSERT_EQ(avatar->state(), "Idle");
  // The body's sweep stops at a wall: the body reports the collision once.
  static_cast<objtest::WallBody*>(avatar->getBody())->wallX = 1.0f;
  avatar->addImpulse(kVectorF3(5.0f, 0.0f, 0.0f));
  manager.updatePositions();
  ASSERT_FLOAT_EQ(avatar->getPosition().x, 1.0f);
  const kToken collided("COLLIDED_WITH_WORLD");
  // Raised after the machine's step: the machine reacts on the following tick.
  avatar->tick(0.1f);
  EXPECT_EQ(avatar->state(), "Idle");
  EXPECT_EQ(avatar->getStateEngine()->getWorkingData()->eventOccurranceCount(collided), 1);
  avatar->tick(0.1f);
  EXPECT_EQ(avatar->state(), "Busy");
  // Nothing new was reported: no second event.
  avatar->getStateEngine()->setEvent(kToken("STOP"));
  avatar->tick(0.1f);
  avatar->tick(0.1f);
  EXPECT_EQ(avatar->state(), "Idle");
}

TEST_F(AvatarFixture, PartialResetKeepsHealthAndTimersFullResetRestoresThem) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  activate();
  avatar->script_dealDamage(nullptr, 4.0f, 0, kVectorF3(0.0f, 0.0f, 0.0f), kToken());
  avatar->getLifeComponent().startInvincibility(kToken("flash"), 5.0f);
  avatar->getStateEngine()->setEvent(kToken("GO"));
  avatar->tick(0.1f);
  ASSERT_EQ(avatar->state(), "Busy");
  avatar->getControlManager().setScriptedSequenceMode(true);
  avatar->setPosition(kVectorF3(0.0f, 0.0f, 3.0f));

  struct tStep {
    bool partial;
    float health;
    s32 timers;
    bool scripted;
  } steps[] = {{true, 6.0f, 1, true}, {false, 10.0f, 0, false}};
  for (const tStep& step : steps) {
    SCOPED_TRACE(step.partial ? "partial" : "full");
    avatar->processResetMessage(step.partial);
    EXPECT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), step.health);
    EXPECT_EQ(avatar->getLifeComponent().getInvincibilityTimerCount(), step.timers);
    EXPECT_EQ(avatar->getControlManager().isScriptedSequenceMode(), step.scripted);
    // Both kinds put the machine back to its start, drop the speed ratio and re-read the kind.
    EXPECT_EQ(avatar->state(), "<none>");
    EXPECT_FLOAT_EQ(avatar->getControlManager().getCurrentMoveSpeedRatio(), 0.0f);
    EXPECT_FLOAT_EQ(avatar->getFallStartHeight(), 3.0f);
    EXPECT_TRUE(avatar->canBePushed());
    EXPECT_TRUE(avatar->getBody()->isAffectedByGravity());
    EXPECT_FALSE(avatar->isShootRequested());
  }
}

TEST_F(AvatarFixture, DeadCharacterStaysDeadWhenActivatedAgain) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
  activate();
  const kToken died("gameplay_died");
  avatar->script_instantKill(nullptr, 0);
  EXPECT_TRUE(avatar->isDead());
  EXPECT_FALSE(avatar->canBePushed());
  // The death events start when the machine declares the death.
  EXPECT_EQ(level.events.getCurrentEventCount(died), 0);
  avatar->onDeath();
  EXPECT_EQ(level.events.getCurrentEventCount(died), 1);
  // Killing again starts nothing more.
  avatar->script_instantKill(nullptr, 0);
  EXPECT_EQ(level.events.getCurrentEventCount(died), 1);

  avatar->onDeactivate();
  avatar->onActivate();
  avatar->onScriptedSequenceStart();
  EXPECT_TRUE(avatar->isDead());
  EXPECT_EQ(level.events.getCurrentEventCount(died), 1);

  // A respawn-style full reset ends the events and revives.
  avatar->processResetMessage(false);
  EXPECT_FALSE(avatar->isDead());
  EXPECT_EQ(level.events.getCurrentEventCount(died), 0);
  EXPECT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), 10.0f);
}

TEST_F(AvatarFixture, ScriptDamageNamesItsAttackerOrNone) {
  TestAvatar* avatar = spawn();
  TestAvatar* other = spawn("other");
  ASSERT_NE(avatar, nullptr);
  ASSERT_NE(other, nullptr);
  activate();
  // Through the message a script sends, with and without an attacker object.
  const struct {
    kGameObject* attacker;
    s32 expectedId;
  } cases[] = {{other, other->getID()}, {nullptr, kGameObjectManager::INVALID_OBJECT_ID}};
  for (const auto& c : cases) {
    kMessageVariantArray arguments;
    arguments.add(kMessageVariant(c.attacker));
    arguments.add(kMessageVariant(2.0f));
    arguments.add(kMessageVariant(static_cast<s32>(1)));
    arguments.add(kMessageVariant(kVectorF3(0.0f, 1.0f, 0.0f)));
    arguments.add(kMessageVariant(kToken("head")));
    avatar->hits.clear();
    avatar->processMessage(kToken("dealDamage"), arguments);
    EXPECT_EQ(avatar->hits, std::vector<s32>({c.expectedId}));
  }
  EXPECT_FLOAT_EQ(avatar->getLifeComponent().getHealth(), 6.0f);
}

TEST_F(AvatarFixture, InterfacesAreFoundByName) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr);
  kGameObject& object = *avatar;
  EXPECT_EQ(object.getInterface<aiSenseTarget>("aiSenseTarget"), static_cast<aiSenseTarget*>(avatar));
  EXPECT_EQ(object.getInterface<aiConveyable>("aiConveyable"), static_cast<aiConveyable*>(avatar));
  EXPECT_EQ(object.getInterface<kABCCollisionListener>("kABCCollisionListener"),
            static_cast<kABCCollisionListener*>(avatar));
  EXPECT_EQ(object.getInterface<aiCheatHandler>("aiCheatHandler"), static_cast<aiCheatHandler*>(avatar));
  EXPECT_EQ(object.getInterface<kiEventListener>("kiEventListener"), static_cast<kiEventListener*>(avatar));
  EXPECT_EQ(object.getThunk("aiNPC"), -1);
  EXPECT_TRUE(avatar->typeinfo().isKindOf(kGameObject::s_typeinfo));
  ktArray<kVectorF3> points;
  avatar->setPosition(kVectorF3(1.0f, 2.0f, 3.0f));
  avatar->getSenseTargetPoints(points);
  ASSERT_EQ(points.getCount(), 1);
  EXPECT_FLOAT_EQ(points[0].y, 2.0f);
}

TEST_F(AvatarFixture, StyleWithOneVariantStartsAtTheFirst) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr);
  const auto* style = avatar->getAnimationStyleStates().find(kToken("wave"));
  ASSERT_NE(style, avatar->getAnimationStyleStates().end());
  EXPECT_EQ(style->data().variantCount, 1);
  EXPECT_EQ(style->data().currentVariant, 1);
}

TEST_F(AvatarFixture, DestroyedCharacterGivesItsPartsBack) {
  TestAvatar* avatar = spawn();
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(live(), (tLive{1, 2, 1}));
  manager.clear();
  EXPECT_EQ(live(), (tLive{0, 0, 0}));
}

}  // namespace
