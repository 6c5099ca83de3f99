#pragma once
// Sense targets for the sense tests: objects whose sense points, player state and
// categories a test sets, run in a level's object manager.
#include <vector>

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/SenseSystem/aiSenseTarget.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace sensetest {

class SenseThing : public kGameObject, public aiSenseTarget, public aiPlayer {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name != nullptr ? name : "");
    if (wanted == kToken("aiSenseTarget")) return offsetOf<aiSenseTarget>();
    if (wanted == kToken("aiPlayer") && isPlayer) return offsetOf<aiPlayer>();
    return kGameObject::getThunk(name);
  }
  void getSenseTargetPoints(ktArray<kVectorF3>& points) const override {
    for (const kVectorF3& offset : offsets) points.add(getPosition() + offset);
  }
  bool isPlayerDead() const override { return dead; }
  bool isPlayerVisibleToEnemies() const override { return visible; }

  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }

  std::vector<kVectorF3> offsets{kVectorF3(0.0f, 0.0f, 0.0f)};
  bool isPlayer = true;
  bool dead = false;
  bool visible = true;
};

class SenseThingArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(SenseThingArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<SenseThing>(*this, record, error);
  }
};

// "Hero" is a player, "Crate" a sense target of another category, "Rock" (Thing) no target.
class SenseFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    SenseThingArchetype::getFactory().reg(kToken("SenseThingArchetype"), &SenseThingArchetype::instantiate);
    owner.add("Target",
              "inherits Thing;\noverride string typeName = \"SenseThing\";\noverride float activationRadius = 1000.0;\n");
    owner.add("Hero", "inherits Target;\noverride string[] objectMask = {\"Player\"};\n");
    owner.add("Crate", "inherits Target;\noverride string[] objectMask = {\"Crate\"};\n");
    owner.add("Rock", "inherits Thing;\noverride string[] objectMask = {\"Player\"};\n"
                      "override float activationRadius = 1000.0;\n");
  }
  // Places the objects, creates and activates them.
  void populate(const std::vector<kGameObjectRecord*>& placed) {
    load(placed);
    update({kVectorF3(0.0f, 0.0f, 0.0f)});
  }
  SenseThing* thing(const char* name) { return static_cast<SenseThing*>(manager.getGameObject(kToken(name))); }

  s32 nextId = 1;
};

}  // namespace sensetest
