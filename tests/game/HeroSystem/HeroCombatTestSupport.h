#pragma once
// Targets for the hero's blast, deflection and interface tests: objects with collision
// spheres of their own that note every message they are sent.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace herocombattest {

// An object with collision spheres of its own; it notes every message it is sent.
class CombatTarget : public kGameObject, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("kABCCollisionListener"))
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kABCCollisionListener*>(this)) -
                              reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
    return kGameObject::getThunk(name);
  }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string text = std::string(getName().str()) + " " + name.str();
    if (name == kToken("message_hit") && args.getCount() == 5) {
      const kVectorF3& d = args[2].get<kVectorF3>();
      char line[160];
      std::snprintf(line, sizeof line, " by %d mask %d dir %.3f,%.3f,%.3f damage %g part '%s'", args[0].get<s32>(),
                    args[1].get<s32>(), static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.z),
                    static_cast<double>(args[3].get<float>()), args[4].get<kToken>().str());
      text += line;
      // Kept as a handler that queues its message would keep it.
      if (keepHit) keptHit = args;
    } else if (args.getCount() == 1 && args[0].isType<s32>()) {
      text += " " + std::to_string(args[0].get<s32>());
    }
    if (log != nullptr) log->push_back(text);
    return kGameObject::processMessage(name, args);
  }
  std::vector<std::string>* log = nullptr;
  bool keepHit = false;
  kMessageVariantArray keptHit;
};

class CombatTargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CombatTargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<CombatTarget>(*this, record, error);
  }
};

// A throwable crate that keeps its side of the carrying protocol: once thrown it tells its
// holder of a forced drop from inside hasBeenThrown.
class CombatCrate : public kGameObject, public aiThrowableObject {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && (kToken(name) == kToken("aiThrowableObject") || kToken(name) == kToken("aiActionable")))
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiThrowableObject*>(this)) -
                              reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
    return kGameObject::getThunk(name);
  }
  kVectorF3 getActionablePoint() override { return getPosition(); }
  void showActionableIndicator(bool) override {}
  bool isAutomaticallyActioned() override { return false; }
  void hasBeenPickedUp(aiThrowableObjectHandler& by) override { holder = &by; }
  void moveToAttachmentPoint(float) override {}
  void hasBeenThrown(s32, const kVectorF3&) override {
    ++throws;
    if (holder != nullptr) holder->throwableHasForcedDrop(*this, false);
    holder = nullptr;
  }
  kTransform getRigidAttachmentOffset() const override { return kTransform(); }
  kVectorF3 getPickUpPoint(const kVectorF3& from, const float&) const override { return from; }
  bool requiresTwoHands() const override { return false; }
  kVectorF3 getLightDropVelocity() const override { return kVectorF3(); }
  kCollisionInstance* getCollisionInstance() const override { return nullptr; }
  const kObjectMask& getCollidesWithWorldMask() const override { return worldMask; }
  kObjectMask worldMask;
  aiThrowableObjectHandler* holder = nullptr;
  int throws = 0;
};

class CombatCrateArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CombatCrateArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<CombatCrate>(*this, record, error);
  }
};

}  // namespace herocombattest
