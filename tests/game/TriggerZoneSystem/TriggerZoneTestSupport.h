#pragma once
// Objects that touch trigger zones in the tests, and the items every zone record needs.
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kContactData.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace zonetest {

// A game object whose collision listener is itself, as characters' are; notes the names
// of the messages it gets.
class Toucher : public kGameObject, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override {
    heard.push_back(name.str());
    return kGameObject::processMessage(name, arguments);
  }
  std::vector<std::string> heard;
};

class ToucherArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(ToucherArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Toucher>(*this, record, error);
  }
};

inline void registerToucher(ddftest::tMemoryDDFOwner& owner) {
  ToucherArchetype::getFactory().reg(kToken("ToucherArchetype"), &ToucherArchetype::instantiate);
  owner.add("Toucher", "inherits Thing;\noverride string typeName = \"Toucher\";\n");
}

// The trigger volume's items: a 1 x 2 x 3 box that hears players.
inline std::string zoneItems() {
  return "vector bounds = (1, 2, 3);\n"
         "string[] zoneCollisionMask = {\"Zone\"};\n"
         "string[] zoneCollidesWithMask = {\"Player\"};\n";
}

// What the collision pass does for one contact of the zone's box with the object.
inline void touch(aTriggerZoneComponent& zone, kABCCollisionListener* listener) {
  kCollisionInstance& box = *zone.getCollisionInstance();
  zone.onCollide(box, box, listener, kContactData());
}
inline void touch(aTriggerZoneComponent& zone, Toucher& object) { touch(zone, static_cast<kABCCollisionListener*>(&object)); }

}  // namespace zonetest
