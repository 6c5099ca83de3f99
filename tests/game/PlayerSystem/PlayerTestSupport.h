#pragma once
// Shared pieces of the player tests: a game pad that records rumbles, a player controller
// that records its analogue and button reading, functors over lambdas, and a player kind
// whose archetype is filled directly and read through the player's own item reader.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/StandardLibrary/ktFunctor.h"
#include "game/ControllerSystem/aiController.h"
#include "game/PlayerSystem/aPlayer.h"
#include "game/PlayerSystem/aPlayerArchetype.h"
#include "game/PlayerSystem/aPlayerControllerBase.h"
#include "tests/support/IdleController.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace playertest {

class FakePad : public testsupport::tIdleController {
 public:
  void rumble(float duration, float strength) override { rumbles.push_back({duration, strength}); }

  std::vector<std::pair<float, float>> rumbles;
};

// Notes each reading step into a shared trace.
class RecordingPlayerController : public aPlayerControllerBase {
 public:
  void processAnalogStates(float seconds, aControllerCommandStructure&) override {
    trace.push_back("analog " + std::to_string(seconds));
  }
  void processButtonStates(float seconds, aControllerCommandStructure&) override {
    trace.push_back("buttons " + std::to_string(seconds));
  }
  void shakeBothControllers(float duration, float) override { trace.push_back("both " + std::to_string(duration)); }
  std::vector<std::string> trace;
};

template <class R, class... A>
class LambdaFunctor : public ktFunctorImpl<R, A...> {
 public:
  explicit LambdaFunctor(std::function<R(A...)> f) : m_f(std::move(f)) {}
  LambdaFunctor* clone() const override { return new (kMemorySystem::getDefaultHeap()) LambdaFunctor(m_f); }
  R operator()(A... a) override { return m_f(a...); }

 private:
  std::function<R(A...)> m_f;
};

inline aPlayer::tCanCollectFunctor canCollect(std::function<bool()> f) {
  return aPlayer::tCanCollectFunctor(new (kMemorySystem::getDefaultHeap()) LambdaFunctor<bool>(std::move(f)));
}
inline aPlayer::tCollectFunctor collect(std::function<void(float, const kToken&)> f) {
  return aPlayer::tCollectFunctor(
      new (kMemorySystem::getDefaultHeap()) LambdaFunctor<void, float, const kToken&>(std::move(f)));
}

// A player kind's player: it makes a recording controller and notes its tick's steps.
class TestPlayer : public aPlayer {
 public:
  ~TestPlayer() override { delete m_pController; }
  bool createController(const kGameObjectRecord& record, kString& error) override {
    m_pController = new (kMemorySystem::whatHeap(this)) RecordingPlayerController();
    aControllerCommandStructure commands;
    if (!m_pController->initialise(record, commands, error)) return false;
    setController(m_pController, commands);
    return true;
  }
  void feedValuesIntoStateEngine(float seconds) override {
    trace.push_back("feed " + std::to_string(m_pController->getLogicalPlayerNumber()));
    aPlayer::feedValuesIntoStateEngine(seconds);
  }
  RecordingPlayerController* controller() const { return m_pController; }
  std::vector<std::string> trace;

 private:
  RecordingPlayerController* m_pController = nullptr;
};

// The character parts come from the avatar fixture; the player's items from the DDF.
class TestPlayerArchetype : public avatartest::tFixturePartsArchetype<aPlayerArchetype> {
  K_DECLARE_FACTORY(TestPlayerArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!initialiseWithParts(record, manager, level, avatartest::TestAvatarArchetype::s_parts, error)) return false;
    applyGravity = true;
    sweepRecursionDepth = 4;
    const kDDFVariant* plain = record.getVariant(kToken("plainPlayer"));
    m_plain = plain != nullptr && plain->isType<bool>() && plain->get<bool>();
    return readPlayerItems(record, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    lastError = "";
    kGameObject* made = m_plain ? static_cast<kGameObject*>(instantiateAvatar<aPlayer>(record, error))
                                : static_cast<kGameObject*>(instantiateAvatar<TestPlayer>(record, error));
    lastError = error.str();
    return made;
  }
  static inline std::string lastError;

 private:
  bool m_plain = false;
};

inline const char* playerItemsDDF() {
  return "string[] controlDriveMoveSpeedInUnitsPerSecond = {\"Run, 12\", \"Crawl, 2\"};\n"
         "string[] controlDriveAccelerationScale = {\"Run, 3\", \"Slide, 0.5\"};\n"
         "string playerSwapInEffectName = \"SwapIn\";\n"
         "string soundCueNamePlayerPickupHealth = \"HealthCue\";\n"
         "string soundCueNamePlayerPickupDezizerEviFuel = \"FuelCue\";\n"
         "string[] bigHeadCheatBoneNames = {\"Head\", \"Neck\"};\n"
         "float bigHeadCheatScale = 2.5;\n";
}

class PlayerFixture : public avatartest::AvatarFixture {
 protected:
  void SetUp() override {
    avatartest::AvatarFixture::SetUp();
    TestPlayerArchetype::getFactory().reg(kToken("TestPlayerArchetype"), &TestPlayerArchetype::instantiate);
    owner.add("Player",
              (std::string("inherits Character;\noverride string typeName = \"TestPlayer\";\n") + playerItemsDDF()).c_str());
    owner.add("PlainPlayer", "inherits Player;\nbool plainPlayer = true;\n");
  }
  // Players placed and created through the object manager; null when one failed.
  TestPlayer* spawnPlayer(const char* name = "hero", const char* kind = "Player") {
    load({place(kind, name, nextId++)});
    return dynamic_cast<TestPlayer*>(manager.getGameObject(kToken(name)));
  }
  // The arguments of the running instances of an event, latest first, as text.
  std::vector<std::string> eventArgs(const char* name) const {
    std::vector<std::string> out;
    const kEventManager::tInstanceList* list = level.events.getEventInstances(kToken(name));
    if (list == nullptr) return out;
    for (s32 i = 0; i < list->getCount(); ++i) {
      std::string text = std::to_string((*list)[i].instigatorId) + ":";
      for (s32 a = 0; a < (*list)[i].args.getCount(); ++a)
        text += (a > 0 ? "," : "") + statetest::argumentText((*list)[i].args[a]);
      out.push_back(text);
    }
    return out;
  }
};

}  // namespace playertest
