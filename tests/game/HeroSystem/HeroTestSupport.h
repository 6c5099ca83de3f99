#pragma once
// Shared pieces of the hero component tests: a started sound facade whose banks know the
// cues "GRIND" and "SLIDE", a running state machine whose events can be counted, the
// variables a command structure carries, and an object level whose world has collision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSound.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/support/SoundDoubles.h"

namespace herotest {

using SoundRig = soundtest::SoundRig;

// A state machine of one idle state with the variable the throw component reads.
class StateRig {
 public:
  StateRig() {
    loaded = statetest::loadDefinition(statetest::machine(
        "<Variable name=\"canPickUpThrowableObject\" type=\"bool\" defaultValue=\"true\" internalPermissions=\"all\" "
        "externalPermissions=\"all\"/>",
        "<State name=\"Idle\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"NEVER\" transitionTo=\"Idle\"/></StateTransitions></State>", "Idle"));
    EXPECT_NE(loaded.definition, nullptr) << loaded.report;
    if (loaded.definition) engine = new (kMemorySystem::getDefaultHeap()) kStateEngine(*loaded.definition, owner);
  }
  ~StateRig() { delete engine; }
  StateRig(const StateRig&) = delete;
  StateRig& operator=(const StateRig&) = delete;

  s32 events(const char* name) const { return engine->getWorkingData()->eventOccurranceCount(kToken(name)); }

  statetest::Loaded loaded;
  statetest::RecordingOwner owner;
  kStateEngine* engine = nullptr;
};

// The variable changes a command structure carries, as "name=value" in order.
inline std::vector<std::string> changes(const aControllerCommandStructure& commands) {
  using namespace aControllerCommandVariableChange;
  std::vector<std::string> out;
  const ktArray<aiVariableChanger*>& list = commands.getVariableChanges();
  for (s32 i = 0; i < list.getCount(); ++i) {
    if (auto* b = dynamic_cast<atVariableChanger<bool>*>(list[i]))
      out.push_back(std::string(b->variableName.str()) + "=" + (b->value ? "true" : "false"));
    else if (auto* n = dynamic_cast<atVariableChanger<s32>*>(list[i]))
      out.push_back(std::string(n->variableName.str()) + "=" + std::to_string(n->value));
    else
      out.push_back("other");
  }
  return out;
}

inline void expectNear(const kVectorF3& a, const kVectorF3& b, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Object tests over a level whose world has collision.
class WorldFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    level.world = &world;
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    world.flushSceneDatabase();
  }
  s32 referencesTo(kGameObject& object) const {
    const kReferenceManager::tReferents* referents = manager.getReferenceManager()->findReferents(object);
    return referents != nullptr ? referents->getCount() : 0;
  }

  colltest::tCollisionWorld world;
};

}  // namespace herotest
