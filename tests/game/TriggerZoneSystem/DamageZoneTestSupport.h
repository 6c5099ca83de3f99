#pragma once
// The damage zones in tests: an object that writes every message with its arguments (the hit
// spy), the damage items of a zone record, and a level whose placements report their errors.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Math/kVectorF3.h"
#include "game/DamageSystem/aDamageMask.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"

namespace damagetest {

// Writes "name(args)": longs, floats as 1.5f, vectors as (x y z), tokens quoted.
class HitSpy : public zonetest::Toucher {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < arguments.getCount(); ++i) {
      text += i > 0 ? "," : "";
      if (arguments[i].isType<kVectorF3>()) {
        const kVectorF3& v = arguments[i].get<kVectorF3>();
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "(%g %g %g)", v.x, v.y, v.z);
        text += buffer;
      } else {
        text += statetest::argumentText(arguments[i]);
      }
    }
    hits.push_back(text + ")");
    return zonetest::Toucher::processMessage(name, arguments);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(hits);
    return out;
  }
  std::vector<std::string> hits;
};

class HitSpyArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(HitSpyArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<HitSpy>(*this, record, error);
  }
};

inline void registerHitSpy(ddftest::tMemoryDDFOwner& owner) {
  HitSpyArchetype::getFactory().reg(kToken("HitSpyArchetype"), &HitSpyArchetype::instantiate);
  owner.add("HitSpy", "inherits Thing;\noverride string typeName = \"HitSpy\";\n");
}

// The damage items in reading order: "Fire" hits of 5 every second with knockback 0.3.
inline std::string damageItems(const char* instantKill = "false") {
  return std::string("float damageAmount = 5.0;\nbool instantKill = ") + instantKill +
         ";\nbool continuouslyDamaging = true;\nfloat damagePeriodicity = 1.0;\n"
         "string[] damageMask = {\"Fire\"};\nfloat knockback = 0.3;\n";
}

// The mask bits of the names, as hits carry them.
inline s32 maskOf(std::initializer_list<const char*> names) {
  aDamageMask mask;
  for (const char* n : names) mask += kToken(n);
  return static_cast<s32>(mask.toMask());
}

// A hit from the zone as the spy writes it.
inline std::string hitText(s32 zone, s32 mask, float amount) {
  return "message_hit(" + std::to_string(zone) + "," + std::to_string(mask) + ",(0 0 1)," +
         statetest::argumentText(kMessageVariant(amount)) + ",'')";
}

// A level with a collision world whose placements keep their error text.
class DamageLevelFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    level.world = &world;
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    registerHitSpy(owner);
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    level.world = nullptr;
  }
  // Places one object of the archetype; null with the error kept in lastError.
  kGameObject* make(const char* archetype, const char* name, s32 id, const kTransform& at = objtest::at(0.0f),
                    kInstance* prop = nullptr, bool withProp = false) {
    kString errors;
    if (!started) {
      start();
      started = true;
    }
    kGameObjectRecord* record = place(archetype, name, id, at);
    if (record == nullptr) return nullptr;
    if (withProp) setInstanceValue(record, "propInstance", kDDFVariant(prop));
    const keResult result = manager.initialise2(record, records, errors);
    // The manager writes "Game object <name> of archetype <kind>: <reason>\n"; the reason counts.
    lastError = errors.str();
    const std::string prefix = std::string("Game object ") + name + " of archetype " + archetype + ": ";
    if (lastError.rfind(prefix, 0) == 0) lastError = lastError.substr(prefix.size());
    if (!lastError.empty() && lastError.back() == '\n') lastError.pop_back();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return manager.getGameObject(kToken(name));
  }
  HitSpy* spy(const char* name, s32 id) { return static_cast<HitSpy*>(make("HitSpy", name, id)); }

  colltest::tCollisionWorld world;
  std::string lastError;
  bool started = false;
};

}  // namespace damagetest
